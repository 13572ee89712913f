/*
 * Runs a widget's Connect with two things lent for the call: a model object for the host widget
 * and the context's message log as listener. Both are taken back before the result is returned.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetConnect.h"

#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/TAppGuiConnect.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

namespace Orvex::AppEngine
{

bool CCustomWidgetConnect::Execute()
{
    ICustomWidget* widget = m_wrapper.GetCustomWidget();
    if (widget == nullptr)
        return false;
    CLinkGuiConnect link(m_context, m_wrapper);

    bool added = false;
    // Without a parent widget Connect still runs, only without the current widget object.
    if (GUI::IWidget* host = m_wrapper.GetParentWidget())
    {
        auto* entry = new Runtime::CDynamicObject(1);
        entry->AddInterface<GUI::IWidget>(host, 0, GUI::IWidget::kInterfaceId);
        // An id the skin already uses stays the skin's (the entry is deleted).
        added = m_objects.AddObject(kCurrentWidgetId, entry, 1);
    }
    Core::IMessageLog* previous = widget->SetListener(m_context.GetMessageLog());
    const bool result = widget->Connect(link);
    widget->SetListener(previous);
    // Removed only if it was added here; otherwise the skin's own object would be lost.
    if (added)
        m_objects.RemoveObject(kCurrentWidgetId);
    return result;
}

} // namespace Orvex::AppEngine
