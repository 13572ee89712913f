/*
 * Reads a skin document into a model, in up to two passes over the same markup. The pre-parse pass
 * creates no skin objects: it gathers the ids that links, formulas, actions and exposed elements
 * refer to, and keeps the reads and built formulas for reuse. The main pass creates objects and
 * queues commands, and the end of the MODEL element runs those queues phase by phase: pre-link,
 * collections, scripts, counts, links, post-build. The passes share the required ids, and the
 * handlers share the queues and the pending collection. With a parent model the same class builds
 * one collection item, whose objects join the parent's dictionary.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/ModelFactory/ModelFactoryText.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/ModelFactory/CModelItemBuilder.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionType.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinModel/CSkinCollectionBase.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItemFactory.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionFactories.h"
#include "Orvex/AppEngineAngelScript/CASAppScriptEngineFactory.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEnable.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/Core/TArgReturnCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CEventProviderMux.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/Math/CFormulaParse.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Runtime/AppEngine/CAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orvex::AppEngine
{

namespace
{

constexpr int kError = 0;
constexpr int kInformation = 2;
constexpr char kModel[] = "MODEL";
constexpr char kParsingFailed[] = "Fatal error: model parsing failed";

// Matches exact text, so "True", "yes" and a missing attribute count as false.
bool IsTrueText(const char* value)
{
    return value != nullptr && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

// One model application script engine factory for every model: it holds no state.
AppEngineAngelScript::CASAppScriptEngineFactory& ApplicationScriptEngineFactory()
{
    static AppEngineAngelScript::CASAppScriptEngineFactory factory;
    return factory;
}

// Every (id, object) of a dictionary, in its iteration order.
template <typename F>
void ForEachObject(const Runtime::IConstDynamicObjectsDictionary& objects, F&& visit)
{
    // The iterator is handed over to the caller, hence the owning pointer. A null iterator is
    // treated as an empty dictionary.
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(objects.GetNamesIterator());
    if (names == nullptr)
        return;
    for (names->First(); !names->IsDone(); names->Next())
    {
        // The object passed on may be null; a visitor that uses it has to check, as StartModel
        // does.
        const char* id = names->GetValue();
        visit(id, objects.GetObject(id));
    }
}

} // namespace

// How the pre-parse pass reads one element: which of its attributes name
// required ids, and whether it refers to a formula.
struct CSkinModelFactory::PreParseRule
{
    // Chooses how the two ends are read. Link and Connection give one id per end, through
    // different readers, while MultiLink takes each end as a list of ids.
    enum class Ends
    {
        None,
        Link,
        MultiLink,
        Connection
    };
    // Chooses the formula builder and the attributes it needs. Constant, Curve and Surface read
    // "formula" with no, one or two variable names and need an id; Condition reads
    // "condition_formula" and needs none.
    enum class Formula
    {
        None,
        Constant,
        Curve,
        Surface,
        Condition
    };
    const char* element;
    Ends ends;
    // Names of attributes that hold one id each. Slots left out in a table row are null, and
    // PreParseByRule skips them.
    const char* singles[3];
    // Names of attributes that hold a list of ids, with null for unused slots as above.
    const char* lists[3];
    // Set where an element's own id becomes required once its "persistent" or "exposed" attribute
    // is true, even if nothing else refers to it.
    bool marked;
    Formula formula;
};

namespace
{

using Rule = CSkinModelFactory::PreParseRule;
using Ends = Rule::Ends;
using Formula = Rule::Formula;

// In registration order; ACTION, FUNCTION_INVOKE_ACTION, MODEL and the
// collections have handlers of their own.
const Rule kPreParseRules[] = {
    {"PARAM_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"PARAM_TO_STRING_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"PARAM_MULTI_LINK", Ends::MultiLink, {}, {}, false, Formula::None},
    {"PARAM_CONNECTION", Ends::Connection, {}, {}, false, Formula::None},
    {"CURVE_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"SURFACE_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"CURVE_MULTI_LINK", Ends::MultiLink, {}, {}, false, Formula::None},
    {"STRING_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"STRING_MULTI_LINK", Ends::MultiLink, {}, {}, false, Formula::None},
    {"PARAM_ANIMATED_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"PROPERTY_LINK", Ends::Link, {}, {}, false, Formula::None},
    {"PARAM", Ends::None, {}, {}, true, Formula::None},
    {"CURVE", Ends::None, {}, {}, true, Formula::None},
    {"SURFACE", Ends::None, {}, {}, true, Formula::None},
    {"STRING", Ends::None, {}, {}, true, Formula::None},
};
// Kept apart from the first table so that the two action handlers can be registered between them.
// As an example of a row, ACTION_TRIGGER adds its action_id as one id, the contents of event_id,
// event_ids and requires as lists, and then the ids used in its condition formula.
const Rule kPreParseRulesAfterActions[] = {
    {"ACTION_TRIGGER", Ends::None, {"action_id"}, {"event_id", "event_ids", "requires"}, false, Formula::Condition},
    {"PROPERTY", Ends::None, {}, {}, true, Formula::None},
    {"PARAM_ANIMATOR", Ends::None, {"param_id"}, {}, true, Formula::None},
    {"CURVE_FROM_PARAM_OVER_TIME", Ends::None, {"param_id"}, {}, true, Formula::None},
    {"CURVE_VALUE_PARAM", Ends::None, {"curve_id", "x_param_id"}, {}, true, Formula::None},
    {"SURFACE_FROM_CURVE_OVER_TIME", Ends::None, {"curve_id"}, {}, true, Formula::None},
    {"SURFACE_VALUE_PARAM", Ends::None, {"surface_id", "x_param_id", "y_param_id"}, {}, true, Formula::None},
    {"FORMULA_PARAM", Ends::None, {}, {}, true, Formula::Constant},
    {"FORMULA_CURVE", Ends::None, {}, {}, true, Formula::Curve},
    {"FORMULA_SURFACE", Ends::None, {}, {}, true, Formula::Surface},
    {"CONST_PROPERTY_SELECTOR", Ends::None, {}, {"object_ids", "param_ids"}, false, Formula::None},
    {"CONST_STRING_SELECTOR", Ends::None, {}, {"string_ids", "param_ids"}, false, Formula::None},
    {"PERSISTENT_PARAMS", Ends::None, {}, {"object_ids", "param_ids"}, false, Formula::None},
    {"PERSISTENT_OBJECTS", Ends::None, {}, {"object_ids", "param_ids"}, false, Formula::None},
    {"EXPOSED_OBJECTS", Ends::None, {}, {"object_ids", "param_ids"}, false, Formula::None},
    {"REQUIRED_OBJECTS", Ends::None, {}, {"object_ids", "param_ids"}, false, Formula::None},
};
// Stands alone, as does the script rule, because both are registered after the collection
// handlers.
const Rule kGroupRule = {"GROUP", Ends::None, {}, {"object_ids"}, true, Formula::None};
const Rule kScriptRule = {"SCRIPT", Ends::None, {}, {"requires"}, false, Formula::None};

// The parser owns its handler commands; this one carries its table row.
class CPreParseRuleCommand : public Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>
{
public:
    using Handler = bool (CSkinModelFactory::*)(const Rule&, const Containers::IConstNamedAttributes&);
    // Keeps a reference to the rule, so the rule must outlive the parser's commands. The tables
    // have static storage, which a temporary rule would not.
    CPreParseRuleCommand(CSkinModelFactory& factory, Handler handler, const Rule& rule)
        : m_factory(factory), m_handler(handler), m_rule(rule)
    {
    }
    bool Execute(const Containers::IConstNamedAttributes& attributes) override
    {
        return (m_factory.*m_handler)(m_rule, attributes);
    }

private:
    CSkinModelFactory& m_factory;
    Handler m_handler;
    const Rule& m_rule;
};

// A process-wide slot, atomic so that one thread may set the maker while another makes a parser.
// Null stands for the plain CSkinParser.
std::atomic<CSkinModelFactory::ParserMaker>& ParserMakerSlot()
{
    static std::atomic<CSkinModelFactory::ParserMaker> maker{nullptr};
    return maker;
}

} // namespace

// A null parentModel means a model of its own, anything else an item inside that parent. Parser
// and model may be null too: the object can still be constructed, and ParseModel then returns
// false.
CSkinModelFactory::CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model,
                                     ISkinModel* parentModel)
    : m_log(log), m_parser(parser), m_model(model)
{
    SetReaderLog(log);
    SetReaderParser(parser);
    SetModel(parentModel);
    // The script engine factory is set just for a model without a parent. It is a function static,
    // so the address stays valid for models that outlive this object.
    if (parentModel == nullptr && m_model != nullptr)
        m_model->SetScriptEngineFactory(&ApplicationScriptEngineFactory());

    // The parser's variables are copied first, so the two built-in constants below replace
    // variables of the same name.
    if (m_parser != nullptr)
        m_constants = m_parser->GetVariables();
    // DBL_MAX printed with %f has 309 digits before the point and 7 characters after them, 317
    // with the terminator, so 400 is enough. A much smaller buffer would cut the number short.
    char text[400];
    std::snprintf(text, sizeof text, "%f", DBL_MAX);
    m_constants.SetAttribute("_PARAM_MAX_", text);
    // 2^53 is 9007199254740992, the limit up to which a double holds each whole number exactly.
    std::snprintf(text, sizeof text, "%llu", 1ULL << 53);
    m_constants.SetAttribute("_PARAM_MAX_INT_", text);

    // Release passes ownership to AddActionType, which disposes of the factory even if it refuses
    // the name.
    for (auto& [name, factory] : ModelActions::CreateModelActionFactories())
        AddModelActionFactory(name.c_str(), factory.release(), true);
    // Registered here as well, so the parser can be run without ParseModel. PrepareReading resets
    // the handlers and registers them again before a reading.
    RegisterHandlers();
}

// Commands still queued are dropped without being run. The post-build queue is cleared by hand
// because ClearBuildState leaves it alone, and the action types go after the queues.
CSkinModelFactory::~CSkinModelFactory()
{
    ClearBuildState();
    m_postBuildQueue.clear();
    m_applicationActions.clear();
    m_modelActions.clear();
}

IAppScriptEngineFactory* CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    return GetModelInUse().SetScriptEngineFactory(factory);
}

// Names are checked within one table, so an application action may carry the name of a model
// action; FindActionType then prefers the application's.
bool CSkinModelFactory::AddActionType(ActionTable& table, const char* name, ICustomActionFactory* factory, bool owned)
{
    // The entry owns an owned factory from here on, also when it is refused.
    auto entry = std::make_unique<CCustomActionType>(name, factory, owned, this);
    if (name == nullptr || table.count(name) != 0)
        return false;
    table.emplace(name, std::move(entry));
    return true;
}

// The names are also kept in a list, because RegisterCustomActionFactories must hand them on in
// the order they were added. A name joins the list after the table accepts it, so both hold the
// same names.
bool CSkinModelFactory::AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (!AddActionType(m_applicationActions, name, factory, owned))
        return false;
    m_applicationActionNames.emplace_back(name);
    return true;
}

// Model actions stay out of the name list and are not handed to item builders. A factory made for
// an item creates its own set in the constructor.
bool CSkinModelFactory::AddModelActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    return AddActionType(m_modelActions, name, factory, owned);
}

// Removes the name from the table and from the list together; a name left in the list would make
// the at() call in RegisterCustomActionFactories throw.
bool CSkinModelFactory::RemoveCustomActionFactory(const char* name)
{
    if (name == nullptr || m_applicationActions.erase(name) == 0)
        return false;
    // The erased table entry proves that the name is in the list, so find cannot return end()
    // here, which erase would not accept.
    m_applicationActionNames.erase(
        std::find(m_applicationActionNames.begin(), m_applicationActionNames.end(), std::string(name)));
    return true;
}

// Passes the factories on without ownership, since the entries here keep it. A target that may
// outlive this object has to make its own copy, as CModelItemBuilder does.
void CSkinModelFactory::RegisterCustomActionFactories(ICustomAppModel& target) const
{
    for (const std::string& name : m_applicationActionNames)
        target.AddCustomActionFactory(name.c_str(), m_applicationActions.at(name)->GetFactory(), false);
}

// Looks through the application's actions first, so they can override a built-in one of the same
// name. A null or unknown name gives null.
CCustomActionType* CSkinModelFactory::FindActionType(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto found = m_applicationActions.find(name);
    if (found != m_applicationActions.end())
        return found->second.get();
    found = m_modelActions.find(name);
    return found != m_modelActions.end() ? found->second.get() : nullptr;
}

// Reaches the parser with the next PrepareReading, not at once, so constants have to be set before
// ParseModel or PreParseModel. A null value is stored as empty text, and a null name is ignored.
void CSkinModelFactory::SetConstant(const char* name, const char* value)
{
    if (name != nullptr)
        m_constants.SetAttribute(name, value != nullptr ? value : "");
}

// Switches between building a model of its own and building an item of a parent. Required and
// exposed ids are taken again from the model in use, because the readers filter by them, and the
// cached dictionary is forgotten for the same reason.
void CSkinModelFactory::SetModel(ISkinModel* parentModel)
{
    m_parentModel = parentModel;
    m_lookupModel = nullptr;
    if (m_model == nullptr)
        return;
    ISkinModel& inUse = GetModelInUse();
    SetRequiredIds(&inUse.GetRequiredObjects());
    SetExposedIds(&inUse.GetExposedObjects());
}

void CSkinModelFactory::LogMessage(int type, const char* text)
{
    if (m_log != nullptr)
        m_log->LogMessage(type, text, 0);
}

// Phase announcements are information.
void CSkinModelFactory::Announce(const char* text)
{
    LogMessage(kInformation, text);
}

// Both passes use one parser but different handlers for the same elements, so the old ones must go
// before the new ones are registered. Constants are defined again for each pass. The parser must
// not be null, which both callers check first.
void CSkinModelFactory::PrepareReading(bool preParse)
{
    m_lookupModel = nullptr;
    m_lookupDictionary = nullptr;
    m_parser->ResetHandlers();
    m_parser->SetRootElementName(kModel);
    if (preParse)
    {
        Announce("Pre-Parsing the model...");
        RegisterPreParseHandlers();
    }
    else
    {
        Announce("Parsing the model...");
        RegisterHandlers();
    }
    DefineConstants();
}

// Runs the main pass, with the pre-parse pass before it if asked for. The build itself happens
// inside ParseFile, because BuildModel is the handler for the end of the MODEL element.
bool CSkinModelFactory::ParseModel(const char* path, bool usePreParse)
{
    if (m_parser == nullptr || m_model == nullptr)
        return false;
    // Both passes build the document's formulas with one set of recognizers.
    const CFormulaParse::CReuseScope formulaRecognizers;
    // A successful PreParseModel call made earlier is not repeated; its ids and recorded reads are
    // used as they are.
    if (usePreParse)
    {
        if (!m_preParsed && !PreParseModel(path))
        {
            m_readerEvents.Clear();
            LogMessage(kError, kParsingFailed);
            return false;
        }
    }
    else if (!m_preParsed && GetRequiredIds() != nullptr)
    {
        // No pass has gathered ids in this case, so the "*" pattern is added in place of a list of
        // them.
        GetRequiredIds()->AddExposedPattern("*");
    }
    PrepareReading(false);
    // Hands the main pass the reads recorded by the pre-parse pass. The parser is given null again
    // after the file, before the record is cleared, so it keeps no pointer to a record that has
    // been emptied.
    m_parser->ReplayReads(&m_readerEvents);
    const bool parsed = m_parser->ParseFile(path);
    m_parser->ReplayReads(nullptr);
    // Nothing of this reading is kept for the next.
    m_readerEvents.Clear();
    // What the main pass did not take (formulas it did not reach) goes now.
    m_builtFormulas.Clear();
    if (!parsed)
    {
        LogMessage(kError, kParsingFailed);
        return false;
    }
    return true;
}

// May be called on its own ahead of ParseModel. Success is remembered in m_preParsed until
// ClearBuildState resets it; after a failure ParseModel tries this pass again.
bool CSkinModelFactory::PreParseModel(const char* path)
{
    if (m_parser == nullptr || m_model == nullptr)
        return false;
    // Covers direct calls; under ParseModel a scope is open already.
    const CFormulaParse::CReuseScope formulaRecognizers;
    m_builtFormulas.Clear();
    PrepareReading(true);
    m_parser->RecordReads(&m_readerEvents);
    m_preParsed = m_parser->ParseFile(path);
    m_parser->RecordReads(nullptr);
    return m_preParsed;
}

// Walks names and values in step, which relies on both iterators using the same order.
void CSkinModelFactory::DefineConstants()
{
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_constants.GetNamesIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(m_constants.GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone(); names->Next(), values->Next())
        m_parser->SetVariable(names->GetValue(), values->GetValue());
}

// Handlers of the main pass. The constructor may call this with no parser, hence the check.
void CSkinModelFactory::RegisterHandlers()
{
    if (m_parser == nullptr)
        return;
    m_parser->RegisterStartElementHandler(kModel, this, &CSkinModelFactory::StartModel);
    m_parser->RegisterEndElementHandler(kModel, this, &CSkinModelFactory::BuildModel);
    m_parser->RegisterEndElementHandler("COLLECTION", this, &CSkinModelFactory::EndCollection);
    m_parser->RegisterEndElementHandler("FOREACH", this, &CSkinModelFactory::EndForEach);
    RegisterValueHandlers();
    RegisterCurveHandlers();
    RegisterFormulaHandlers();
    RegisterLinkHandlers();
    RegisterActionHandlers();
    RegisterGroupHandlers();
    RegisterScriptHandlers();
}

// The kind "PARAM" with the problem "id field is empty." gives "Cannot create PARAM, id field is
// empty."
void CSkinModelFactory::LogCannotCreate(const char* kind, const char* problem)
{
    const std::string message = std::string("Cannot create ") + kind + ", " + problem;
    LogMessage(Core::IMessageLog::kError, message.c_str());
}

// A missing id and an empty one are treated alike and give null. Pass a null kind where an element
// may go without an id, and nothing is logged.
const char* CSkinModelFactory::ReadElementId(const Containers::IConstNamedAttributes& attributes, const char* kind)
{
    const char* id = attributes.GetAttribute("id");
    if (id != nullptr && id[0] != '\0')
        return id;
    if (kind != nullptr)
        LogCannotCreate(kind, "id field is empty.");
    return nullptr;
}

// Without a set of required ids no filtering takes place, and each id counts as required.
bool CSkinModelFactory::IsRequiredId(const char* id)
{
    return GetRequiredIds() == nullptr || GetRequiredIds()->IsExposed(id);
}

IConstAppObjectsDictionary* CSkinModelFactory::GetLookupDictionary()
{
    // Every link and connection asks; a cross-cast through virtual bases is
    // not cheap, and a model keeps its dictionary for its life.
    ISkinModel& inUse = GetModelInUse();
    // The model is compared rather than the dictionary, so a failed cast is remembered too and not
    // tried again on each call.
    if (m_lookupModel != &inUse)
    {
        m_lookupDictionary = dynamic_cast<IConstAppObjectsDictionary*>(&inUse.GetObjectsDictionary());
        m_lookupModel = &inUse;
    }
    return m_lookupDictionary;
}

Core::ICommand* CSkinModelFactory::CompileScript(const char* text, const char* id)
{
    if (m_scriptsOff || text == nullptr)
        return nullptr;
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
        return nullptr;
    // Lines of the engine's messages count from the element's line.
    return engine->AddScriptFunction(text, id, m_parser->GetCurrentFile(), m_parser->GetLineNumber() - 1);
}

// Applies to parsers made after the call, by whichever factory. Null brings back the plain
// CSkinParser.
void CSkinModelFactory::SetParserMaker(ParserMaker maker)
{
    ParserMakerSlot().store(maker);
}

std::unique_ptr<CSkinParser> CSkinModelFactory::MakeParser(Core::IMessageLog* log)
{
    // Loaded once, so the null test and the call see the same maker even if another thread changes
    // the slot in between.
    const ParserMaker maker = ParserMakerSlot().load();
    return std::unique_ptr<CSkinParser>(maker != nullptr ? maker(log) : new CSkinParser(log));
}

// The pre-parse pass looks at start tags, where the attributes are. Collections need the end tag
// as well, since their content is recorded first and replayed once it is complete.
void CSkinModelFactory::RegisterPreParseHandlers()
{
    if (m_parser == nullptr)
        return;
    // One command is made per row, and it points at the row itself rather than at a copy.
    const auto addRules = [this](const Rule* begin, const Rule* end) {
        for (const Rule* rule = begin; rule != end; ++rule)
            m_parser->SetStartElementCommand(
                rule->element, new CPreParseRuleCommand(*this, &CSkinModelFactory::PreParseByRule, *rule));
    };
    m_parser->RegisterStartElementHandler(kModel, this, &CSkinModelFactory::PreParseModelElement);
    addRules(std::begin(kPreParseRules), std::end(kPreParseRules));
    m_parser->RegisterStartElementHandler("FUNCTION_INVOKE_ACTION", this,
                                          &CSkinModelFactory::PreParseFunctionInvokeAction);
    m_parser->RegisterStartElementHandler("ACTION", this, &CSkinModelFactory::PreParseAction);
    addRules(std::begin(kPreParseRulesAfterActions), std::end(kPreParseRulesAfterActions));
    for (const char* element : {"COLLECTION", "FOREACH"})
        m_parser->RegisterStartElementHandler(element, this, &CSkinModelFactory::PreParseCollectionStart);
    m_parser->RegisterEndElementHandler("COLLECTION", this, &CSkinModelFactory::PreParseCollectionEnd);
    m_parser->RegisterEndElementHandler("FOREACH", this, &CSkinModelFactory::PreParseForEachEnd);
    // A single rule is passed as a range of one: its address and the address just past it.
    addRules(&kGroupRule, &kGroupRule + 1);
    addRules(&kScriptRule, &kScriptRule + 1);
}

// Drops what belongs to one build, both after BuildModel and on destruction. Resetting m_preParsed
// makes the next ParseModel gather ids afresh. Post-build commands, the collection list and the
// built formulas are not touched here; they are emptied elsewhere.
void CSkinModelFactory::ClearBuildState()
{
    GetPersistentIds().Clear();
    m_preParsed = false;
    m_readerEvents.Clear();
    m_scriptSources.clear();
    m_recordingOwners.clear();
    m_preLinkQueue.clear();
    m_collectionCountQueue.clear();
    m_linkQueue.clear();
}

// Takes the command over and runs it in the linking phase, after collections and scripts. Null is
// ignored, so a caller can pass on the result of a creation that gave nothing.
void CSkinModelFactory::AddConnectCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_linkQueue.emplace_back(command);
}

// Takes the command over and runs it after the link queue, when connections have been attempted.
void CSkinModelFactory::AddPostBuildCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_postBuildQueue.emplace_back(command);
}

// Takes the command over and runs it first of the queues, before collections are precompiled and
// objects are stored as exposed or persistent.
void CSkinModelFactory::AddPreLinkCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_preLinkQueue.emplace_back(command);
}

// Takes the command over. These commands return no result, so they cannot fail the build, and they
// are skipped if an earlier phase failed or scripts are off.
void CSkinModelFactory::AddCollectionCountCommand(Core::ICommand* command)
{
    if (command != nullptr)
        m_collectionCountQueue.emplace_back(command);
}

// Kept as a plain pointer without ownership. The collection must stay alive until BuildCollections
// has worked through the list.
void CSkinModelFactory::AddCollection(CSkinCollectionBase* collection)
{
    if (collection != nullptr)
        m_collections.push_back(collection);
}

// Remembers which collection the next item factory belongs to. One kind is pending at a time:
// setting it clears the other, so the end tag of a COLLECTION cannot fill a FOREACH, nor the
// reverse.
void CSkinModelFactory::SetPendingCollection(CSkinCollectionBase* collection)
{
    m_pendingCollection = collection;
    m_pendingForEach = nullptr;
}

void CSkinModelFactory::SetPendingForEach(CSkinCollectionBase* collection)
{
    m_pendingForEach = collection;
    m_pendingCollection = nullptr;
}

// Looks in the model in use, and gives null without a model or an id.
Runtime::IDynamicObject* CSkinModelFactory::FindObject(const char* id)
{
    if (m_model == nullptr || id == nullptr)
        return nullptr;
    return GetModelInUse().GetObjectsDictionary().GetObject(id);
}

// Without a set there is nothing to add to, and nothing is lost: IsRequiredId then accepts each
// id.
void CSkinModelFactory::AddRequiredId(const char* id)
{
    if (id != nullptr && GetRequiredIds() != nullptr)
        GetRequiredIds()->AddExposedPattern(id);
}

bool CSkinModelFactory::SetupEnable(const Containers::IConstNamedAttributes& attributes, Core::IEnable& object)
{
    return SetupEnable(object, attributes, nullptr);
}

void CSkinModelFactory::SetupObjectInfo(const Containers::IConstNamedAttributes& attributes,
                                        DataModel::IObjectInfo& info, const char* prefix)
{
    CModelAttributeReaders::SetupObjectInfo(info, attributes, prefix);
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
{
    return m_model != nullptr ? GetModelInUse().GetScriptEngine() : nullptr;
}

// Asks through FindScriptEngine, as the build phases do; they skip their script steps when it
// gives null.
IAppScriptEngine* CSkinModelFactory::GetScriptEngineIfCreated()
{
    return m_model != nullptr ? GetModelInUse().FindScriptEngine() : nullptr;
}

// Runs the whole queue even after a failure: results true, false, true give false, but three
// commands have run. Growth during the loop moves just the owning pointers, so the command being
// executed stays where it is. The queue is emptied after the loop, so finished commands live until
// the last one has run.
bool CSkinModelFactory::RunQueue(CommandQueue& queue)
{
    bool result = true;
    // A command may queue more work of the same phase: index, not iterator.
    for (std::size_t i = 0; i < queue.size(); ++i)
        result = queue[i]->Execute() && result;
    queue.clear();
    return result;
}

// Works while the collections still have their prototype items, which are disconnected and removed
// at the end. It therefore has to come before BuildObjectsAndScripts, which stores and compiles
// what is left.
bool CSkinModelFactory::BuildCollections()
{
    bool result = true;
    ISkinModel& inUse = GetModelInUse();
    Announce("Pre-Compiling Collections...");
    for (CSkinCollectionBase* collection : m_collections)
        result = collection->Precompile() && result;

    // An item leaves script precompiling to its parent, and a model without an engine has nothing
    // to precompile.
    IAppScriptEngine* engine = inUse.FindScriptEngine();
    if (m_parentModel == nullptr && engine != nullptr)
    {
        Announce("Pre-Compiling Script Model...");
        // A dictionary for this one call. The objects in it belong elsewhere and go on being used
        // after it is gone, so they are added without ownership.
        CAppObjectsDictionary objects;
        // Two sources are merged: objects of the model whose id matches an exposed pattern, then
        // those already in the exposed dictionary, whatever the patterns say.
        ISkinModelExposure& exposed = inUse.GetExposedObjects();
        ForEachObject(inUse.GetObjectsDictionary(), [&](const char* id, Runtime::IDynamicObject* object) {
            if (exposed.IsExposed(id))
                objects.AddObject(id, object, false);
        });
        ForEachObject(inUse.GetExposedObjectsDictionary(),
                      [&](const char* id, Runtime::IDynamicObject* object) { objects.AddObject(id, object, false); });
        result = engine->PreCompile(objects, m_log) && result;
    }
    // Disconnects the prototypes in one loop and removes them in another, so that none is removed
    // while another is still connected. With scripts off the prototypes stay in place.
    if (!m_scriptsOff)
    {
        for (CSkinCollectionBase* collection : m_collections)
            collection->DisconnectPrototypeItem();
        for (CSkinCollectionBase* collection : m_collections)
            collection->RemovePrototypeItem();
    }
    m_collections.clear();
    return result;
}

// Walks the objects of the model being built but stores them in the model in use, so an item's
// exposed and persistent objects are registered there. The two tests are independent, and one
// object may be both.
bool CSkinModelFactory::BuildObjectsAndScripts()
{
    bool result = true;
    ISkinModel& inUse = GetModelInUse();
    Announce("Storing objects information...");
    ISkinModelExposure& exposed = inUse.GetExposedObjects();
    ForEachObject(m_model->GetObjectsDictionary(), [&](const char* id, Runtime::IDynamicObject* object) {
        if (GetPersistentIds().IsExposed(id))
            inUse.AddPersistentObject(id, object, true);
        if (exposed.IsExposed(id))
            inUse.AddExposedObject(id, object);
    });
    IAppScriptEngine* engine = inUse.FindScriptEngine();
    if (engine != nullptr)
    {
        // The script model is built from the exposed objects, so it follows the walk above and
        // precedes compiling. An item skips this step and just has the scripts compiled.
        if (m_parentModel == nullptr)
        {
            Announce("Building Script Model...");
            result = engine->BuildScriptModel(inUse.GetExposedObjectsDictionary()) && result;
        }
        Announce("Compiling Scripts...");
        result = engine->Build(m_log) && result;
    }
    return result;
}

// Handles the end of the MODEL element. A failed phase does not stop the later ones, apart from
// the collection counts; the failure is carried in the result to the end, so the queues are
// emptied and the state is cleaned up in either case.
bool CSkinModelFactory::BuildModel()
{
    if (m_model == nullptr)
        return false;
    bool result = true;
    // An item's objects are put into the parent's dictionary before any phase runs, so lookups
    // made there during linking can find them. A refused id makes the result false, but the
    // remaining objects are still added.
    if (m_parentModel != nullptr)
    {
        Runtime::IDynamicObjectsDictionary& parentObjects = m_parentModel->GetObjectsDictionary();
        ForEachObject(m_model->GetObjectsDictionary(), [&](const char* id, Runtime::IDynamicObject* object) {
            result = parentObjects.AddObject(id, object, false) && result;
        });
    }
    Announce("Pre-Linking objects (managing dynamic collections)...");
    result = RunQueue(m_preLinkQueue) && result;

    // Skipped in one case, an item built with scripts on. An item with scripts off does come here,
    // but keeps its prototypes and runs none of the script steps.
    if (m_parentModel == nullptr || m_scriptsOff)
        result = BuildCollections() && result;
    if (!m_scriptsOff)
        result = BuildObjectsAndScripts() && result;

    Announce("Setting up collections count...");
    // Runs just when each phase so far has succeeded, and before linking. Commands may add more to
    // the queue, hence the index here too.
    if (!m_scriptsOff && result)
    {
        for (std::size_t i = 0; i < m_collectionCountQueue.size(); ++i)
            m_collectionCountQueue[i]->Execute();
    }
    // Emptied also when the commands were skipped, so they cannot run in a later build.
    m_collectionCountQueue.clear();

    Announce("Linking objects...");
    result = RunQueue(m_linkQueue) && result;
    Announce("Executing Post Build Commands");
    result = RunQueue(m_postBuildQueue) && result;
    Announce("Cleaning...");
    ClearBuildState();

    // The state is loaded once the objects are linked and before the model is enabled, so it
    // starts with the restored values.
    if (m_savedState != nullptr && !m_scriptsOff)
        m_model->LoadState(*m_savedState);
    // StartModel paused the model. If this condition does not hold it stays paused, and enabling
    // it is left to others.
    if (m_enableAfterBuild && !m_scriptsOff)
        m_model->SetEnabled(true);
    return result;
}

// Takes the factory over in each case. With nothing pending it is destroyed on return; otherwise
// the collection gets it and the pending pointer, passed by reference, is reset so that a later
// factory cannot replace it. Returns true either way, so the reading goes on.
bool CSkinModelFactory::TakeItemFactory(CSkinCollectionBase*& pending, ISkinCollectionItemFactory* factory)
{
    std::unique_ptr<ISkinCollectionItemFactory> owned(factory);
    if (pending != nullptr)
    {
        pending->SetItemFactory(owned.release());
        pending = nullptr;
    }
    return true;
}

// Gives the pending collection a factory ahead of its end tag. The end tag then finds nothing
// pending, and a factory it makes from recorded markup is destroyed.
bool CSkinModelFactory::SetPendingCollectionItemFactory(ISkinCollectionItemFactory* factory)
{
    return TakeItemFactory(m_pendingCollection, factory);
}

bool CSkinModelFactory::SetPendingForEachItemFactory(ISkinCollectionItemFactory* factory)
{
    return TakeItemFactory(m_pendingForEach, factory);
}

// Turns the markup recorded since the start tag into the collection's item factory. The context is
// cloned here because the parser moves on, while items may be built later. If nothing was
// recorded, the pending collection is left as it is.
bool CSkinModelFactory::EndRecordedCollection(CSkinCollectionBase*& pending)
{
    IParsedTemplate* recorded = m_parser->TakeRecordedContent(nullptr);
    if (recorded == nullptr)
        return true;
    auto* builder = new CModelItemBuilder(recorded, m_parser->CloneContext(m_itemContextFlags));
    // Hands on the application's actions, so item markup can use the same custom types as the
    // document around it.
    RegisterCustomActionFactories(*builder);
    return TakeItemFactory(pending, new CSkinModelCollectionItemFactory(GetModelInUse(), builder));
}

bool CSkinModelFactory::EndCollection()
{
    return EndRecordedCollection(m_pendingCollection);
}

bool CSkinModelFactory::EndForEach()
{
    return EndRecordedCollection(m_pendingForEach);
}

bool CSkinModelFactory::StartModel(const Containers::IConstNamedAttributes& attributes)
{
    // Everything built from here on stays paused until the build enables the model.
    m_model->SetEnabled(false);
    // -1 stands for "not given". With refresh_time_ms at 50 and meter_refresh_time at 200, the
    // object "meter" gets 200 and the others that have a refresh time get 50; with neither
    // attribute they keep their own. This runs at the start tag, so it reaches the objects already
    // in the dictionary and not those the document is about to create.
    const int refresh = attributes.GetIntValue("refresh_time_ms", -1);
    ForEachObject(m_model->GetObjectsDictionary(), [&](const char* id, Runtime::IDynamicObject* object) {
        // GetObject is asked for one interface by its GUID, and the cast must name that same
        // interface.
        auto* refreshTime =
            object != nullptr
                ? static_cast<Core::IRefreshTime*>(object->GetObject(Runtime::GUIDs::TypeGUID::IRefreshTime))
                : nullptr;
        if (refreshTime == nullptr)
            return;
        const std::string name = std::string(id) + "_refresh_time";
        const int own = attributes.GetIntValue(name.c_str(), -1);
        if (own != -1)
            refreshTime->SetRefreshTime(own);
        else if (refresh != -1)
            refreshTime->SetRefreshTime(refresh);
    });
    const char* id = attributes.GetAttribute("id");
    if (id != nullptr)
        m_model->SetName(id);
    // An item's model lives and captures through its parent.
    if (m_parentModel != nullptr)
        return true;
    // Added after the refresh loop, so refresh attributes do not apply to these objects.
    bool result = AddAliveParam();
    if (m_guiCapture != nullptr)
        result = AddGUICaptureObjects(*m_guiCapture) && result;
    return result;
}

// True if the id is required and not taken yet. An object put there beforehand wins over the
// built-in one, and no duplicate is added.
bool CSkinModelFactory::IsWanted(const char* id)
{
    ISkinModelExposure* required = GetRequiredIds();
    return (required == nullptr || required->IsExposed(id)) && m_model->GetObjectsDictionary().GetObject(id) == nullptr;
}

// Offers the model's enabled state as the boolean parameter "alive", which reads and writes it
// directly.
bool CSkinModelFactory::AddAliveParam()
{
    // The enabled state seen through plain members, as the value wrapper binds them.
    struct SEnabledState
    {
        Core::IEnable& model;
        bool IsEnabled() const { return model.IsEnabled(); }
        void SetEnabled(bool enabled) { model.SetEnabled(enabled); }
    };
    using AliveParam = DataModel::TCaptureValueWrapper<SEnabledState, DataModel::Objects::IConstParamInfo,
                                                       DataModel::Objects::CParamInfo, bool, bool>;
    // A sub-skin's host may have put its own "alive" here before the build.
    if (!IsWanted("alive"))
        return true;
    // Allocated on the heap because the parameter keeps the pointer after this function returns.
    // The adapter lets the model own a plain struct and destroy it along with its other objects.
    auto* state = new SEnabledState{*m_model};
    m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<SEnabledState>(state));
    // Tied to the model's own event, so listeners also hear of changes that were not made through
    // this parameter.
    auto* alive = new AliveParam(state, &SEnabledState::IsEnabled, &SEnabledState::SetEnabled,
                                 &m_model->GetEnabledChangedEvent());
    DataModel::Objects::CParamInfo& info = alive->GetEditableInfo();
    info = DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 1.0);
    info.SetValueToText(new DataModel::Objects::CEnumToText("asleep;alive"), true);
    return m_model->AddObject("alive", static_cast<ICaptureParam*>(alive), GetRequiredIds(), 1);
}

// The two actions and the parameter keep the address of the capture, which the model does not own,
// so it must outlive them.
bool CSkinModelFactory::AddGUICaptureObjects(Core::ICapture& capture)
{
    using CapturingParam =
        DataModel::TConstCaptureValueWrapper<Core::IConstCapture, DataModel::Objects::IConstParamInfo,
                                             DataModel::Objects::CParamInfo, bool>;
    struct SCaptureAction
    {
        const char* id;
        void (Core::ICapture::*method)();
    };
    static const SCaptureAction kActions[] = {
        {"gui.BeginCapture", &Core::ICapture::BeginCapture},
        {"gui.EndCapture", &Core::ICapture::EndCapture},
    };
    bool result = true;
    for (const SCaptureAction& entry : kActions)
    {
        // The three ids are tested one by one: a document that refers to "gui.capturing" alone
        // gets just the parameter.
        if (!IsWanted(entry.id))
            continue;
        auto* action =
            new DataModel::Objects::CAction(new Core::TCommand<Core::ICapture>(&capture, entry.method), true);
        result = m_model->AddObject(entry.id, static_cast<const DataModel::Objects::IConstAction*>(action),
                                    GetRequiredIds(), 1) &&
                 result;
    }
    if (!IsWanted("gui.capturing"))
        return result;
    // One notification per begin and per end of the capture.
    auto* mux = new CoreUtilities::CEventProviderMux(capture.GetBeginCaptureEvent(), capture.GetEndCaptureEvent());
    // The parameter uses the combined event for as long as it exists, so the model is made the
    // owner.
    m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<CoreUtilities::CEventProviderMux>(mux));
    auto* capturing = new CapturingParam(&capture, &Core::IConstCapture::IsCaptured, mux);
    DataModel::Objects::CParamInfo& info = capturing->GetEditableInfo();
    info = DataModel::Objects::CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0);
    info.SetName("User Capture");
    info.SetComment("Reflects the state of GUI user capture");
    // The object is added before the earlier result is looked at, so a failed action does not keep
    // the parameter out.
    return m_model->AddObject("gui.capturing", static_cast<const IConstCaptureParam*>(capturing), GetRequiredIds(),
                              1) &&
           result;
}

// Stands in for the MODEL start tag, which markup recorded inside a collection does not have; the
// empty attributes mean no name and no refresh times. With scriptsOff, CompileScript gives null,
// the script and count phases are skipped, and the item is neither given its saved state nor
// enabled.
bool CSkinModelFactory::StartItemModel(bool scriptsOff)
{
    m_scriptsOff = scriptsOff;
    return StartModel(Containers::CNamedAttributes());
}

// Takes just the name. Pausing the model and adding the built-in objects wait for StartModel in
// the main pass, when the required ids are known.
bool CSkinModelFactory::PreParseModelElement(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    if (id != nullptr)
        m_model->SetName(id);
    return true;
}

// Applies one table row: the ends, the listed attributes, the formula, then the element's own id.
// Ends that cannot be read add nothing and do not fail the pass; the result depends on the formula
// alone.
bool CSkinModelFactory::PreParseByRule(const PreParseRule& rule, const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    std::string first;
    std::string second;
    switch (rule.ends)
    {
    case Ends::None: break;
    case Ends::Link:
        if (ReadLinkEnds(attributes, first, second))
        {
            AddRequiredId(first.c_str());
            AddRequiredId(second.c_str());
        }
        break;
    // Differs from a plain link in the AddIdList calls, since one end may name several ids.
    case Ends::MultiLink:
        if (ReadLinkEnds(attributes, first, second))
        {
            AddIdList(first.c_str());
            AddIdList(second.c_str());
        }
        break;
    case Ends::Connection:
        if (ReadConnectionEnds(attributes, first, second))
        {
            AddRequiredId(first.c_str());
            AddRequiredId(second.c_str());
        }
        break;
    }
    for (const char* single : rule.singles)
    {
        if (single != nullptr)
            AddRequiredIdFromAttribute(attributes, single);
    }
    for (const char* list : rule.lists)
    {
        if (list != nullptr)
            AddIdList(attributes.GetAttribute(list));
    }

    const char* id = attributes.GetAttribute("id");
    switch (rule.formula)
    {
    case Formula::None: break;
    case Formula::Constant:
        // Without an id the formula is not built in this pass.
        if (!IsEmptyText(id))
        {
            const char* text = attributes.GetAttribute("formula");
            // The references are taken from the built function first, because Keep then moves it
            // away. It is stored under its text so that the main pass can take it rather than
            // parse the formula again.
            std::unique_ptr<CBuiltFormulas::Constant> function(CreateParametrizedConstantFromFormula(text));
            result = AddFormulaReferences(id, function.get());
            m_builtFormulas.Keep(text, std::move(function));
        }
        break;
    case Formula::Curve:
        if (!IsEmptyText(id))
        {
            const char* text = attributes.GetAttribute("formula");
            // The variable is part of the key because it changes the meaning of the text: in "x*a"
            // with the variable x, "a" is a reference to an object, while with the variable a it
            // is "x".
            const char* variable = ReadVariableName(attributes, "variable", "x");
            std::unique_ptr<CBuiltFormulas::Curve> function(CreateParametrizedFunctionFromFormula(text, variable));
            result = AddFormulaReferences(id, function.get());
            m_builtFormulas.Keep(text, variable, std::move(function));
        }
        break;
    case Formula::Surface:
        if (!IsEmptyText(id))
        {
            const char* text = attributes.GetAttribute("formula");
            // Both names belong to the key for the same reason, and they default to x and y.
            const char* xVariable = ReadVariableName(attributes, "x_variable", "x");
            const char* yVariable = ReadVariableName(attributes, "y_variable", "y");
            std::unique_ptr<CBuiltFormulas::Surface> function(
                CreateParametrizedBinaryFunctionFromFormula(text, xVariable, yVariable));
            result = AddFormulaReferences(id, function.get());
            m_builtFormulas.Keep(text, xVariable, yVariable, std::move(function));
        }
        break;
    case Formula::Condition:
        // A trigger may lack an id, so the element name is passed where the other cases pass the
        // id.
        if (const char* condition = attributes.GetAttribute("condition_formula"))
        {
            std::unique_ptr<CBuiltFormulas::Constant> function(CreateParametrizedConstantFromFormula(condition));
            result = AddFormulaReferences("ACTION_TRIGGER", function.get());
            m_builtFormulas.Keep(condition, std::move(function));
        }
        break;
    }
    // Such an object is used from outside the document, so no link may mention it, and it would
    // otherwise be taken for unneeded. A PARAM with id "gain" and exposed "1" makes "gain"
    // required.
    if (rule.marked && !IsEmptyText(id) &&
        (IsTrueText(attributes.GetAttribute("persistent")) || IsTrueText(attributes.GetAttribute("exposed"))))
        AddRequiredId(id);
    return result;
}

// An arg_url without quotes is taken as the id of an object that supplies the address, so that
// object has to be built. Quoted text is a literal and refers to nothing.
bool CSkinModelFactory::PreParseFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* function = attributes.GetAttribute("function");
    const char* url = attributes.GetAttribute("arg_url");
    if (function != nullptr && std::strcmp(function, "OpenUrl") == 0 && url != nullptr && !IsQuotedText(url))
        AddRequiredId(url);
    return true;
}

// Which attributes of an action hold ids depends on its type, so the registered action type is
// asked. "Script" is handled here, before the lookup, and lists its ids in "requires".
bool CSkinModelFactory::PreParseAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* type = attributes.GetAttribute("type");
    bool result = true;
    if (type != nullptr && std::strcmp(type, "Script") == 0)
    {
        AddIdList(attributes.GetAttribute("requires"));
    }
    else
    {
        CCustomActionType* actionType = FindActionType(type);
        // A missing type ends up here too, with an empty name in the message. Returning false
        // reports the failure to the parser, and the action's own id is not added.
        if (actionType == nullptr)
        {
            const std::string message = std::string(type != nullptr ? type : "") + ": unkown action type";
            LogMessage(kError, message.c_str());
            return false;
        }
        result = actionType->PreParseCustomAction(attributes);
    }
    const char* id = attributes.GetAttribute("id");
    if (!IsEmptyText(id) &&
        (IsTrueText(attributes.GetAttribute("persistent")) || IsTrueText(attributes.GetAttribute("exposed"))))
        AddRequiredId(id);
    return result;
}

bool CSkinModelFactory::PreParseCollectionStart(const Containers::IConstNamedAttributes& attributes)
{
    // The parser hands the copy back with the recording at the end tag; the
    // factory keeps it meanwhile, for a document that ends before that.
    m_recordingOwners.push_back(std::make_unique<Containers::CNamedAttributes>(attributes));
    // The pointer handed to the parser stays valid when nested collections make the vector grow,
    // because the vector holds owning pointers and not the attributes themselves. It also serves
    // as the key by which ReplayRecording finds the copy.
    m_parser->StartRecording(m_recordingOwners.back().get());
    const char* id = attributes.GetAttribute("id");
    // A collection with id "items" marks "items.count" as required, not "items" itself.
    if (!IsEmptyText(id) &&
        (IsTrueText(attributes.GetAttribute("persistent")) || IsTrueText(attributes.GetAttribute("exposed"))))
        AddRequiredId((std::string(id) + ".count").c_str());
    return true;
}

bool CSkinModelFactory::PreParseCollectionEnd()
{
    return ReplayRecording(false);
}

bool CSkinModelFactory::PreParseForEachEnd()
{
    return ReplayRecording(true);
}

// Runs the recorded item markup once through the pre-parse handlers, with placeholder variables,
// so that ids used inside items become required as well. The number of items is not needed for
// this.
bool CSkinModelFactory::ReplayRecording(bool forEach)
{
    Containers::CNamedAttributes* owner = nullptr;
    const std::unique_ptr<IParsedTemplate> recorded(m_parser->TakeRecordedContent(&owner));
    std::unique_ptr<Containers::CNamedAttributes> attributes;
    // Finds the copy by address and moves it out of the list, so it lives until this function
    // returns and is then freed.
    for (auto it = m_recordingOwners.begin(); it != m_recordingOwners.end(); ++it)
    {
        if (it->get() == owner)
        {
            attributes = std::move(*it);
            m_recordingOwners.erase(it);
            break;
        }
    }
    if (recorded == nullptr || attributes == nullptr)
        return true;
    // With id "list" and item_name "row", the markup sees row_id as "list[]" and row_index as "0".
    // Without item_name the variables are item_id and item_index.
    const char* itemName = attributes->GetAttribute("item_name");
    const std::string idVariable = itemName != nullptr ? std::string(itemName) + "_id" : "item_id";
    const std::string indexVariable = itemName != nullptr ? std::string(itemName) + "_index" : "item_index";
    const char* id = attributes->GetAttribute("id");
    Containers::CNamedAttributes variables;
    variables.SetAttribute(idVariable.c_str(), (std::string(id != nullptr ? id : "") + "[]").c_str());
    variables.SetAttribute(indexVariable.c_str(), "0");
    // A FOREACH may run over several collections, and each gets an id variable of its own:
    // collection_id "a;b" with item_name "row" sets a_row_id to "a[]" and b_row_id to "b[]".
    if (forEach)
    {
        const std::string sources =
            attributes->GetAttribute("collection_id") != nullptr ? attributes->GetAttribute("collection_id") : "";
        std::size_t start = 0;
        // For "a;b" the first turn cuts from 0 to 1 and the second from 2 to 3, since a missing
        // ';' is replaced by the length; start is then 4, past the length of 3, and the loop ends.
        // An empty list makes no turn.
        while (start <= sources.size() && !sources.empty())
        {
            const std::size_t end = std::min(sources.find(';', start), sources.size());
            const std::string source = sources.substr(start, end - start);
            variables.SetAttribute((source + "_" + idVariable).c_str(), (source + "[]").c_str());
            start = end + 1;
        }
    }
    // The replay only records ids; what the replayed handlers report stays in
    // the log, and the pass goes on.
    const std::unique_ptr<IParsedTemplateInstance> instance(recorded->Instantiate(variables, m_parser));
    // The replay goes through the same parser, so nested collections reach the same handlers. The
    // instance is declared after the recording and therefore destroyed before it.
    if (instance != nullptr)
        instance->Run();
    return true;
}

} // namespace Orvex::AppEngine
