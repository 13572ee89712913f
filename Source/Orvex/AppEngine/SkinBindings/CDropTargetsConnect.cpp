/*
 * Makes model objects accept drops on a widget once the ids can be looked up. Execute splits the
 * lists, and for each object found it adds a receiver of model data and, where file types are
 * given, a second one that loads dropped files. Both write to the same object and share the
 * "alive" parameter. The receivers go into one capture, which is added to the widget last.
 * Successful drops are noted in the drop journal, which the drag side reads before it resets a
 * moved object.
 */
#include "Orvex/AppEngine/SkinBindings/CDropTargetsConnect.h"

#include "Orvex/AppEngine/GUIActions/CObjectDataReceiver.h"
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"
#include "Orvex/AppEngine/SkinBindings/CObjectFileDataReceiver.h"
#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

// Notes the object it wrote, so that the drag's move clean-up leaves it.
class CModelObjectDropReceiver final : public GUIActions::CObjectDataReceiver
{
public:
    using CObjectDataReceiver::CObjectDataReceiver;

    bool Receive(System::IClipboard* source) override
    {
        const bool received = CObjectDataReceiver::Receive(source);
        // Only a successful receive is noted; after a failed one, the move clean-up may still
        // reset this object.
        if (received)
            NoteObjectDropped(GetObject());
        return received;
    }
};

// Lists may be shorter than the ids. A missing entry reads as an empty text, never null, so
// callers can test its first character: with one type and two ids, index 1 gives "".
const char* ItemAt(const std::vector<std::string>& items, std::size_t index)
{
    return index < items.size() ? items[index].c_str() : "";
}

} // namespace

CDropTargetsConnect::CDropTargetsConnect(const DropTargetLists& lists, Core::IMessageLog* log,
                                         IConstAppObjectsDictionary* dictionary, ISkinModel& owner,
                                         CModelDropTargetCapture& target, GUI::IWidgetBase& widget)
    : m_targetIds(lists.targetIds), m_fileTypes(lists.fileTypes), m_applicativeTypes(lists.applicativeTypes),
      m_context(lists.context), m_fileNameStringIds(lists.fileNameStringIds),
      m_filePathStringIds(lists.filePathStringIds), m_rootPaths(lists.rootPaths), m_log(log),
      m_dictionary(dictionary), m_owner(owner), m_target(target), m_widget(widget)
{
}

bool CDropTargetsConnect::Execute()
{
    const std::vector<std::string> ids = SplitList(m_targetIds.GetString(), ';');
    const std::vector<std::string> types = SplitList(m_applicativeTypes.GetString(), ';');
    const std::vector<std::string> fileTypes = SplitList(m_fileTypes.GetString(), ';');
    const std::vector<std::string> nameIds = SplitList(m_fileNameStringIds.GetString(), ';');
    const std::vector<std::string> pathIds = SplitList(m_filePathStringIds.GetString(), ';');
    const std::vector<std::string> rootPaths = SplitList(m_rootPaths.GetString(), ';');
    DataModel::ICaptureParam* alive =
        m_dictionary != nullptr ? m_dictionary->GetObject<DataModel::ICaptureParam>("alive", false) : nullptr;
    // An empty id skips the lookup and leaves that string unattached, so the name and path ids are
    // optional for each target.
    auto findString = [this](const char* id) -> DataModel::ICaptureString* {
        return id[0] != '\0' && m_dictionary != nullptr ? m_dictionary->GetObject<DataModel::ICaptureString>(id, true)
                                                        : nullptr;
    };

    bool result = true;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const std::string& id = ids[i];
        if (id.empty())
            continue;
        Runtime::IDynamicObject* object =
            FindObjectOffering(m_dictionary, id, Runtime::GUIDs::Interface::IValueDeSerialize, m_log,
                               ": cannot use as drop target, object is not deserializable.");
        if (object == nullptr)
        {
            // A failed id gets neither receiver, but its index still counts, so later ids keep
            // their own types and paths.
            result = false;
            continue;
        }
        // The context is used whole for each target, not split by position like the other texts.
        auto* receiver = new CModelObjectDropReceiver(ItemAt(types, i), m_context.GetString());
        GiveOwnership(m_owner, receiver);
        receiver->SetObject(object);
        receiver->SetAliveParam(alive);
        m_target.AddDataReceiver(receiver, GUI::kDragDropCopy | GUI::kDragDropMove);

        // This skip matters because a file receiver with empty file types accepts any file. A
        // target without an entry must therefore get no file receiver at all.
        if (ItemAt(fileTypes, i)[0] == '\0')
            continue;
        auto* fileReceiver = new CObjectFileDataReceiver();
        GiveOwnership(m_owner, fileReceiver);
        fileReceiver->GetLoader().SetApplicativeType(ItemAt(types, i));
        fileReceiver->GetLoader().SetAliveParam(alive);
        fileReceiver->GetLoader().SetObject(object);
        fileReceiver->SetFileTypes(ItemAt(fileTypes, i));
        fileReceiver->SetNameString(findString(ItemAt(nameIds, i)));
        fileReceiver->SetPathString(findString(ItemAt(pathIds, i)));
        // Two separators nest here: the list is split by ';' for each target, then SetRootFolders
        // splits its entry by ','. With "a,b;c" the first target gets a and b, the second c.
        fileReceiver->SetRootFolders(ItemAt(rootPaths, i));
        m_target.AddDataReceiver(fileReceiver, GUI::kDragDropCopy);
    }
    // The target is added even when an id failed, and also when there are no ids; unlike on the
    // drag side, an empty list is no failure here.
    return m_widget.AddDropTarget(&m_target) && result;
}

} // namespace Orvex::AppEngine
