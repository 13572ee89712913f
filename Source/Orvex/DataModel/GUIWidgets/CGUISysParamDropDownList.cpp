/*
 * Fills a native list with one text per parameter position and keeps selection and parameter in
 * step both ways. Item i of n stands for the position i / (n - 1), and IndexOfPosition maps back.
 * Parameter changes arrive through InvalidateAll, configuration and text changes through
 * RefillItems, and the user's picks through the events handler, which is switched off during a
 * refill.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUISysParamDropDownList::CGUISysParamDropDownList(ICaptureParam* param, bool fillItems)
    : m_control(param), m_textViewer(param), m_refillCommand(this, &CGUISysParamDropDownList::RefillItems),
      m_invalidateCommand(this, &GUI::IWidgetBase::InvalidateAll), m_eventsHandler(*this), m_fillItems(fillItems)
{
    m_control.GetNormalizedValueChangedEvent().Connect(m_invalidateCommand);
    if (m_fillItems)
    {
        m_control.GetChangedEvent().Connect(m_refillCommand);
        m_textViewer.GetValueChangedEvent().Connect(m_refillCommand);
    }
}

CGUISysParamDropDownList::~CGUISysParamDropDownList()
{
    m_control.GetNormalizedValueChangedEvent().DisconnectAll(&m_invalidateCommand);
    m_control.GetChangedEvent().DisconnectAll(&m_refillCommand);
    m_textViewer.GetValueChangedEvent().DisconnectAll(&m_refillCommand);
}

int CGUISysParamDropDownList::IndexOfPosition(double position, int count)
{
    // The negated comparison also sends NaN to index 0, before it could reach the integer cast.
    if (count <= 1 || !(position > 0.0))
        return 0;
    if (position >= 1.0)
        return count - 1;
    // Rounds to the nearest item: with 5 items, position 0.3 gives 0.3 * 4 + 0.5 = 1.7, so index
    // 1.
    return static_cast<int>(position * (count - 1) + 0.5);
}

bool CGUISysParamDropDownList::Create(GUI::IWidget& parent)
{
    const bool created = CDropDownListWidgetBase::Create(parent);
    // RefillItems returns early while there is no native handle, so the first fill has to follow
    // the creation.
    if (m_fillItems)
        RefillItems();
    return created;
}

void CGUISysParamDropDownList::RefillItems()
{
    if (!m_fillItems || !GetNativeHandle())
        return;
    const int count = m_control.GetPositionsCount();
    if (count <= 0)
        return;
    // The earlier value is restored at the end, not simply true, so a refill nested in another
    // does not switch the handler on too soon.
    const bool wasActive = m_eventsHandler.active;
    m_eventsHandler.active = false;
    ResetContent();
    InitStorage(count, 128);
    if (const IConstCaptureParam* shown = m_textViewer.GetParam())
    {
        // Each position's value formatted as the parameter would show it,
        // through a scratch parameter with the same description.
        Objects::CCaptureParam scratch;
        scratch.GetEditableInfo() = shown->GetInfo();
        for (int i = 0; i < count; ++i)
        {
            // With 5 positions, i = 1 stands for 0.25. The value goes into the scratch parameter,
            // so listing the texts never writes to the real one.
            scratch.SetValue(m_control.PositionToValue(count > 1 ? static_cast<double>(i) / (count - 1) : 0.0));
            char* text = nullptr;
            m_textViewer.GetFormatter().Format(scratch, &text);
            // A missing text still adds an item; skipping it would shift the later items away from
            // their positions.
            AddString(text != nullptr ? text : "");
            delete[] text;
        }
        SetSelectedIndex(IndexOfPosition(m_control.GetNormalizedValue(), count));
    }
    m_eventsHandler.active = wasActive;
}

void CGUISysParamDropDownList::InvalidateAll()
{
    const int count = GetCount();
    if (count > 0)
    {
        // The count is that of the list, not of the control's positions, so items added by other
        // code are mapped too.
        const int index = IndexOfPosition(m_control.GetNormalizedValue(), count);
        if (index != GetSelectedIndex())
            SetSelectedIndex(index);
    }
    CDropDownListWidgetBase::InvalidateAll();
}

void CGUISysParamDropDownList::CEventsHandler::OnSelEndOk()
{
    // Opens the capture of a pick; OnSelChange ends it after writing, OnSelEndCancel without
    // writing.
    if (active)
        m_list.m_control.BeginCapture();
}

void CGUISysParamDropDownList::CEventsHandler::OnSelChange(int index)
{
    if (!active)
        return;
    const int count = m_list.GetCount();
    if (count > 0)
        m_list.m_control.SetNormalizedValue(count > 1 ? static_cast<double>(index) / (count - 1) : 0.0);
    // Stands outside the count check, so the capture also ends when there was nothing to write.
    m_list.m_control.EndCapture();
}

void CGUISysParamDropDownList::CEventsHandler::OnSelEndCancel()
{
    if (active)
        m_list.m_control.EndCapture();
}

} // namespace Orvex::DataModel::GUIWidgets
