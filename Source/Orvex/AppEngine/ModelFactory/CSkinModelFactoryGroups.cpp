/*
 * Builds the elements that gather other objects: groups, selectors, counted collections and
 * collections that follow others. Handlers create the container at once but queue the lookup of
 * its members, since those may be declared later; TLookupCommand does this for groups and
 * selectors when the link phase runs. Collections start recording their content as an item
 * template, and a separate command sets the initial count, so no items are made while the element
 * is read. Groups also listen to the model's dictionary, because collection items can come and go
 * after linking. Selectors and collections may offer an extra parameter named after their id, for
 * the index or the count.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/ModelFactory/ModelFactoryText.h"
#include "Orvex/AppEngine/CGroupModelListener.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/CForEachSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinCollection.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/AppEngine/SkinModel/TConnectByRefWithIdCommand.h"
#include "Orvex/AppEngine/TConstCaptureObjectSelector.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TReturnCommand.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// Largest value of a signed 32-bit integer, the type the count parameters use; in effect no upper
// limit.
constexpr int kMaxCount = 2147483647;

// Without a list everything is required.
bool IsRequired(const ISkinModelExposure* required, const std::string& id)
{
    return required == nullptr || required->IsExposed(id.c_str());
}

// The ';' pieces of a list, untrimmed and with the empty ones; none for a
// missing or empty list.
std::vector<std::string> SplitList(const char* text)
{
    std::vector<std::string> pieces;
    if (IsEmptyText(text))
        return pieces;
    const Core::CCharString source(text);
    Core::CCharString piece;
    Core::CStringTokenizer tokenizer(piece, source, ';');
    // The tokenizer writes each piece into the same string, so the text is copied out before the
    // next step overwrites it.
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        pieces.emplace_back(piece.GetString());
    return pieces;
}

// Looks an id up when the link phase runs it and hands the object on. An id
// that names nothing, or an object without the interface, is reported to the
// build's log and gives false.
template <typename TItf>
class TLookupCommand final : public Core::TIReturnCommand<bool>
{
public:
    using Use = std::function<bool(TItf&)>;

    // The id is held as a string of the command's own, because the command runs long after the
    // element's attributes were read. The context is only referenced and must outlive the command.
    TLookupCommand(IModelBuildContext& context, std::string id, Use use)
        : m_context(context), m_id(std::move(id)), m_use(std::move(use))
    {
    }

    bool Execute() override
    {
        TItf* object = Find();
        // The result is false both when the lookup fails and when the receiver turns the object
        // down.
        return object != nullptr && m_use(*object);
    }

private:
    TItf* Find()
    {
        // Decided at compile time: every model object is acceptable here, so there is no interface
        // to check and only a missing id to report.
        if constexpr (std::is_same_v<TItf, Runtime::IDynamicObject>)
        {
            // Any kind of object.
            Runtime::IDynamicObject* object = m_context.FindObject(m_id.c_str());
            if (object == nullptr)
                ReportMissingModelObject(m_context.GetMessageLog(), m_id.c_str());
            return object;
        }
        else
        {
            CLinkAppModel model(m_context);
            // The kind word names the wanted interface in the message, so the log can say what the
            // id was expected to be.
            return GetModelObject<TItf>(model, m_id.c_str(), m_context.GetMessageLog(),
                                        IConstAppObjectsDictionary::GetKindWord(Runtime::TTypeTraits<TItf>::GetGUID()));
        }
    }

    IModelBuildContext& m_context;
    std::string m_id;
    Use m_use;
};

// Gives a collection its initial count in "Setting up collections count...".
class CSetCountCommand final : public Core::ICommand
{
public:
    CSetCountCommand(CSkinCollection& collection, int count) : m_collection(collection), m_count(count) {}
    // The count was already brought within the limits by StartCollection, which also passes a
    // collection it has handed to the model.
    void Execute() override { m_collection.SetCount(m_count); }

private:
    CSkinCollection& m_collection;
    int m_count;
};

// Takes a member named by its id out of the group when the model drops the
// object (a collection item whose count went down), so that the group never
// holds a freed object. Neither the dictionary nor the group is owned.
class CGroupMemberRemoval final : public Core::IDisconnect
{
public:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    // Listens from construction on, before the member itself is added in the link phase, so no
    // removal in between is missed.
    CGroupMemberRemoval(const Runtime::IConstDynamicObjectsDictionary& dictionary, DataModel::IObjectsGroup& group,
                        std::string id, std::string name)
        : m_dictionary(&dictionary), m_group(group), m_id(std::move(id)), m_name(std::move(name)),
          m_onRemoved(this, &CGroupMemberRemoval::OnRemoved)
    {
        m_dictionary->GetObjectRemovedEvent().Connect(m_onRemoved);
    }
    // Not copyable, since the event is connected to the address of this object's own m_onRemoved.
    CGroupMemberRemoval(const CGroupMemberRemoval&) = delete;
    CGroupMemberRemoval& operator=(const CGroupMemberRemoval&) = delete;
    // The qualified name makes plain that this class's version runs, as virtual calls in a
    // destructor go no further down.
    ~CGroupMemberRemoval() override { CGroupMemberRemoval::Disconnect(); }

    void Disconnect() override
    {
        if (m_dictionary != nullptr)
            m_dictionary->GetObjectRemovedEvent().DisconnectAll(&m_onRemoved);
        // Null marks the connection as ended, so a second call, such as the destructor's after an
        // explicit Disconnect, does nothing.
        m_dictionary = nullptr;
    }

private:
    void OnRemoved(Entry& entry)
    {
        // Checks the object as well as the id, because the group's name may by now belong to
        // something else. With the id "lfo1" under the alias "mod", removing "lfo1" drops "mod"
        // only if "mod" still is that very object.
        if (entry.name != nullptr && m_id == entry.name &&
            m_group.GetObjects().GetObject(m_name.c_str()) == entry.object)
            m_group.RemoveObject(m_name.c_str());
    }

    // Null once disconnected.
    const Runtime::IConstDynamicObjectsDictionary* m_dictionary;
    DataModel::IObjectsGroup& m_group;
    // The name in the model's dictionary, whereas m_name is the name inside the group; they are
    // equal when the entry has no alias.
    std::string m_id;
    std::string m_name;
    Core::TArgCommand<CGroupMemberRemoval, Entry&> m_onRemoved;
};

using CountParam =
    DataModel::TCaptureValueWrapper<CSkinCollection, IConstParamInfo, CParamInfo, std::int32_t, std::int32_t>;
using ForEachCountParam =
    DataModel::TConstCaptureValueWrapper<CForEachSkinCollection, IConstParamInfo, CParamInfo, std::int32_t>;

// The count's metadata with "persistence_priority" added, so that a saved
// state restores the count, and with it the items, before the items' values.
DataModel::Objects::CMTSharedMetadata* CreateCountMetadata(const Runtime::IClonableNamedObjectsFactory* existing)
{
    using DataModel::Objects::CMTSharedMetadata;
    // The cast gives null both for null and for a factory of another type. Shared metadata is
    // copied, another factory is added to new metadata, and null leads to metadata holding only
    // the priority.
    auto* shared = dynamic_cast<const CMTSharedMetadata*>(existing);
    auto* metadata = shared != nullptr ? new CMTSharedMetadata(*shared) : new CMTSharedMetadata();
    if (existing != nullptr && shared == nullptr)
        metadata->AddFactory(*existing);
    // A switch from 0 to 1 whose default is 1, that is "On".
    const CParamInfo priority(DataModel::Objects::kParamBoolean, 0.0, 1.0, 1.0, "Priority", "", "",
                              new DataModel::Objects::CEnumToText("Off;On"));
    metadata->AddParam("persistence_priority", priority);
    return metadata;
}

} // namespace

// What differs between the selector elements: the attribute that lists the candidates, and the
// messages for an empty id and an empty list.
struct CSkinModelFactory::SSelectorElement
{
    const char* list;
    const char* emptyId;
    const char* emptyList;
};

void CSkinModelFactory::RegisterGroupHandlers()
{
    m_parser->RegisterStartElementHandler("CONST_PROPERTY_SELECTOR", this, &CSkinModelFactory::CreatePropertySelector);
    m_parser->RegisterStartElementHandler("CONST_STRING_SELECTOR", this, &CSkinModelFactory::CreateStringSelector);
    m_parser->RegisterStartElementHandler("COLLECTION", this, &CSkinModelFactory::StartCollection);
    m_parser->RegisterStartElementHandler("FOREACH", this, &CSkinModelFactory::StartForEach);
    m_parser->RegisterStartElementHandler("GROUP", this, &CSkinModelFactory::StartGroup);
}

// Builds a group from object_ids, with optional names from object_aliases. Plain ids are looked up
// once in the link phase, while entries with a '*' get a listener.
bool CSkinModelFactory::StartGroup(const IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    if (IsEmptyText(id))
    {
        LogReaderError("Cannot create group, id field is empty.");
        return false;
    }
    if (!IsRequired(GetRequiredIds(), id))
        return true;

    auto* group = new DataModel::CObjectsGroup();
    bool result = CModelAttributeReaders::SetupObjectInfo(group->GetEditableInfo(), attributes, nullptr);
    const std::vector<std::string> entries = SplitList(attributes.GetAttribute("object_ids"));
    const std::vector<std::string> aliases = SplitList(attributes.GetAttribute("object_aliases"));
    // Aliases pair with ids by position. For ids "a;b;c" and aliases "x;y" the members are x, y
    // and c; aliases beyond the last id are ignored.
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const std::string& entry = entries[i];
        std::string alias;
        if (i < aliases.size())
        {
            alias = aliases[i];
            // An empty alias fails the element, yet the entry is still processed, under its own
            // id.
            if (alias.empty())
            {
                LogReaderError("Cannot create group with empty alias.");
                result = false;
            }
        }
        if (entry.find('*') == std::string::npos)
        {
            const std::string name = alias.empty() ? entry : alias;
            // Registered apart from the lookup, so the group can let go of the object whenever the
            // model drops it.
            m_model->AddConnection(new CGroupMemberRemoval(GetModelInUse().GetObjectsDictionary(), *group, entry, name),
                                   true);
            // The lambda copies the name, since the loop's strings are gone by the time the link
            // phase runs it; the group is captured by pointer and must still exist then.
            AddConnectCommand(new TLookupCommand<Runtime::IDynamicObject>(
                *this, entry,
                [group, name](Runtime::IDynamicObject& object) { return group->AddObject(name.c_str(), &object); }));
            continue;
        }
        // A pattern follows the objects that come and go, collection items among them.
        auto* listener =
            new CGroupModelListener(&GetModelInUse().GetObjectsDictionary(), group, entry.c_str(), alias.c_str());
        m_model->AddConnection(listener, true);
        // Connecting waits for the link phase, like the lookups of the plain ids.
        AddConnectCommand(new Core::TReturnCommand<IModelListener, bool>(listener, &IModelListener::Connect));
    }
    m_model->AddObject(id, static_cast<DataModel::IObjectsGroup*>(group), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return result;
}

bool CSkinModelFactory::CreatePropertySelector(const IConstNamedAttributes& attributes)
{
    static const SSelectorElement kElement = {"object_ids", "Cannot create property selector, id field is empty.",
                                              "Cannot create property selector, custom_prop_ids field is empty."};
    return CreateSelector<IConstCaptureCustomProperty, DataModel::Objects::CCustomPropertyInfo>(attributes, kElement);
}

bool CSkinModelFactory::CreateStringSelector(const IConstNamedAttributes& attributes)
{
    static const SSelectorElement kElement = {"string_ids", "Cannot create string selector, id field is empty.",
                                              "Cannot create string selector, string_ids field is empty."};
    return CreateSelector<IConstCaptureString, DataModel::Objects::CStringInfo>(attributes, kElement);
}

// Shared path of the selectors. The selector is registered under the candidates' own read-only
// interface, so other elements can refer to it as they would to a single candidate.
template <typename ICandidate, typename CInfo>
bool CSkinModelFactory::CreateSelector(const IConstNamedAttributes& attributes, const SSelectorElement& element)
{
    using Selector = DataModel::TConstCaptureObjectSelector<ICandidate, CInfo>;
    using IndexParam =
        DataModel::TCaptureValueWrapper<Selector, IConstParamInfo, CParamInfo, std::int32_t, std::int32_t>;

    const char* id = attributes.GetAttribute("id");
    if (IsEmptyText(id))
    {
        LogReaderError(element.emptyId);
        return false;
    }
    // Unlike other elements, a selector nobody requires fails the element.
    if (!IsRequired(GetRequiredIds(), id))
        return false;
    auto* selector = new Selector();
    if (!m_model->AddObject(id, static_cast<const ICandidate*>(selector), GetRequiredIds(), 1))
        return false;
    m_model->AddConnection(selector, false);

    const std::vector<std::string> candidates = SplitList(attributes.GetAttribute(element.list));
    // The selector is already in the model here and stays there without candidates; the element
    // fails and gets no index parameter.
    if (candidates.empty())
    {
        LogReaderError(element.emptyList);
        return false;
    }
    // Queued in the order of the list, the same list from which the index range below is counted.
    for (const std::string& candidate : candidates)
        AddConnectCommand(new TLookupCommand<ICandidate>(*this, candidate, [selector](ICandidate& object) {
            selector->AddObject(&object);
            return true;
        }));

    const std::string indexId = std::string(id) + ".selected_index";
    if (!IsRequired(GetRequiredIds(), indexId))
        return true;
    // Reads and writes the selector directly, so the parameter and the selector cannot disagree
    // about the index.
    auto* index = new IndexParam(selector, &Selector::GetSelectedIndex, &Selector::SetSelectedIndex);
    CParamInfo& info = index->GetEditableInfo();
    // The upper bound is the last position: three candidates give a range from -1 to 2, with 0 as
    // the default. It counts the ids listed, before any of them has been looked up.
    info = CParamInfo(DataModel::Objects::kParamInteger, -1.0, static_cast<double>(candidates.size()) - 1.0, 0.0,
                      indexId.c_str());
    // Follows the built-in range and name, so that the element's own attributes can adjust them.
    const bool result = SetupSubObjectInfo(info, attributes, "selected_index");
    return m_model->AddObject(indexId.c_str(), static_cast<ICaptureParam*>(index), GetRequiredIds(), 1) && result;
}

// Builds a collection whose items are made from the recorded template. The count can be driven by
// a parameter named after the id with ".count" added.
bool CSkinModelFactory::StartCollection(const IConstNamedAttributes& attributes)
{
    // The content is the item template, whatever becomes of the element.
    m_parser->StartRecording(nullptr);
    const char* id = attributes.GetAttribute("id");
    if (IsEmptyText(id))
    {
        LogReaderError("Cannot create collection, id field is empty.");
        return false;
    }
    m_itemContextFlags = GetContextImportFlags(attributes);
    auto* collection = new CSkinCollection(id);
    SetPendingCollection(collection);
    if (const char* itemName = attributes.GetAttribute("item_name"))
        collection->SetItemName(itemName);
    // Every collection is built: items must exist for whatever refers into them.
    m_model->AddObject(id, static_cast<DataModel::ICollection*>(collection), nullptr, 1);
    HandlePersistentAndExposed(id, attributes);
    // The collection "voices" has the count "voices.count".
    const std::string countId = std::string(id) + ".count";
    // Done apart from the required test below: the pattern is added to the exposed ids even if
    // this build creates no count parameter.
    if (attributes.IsTrue("exposed") && GetExposedIds() != nullptr)
        GetExposedIds()->AddExposedPattern(countId.c_str());

    const int minimum = attributes.GetIntValue("min_count", 0);
    const int maximum = attributes.GetIntValue("max_count", kMaxCount);
    // With min_count 1 and max_count 8, a count of 10 becomes 8. Without a count the start value
    // is 0, which min_count 2 raises to 2. The maximum is applied last, so it prevails over the
    // minimum.
    const int count = std::min(std::max(attributes.GetIntValue("count", 0), minimum), maximum);
    collection->SetLimits(minimum, maximum);

    bool result = true;
    if (IsRequired(GetRequiredIds(), countId))
    {
        // Setting the parameter changes the collection itself. The event is passed along so that
        // the parameter also learns of changes made elsewhere.
        auto* param = new CountParam(collection, &CSkinCollection::GetCount, &CSkinCollection::SetCount,
                                     &collection->GetItemsChangedEvent());
        CParamInfo& info = param->GetEditableInfo();
        info = CParamInfo(DataModel::Objects::kParamInteger, minimum, maximum, count, countId.c_str());
        // The settings after this call are placed there on purpose: the attributes may change the
        // info, but not the integer type or the text format, which are set last.
        result = SetupSubParamInfo(info, attributes, "count");
        // Extends the metadata just read from the attributes instead of dropping it.
        info.SetMetadata(CreateCountMetadata(info.GetMetadata()), true);
        info.SetValueType(DataModel::Objects::kParamInteger);
        // Prints without decimals, so 3.0 shows as "3".
        info.SetValueToText(new DataModel::Objects::CParamValueToText("%.0f", false, "{value}"), true);
        result = m_model->AddObject(countId.c_str(), static_cast<ICaptureParam*>(param), GetRequiredIds(), 1) && result;
    }
    AddCollection(collection);
    // The items appear when this command runs, not here, because the template is still to be
    // recorded.
    AddCollectionCountCommand(new CSetCountCommand(*collection, count));
    return result;
}

// Builds a collection whose items follow those of one or more other collections, so it takes no
// count or limits of its own from the attributes.
bool CSkinModelFactory::StartForEach(const IConstNamedAttributes& attributes)
{
    // Comes before any test, so that the content of a rejected element is recorded too and not
    // handled as ordinary elements.
    m_parser->StartRecording(nullptr);
    const char* sources = attributes.GetAttribute("collection_id");
    // Only a missing attribute is an error. An empty one passes, and the collection then has no
    // sources to follow.
    if (sources == nullptr)
    {
        LogReaderError("Cannot create \"foreach\" collection, collection_id field is empty.");
        return false;
    }
    m_itemContextFlags = GetContextImportFlags(attributes);
    // Optional here, unlike in StartCollection; the branch below tells the two cases apart.
    const char* id = attributes.GetAttribute("id");
    auto* collection = new CForEachSkinCollection(id);
    SetPendingForEach(collection);
    if (const char* itemName = attributes.GetAttribute("item_name"))
        collection->SetItemName(itemName);

    bool result = true;
    if (IsEmptyText(id))
    {
        // Built and followed, but nobody can name it, nor its count.
        m_model->AddConnection(collection, true);
    }
    else
    {
        m_model->AddObject(id, static_cast<DataModel::IConstCollection*>(collection), nullptr, 1);
        const std::string countId = std::string(id) + ".count";
        if (attributes.IsTrue("exposed") && GetExposedIds() != nullptr)
            GetExposedIds()->AddExposedPattern(countId.c_str());
        if (IsRequired(GetRequiredIds(), countId))
        {
            // Uses the read-only wrapper, with a getter and no setter, since the count results
            // from the sources.
            auto* param = new ForEachCountParam(collection, &CForEachSkinCollection::GetCount,
                                                &collection->GetItemsChangedEvent());
            param->GetEditableInfo() =
                CParamInfo(DataModel::Objects::kParamInteger, 0.0, kMaxCount, collection->GetCount(), countId.c_str());
            result =
                m_model->AddObject(countId.c_str(), static_cast<const IConstCaptureParam*>(param), GetRequiredIds(), 1);
        }
    }
    // Looked up once for all the sources; each command takes it along as the name of the wanted
    // kind.
    const char* kind = IConstAppObjectsDictionary::GetKindWord(DataModel::IConstCollection::GetStaticTypeGUID());
    // Sources go into the pre-link queue rather than among the connect commands that groups and
    // selectors use. One command is queued for each listed id.
    for (const std::string& source : SplitList(sources))
        AddPreLinkCommand(new TConnectByRefWithIdCommand<CForEachSkinCollection, DataModel::IConstCollection>(
            *this, *collection, source.c_str(), kind));
    // Done with or without an id, so a collection nobody can name is still registered with the
    // factory.
    AddCollection(collection);
    return result;
}

} // namespace Orvex::AppEngine
