/*
 * Runs a popup menu that lists the positions of a bound parameter and writes the chosen one back.
 * Execute counts the nested runs and announces the first start and last end, RunMenu hosts the
 * menu and the capture, and FillMenu builds the entries. The entry's index links both directions:
 * the same position step turns it into a text and later into the written value.
 */
#include "Orvex/DataModel/GUIWidgets/CDropDownListButtonAction.h"

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/ILightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The text viewer reads the scratch parameter, so entries are formatted without touching the bound
// value.
CDropDownListButtonAction::CDropDownListButtonAction(GUI::ILightWidget* widget, ICaptureParam* param)
    : m_widget(widget), m_binding(param), m_textViewer(&m_scratch)
{
}

CDropDownListButtonAction::~CDropDownListButtonAction()
{
    *m_alive = false;
}

void CDropDownListButtonAction::Execute()
{
    if (++m_executingCount == 1)
        m_executingEvent.Notify();
    // False means this object is gone, so even the counter must not be touched.
    if (!RunMenu())
        return;
    if (--m_executingCount == 0)
        m_executingEvent.Notify();
}

std::int32_t CDropDownListButtonAction::FillMenu(GUI::IMenu& menu)
{
    const std::int32_t count = m_binding.GetTotalPositionsCount();
    if (count <= 0 || count > kMaxMenuPositions)
        return 0;
    // Gives the scratch parameter the bound one's properties before values are set and turned into
    // texts.
    if (const Objects::IConstParamInfo* info = m_binding.GetParamInfo())
        m_scratch.GetEditableInfo().CopyFrom(*info);
    const double step = KnobSteps::PositionStep(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The text viewer follows the scratch parameter at once.
        m_scratch.SetValue(m_binding.PositionToValue(i * step));
        auto* entry = new Objects::CAction;
        entry->GetActionInfo().SetName(m_textViewer.GetValue());
        menu.AddActionItem(entry, true, nullptr);
    }
    // Rounds to the nearest entry: 0.5 among five positions gives 0.5 * 4 + 0.5 = 2.5, so entry 2.
    if (!m_binding.IsOutOfRange())
        menu.CheckItem(static_cast<int>(m_binding.GetNormalizedValue() * (count - 1) + 0.5), true);
    return count;
}

bool CDropDownListButtonAction::RunMenu()
{
    GUI::IWidget* const host = m_widget != nullptr ? m_widget->GetParentWidget() : nullptr;
    if (host == nullptr)
        return true;
    // The menu owns the entries' actions and deletes them with itself.
    GUI::CPopupMenu menu;
    const std::int32_t count = FillMenu(menu);
    if (count == 0)
        return true;

    m_binding.BeginCapture();
    const Core::C2DSize size = m_widget->GetSize();
    const Core::C2DPoint origin = m_widget->GetScreenPosition();
    const Core::C2DPoint anchor(origin.x + size.width / 2, origin.y + size.height / 2);
    // The local copy keeps the flag readable after the action's own members are destroyed.
    const std::shared_ptr<bool> alive = m_alive;
    const int chosen = menu.TrackForWidget(host, anchor);
    // Destroyed inside the menu's loop: nothing here is ours to touch.
    if (!*alive)
        return false;
    // A negative result writes nothing, yet the capture is still ended below.
    if (chosen >= 0)
        m_binding.SetNormalizedValue(chosen * KnobSteps::PositionStep(count));
    m_binding.EndCapture();
    return true;
}

} // namespace Orvex::DataModel::GUIWidgets
