/*
 * Makes model objects draggable from a widget once the ids can be looked up. Execute splits the
 * lists, finds an object for each id, attaches a data provider and a move clean-up to the capture,
 * then adds that capture to the widget as its drag source. The clean-up relies on the drop
 * journal, which receivers fill during the same drag. A failing id lowers the result but does not
 * stop the others.
 */
#include "Orvex/AppEngine/SkinBindings/CDragSourcesConnect.h"

#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <string>

namespace Orvex::AppEngine
{

namespace
{

// Run by the drag source when a move ends: the moved object goes back to its
// default inside its own capture, so listeners see one change. An object the
// same drag dropped into keeps what it received.
class CMoveCleanup final : public Core::ICommand
{
public:
    explicit CMoveCleanup(Runtime::IDynamicObject& object) : m_object(object) {}

    void Execute() override
    {
        // Dragging A onto itself notes A, so A keeps its value; dragging A onto B notes only B, so
        // A is reset.
        if (WasObjectDropped(&m_object))
            return;
        // The capture interface is optional: without it the object is still reset, just not
        // bracketed.
        auto* capture = static_cast<Core::ICapture*>(m_object.GetObject(Runtime::GUIDs::Interface::ICapture));
        if (capture != nullptr)
            capture->BeginCapture();
        Serialization::ResetObjectValue(m_object);
        if (capture != nullptr)
            capture->EndCapture();
    }

private:
    Runtime::IDynamicObject& m_object;
};

} // namespace

CDragSourcesConnect::CDragSourcesConnect(const char* ids, const char* applicativeTypes, const char* context,
                                         Core::IMessageLog* log, IConstAppObjectsDictionary* dictionary,
                                         ISkinModel& owner, CModelDragSourceCapture& source, GUI::IWidgetBase& widget)
    : m_ids(ids), m_applicativeTypes(applicativeTypes), m_context(context), m_log(log), m_dictionary(dictionary),
      m_owner(owner), m_source(source), m_widget(widget)
{
}

bool CDragSourcesConnect::Execute()
{
    const std::vector<std::string> ids = SplitList(m_ids.GetString(), ';');
    const std::vector<std::string> types = SplitList(m_applicativeTypes.GetString(), ';');
    bool result = true;
    if (ids.empty())
    {
        // An empty list is reported but not fatal: the loop does nothing and the drag source is
        // still added below.
        if (m_log != nullptr)
            m_log->LogMessage(Core::IMessageLog::kError, "drag_source_ids string is empty", 0);
        result = false;
    }
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const std::string& id = ids[i];
        if (id.empty())
            continue;
        Runtime::IDynamicObject* object =
            FindObjectOffering(m_dictionary, id, Runtime::GUIDs::Interface::IValueSerialize, m_log,
                               ": cannot use as drag source, object is not serializable.");
        if (object == nullptr)
        {
            result = false;
            continue;
        }
        // Types pair with ids by index, and a missing one becomes null: ids "a;b" with types "t"
        // give a the type "t" and b null. The context is passed whole to each provider.
        auto* provider =
            new GUIActions::CObjectDataProvider(i < types.size() ? types[i].c_str() : nullptr, m_context.GetString());
        GiveOwnership(m_owner, provider);
        provider->SetObject(object);
        // The call stands left of the && so that it still runs after an earlier id has failed.
        result = m_source.AddDataProvider(provider) && result;
        auto* cleanup = new CMoveCleanup(*object);
        GiveOwnership(m_owner, cleanup);
        // The clean-up refers to the object directly, so the object must still exist whenever a
        // move ends.
        m_source.AddMoveCommand(cleanup);
    }
    return m_widget.AddDragSource(&m_source) && result;
}

} // namespace Orvex::AppEngine
