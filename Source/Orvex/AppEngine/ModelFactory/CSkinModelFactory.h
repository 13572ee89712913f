#pragma once

#include "Orvex/AppEngine/CModelAttributeReaders.h"
#include "Orvex/AppEngine/CSaxRecording.h"
#include "Orvex/AppEngine/ModelFactory/CBuiltFormulas.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvex::Core
{
class ICommand;
class ICapture;
class IRefreshTime;
} // namespace Orvex::Core

namespace Orvex::DataModel
{
class IReverse;
}

namespace Orvex::DataModel::Objects
{
class CParamDataToText;
class CParamInfo;
class IParamInfo;
} // namespace Orvex::DataModel::Objects

namespace Orvex::AppEngine
{

class CCustomActionType;
class CModelState;
class CSkinCollectionBase;
class CSkinParser;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class IConstAppObjectsDictionary;
class ISkinCollectionItemFactory;
class ISkinModel;

// Turns the model part of a markup document into the objects of one skin
// model: it registers its element handlers with the parser, lets the parser
// read the file (optionally twice: a pre-parse that only records which ids
// anything refers to, then the main pass that creates only those; the XML
// reader scans the file once, in the pre-parse, and the main pass replays
// what it delivered), and at the end of MODEL runs the build phases that
// resolve everything queued by id.
// One factory serves one model; used on the thread that reads the document.
// Parser, model and parent model are not owned and must outlive the factory.
class CSkinModelFactory : public virtual ICustomAppModel, public CModelAttributeReaders, public IModelBuildContext
{
public:
    CSkinModelFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinModel* model, ISkinModel* parentModel);
    ~CSkinModelFactory() override;

    CSkinModelFactory(const CSkinModelFactory&) = delete;
    CSkinModelFactory& operator=(const CSkinModelFactory&) = delete;

    // Makes the parser of every document that a reading reads on its own in
    // the process: worker model files and collection items (the caller owns
    // it); null, the default, makes a plain CSkinParser. A process that
    // confines where documents may be read confines those this way. Set it
    // before any document is read.
    using ParserMaker = CSkinParser* (*)(Core::IMessageLog* log);
    static void SetParserMaker(ParserMaker maker);
    static std::unique_ptr<CSkinParser> MakeParser(Core::IMessageLog* log);

    // Returns the previous factory of the model in use.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory);

    bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) override;
    void SetConstant(const char* name, const char* value) override;
    bool AddModelActionFactory(const char* name, ICustomActionFactory* factory, bool owned);
    bool RemoveCustomActionFactory(const char* name);
    // Every application action type of this factory into the target, not owned.
    void RegisterCustomActionFactories(ICustomAppModel& target) const;

    void SetModel(ISkinModel* parentModel);
    // With usePreParse the pre-parse runs first unless it already succeeded;
    // without it every id is required.
    bool ParseModel(const char* path, bool usePreParse);
    bool PreParseModel(const char* path);
    void RegisterHandlers();
    void RegisterPreParseHandlers();
    void DefineConstants();
    // Forgets everything queued for a build that will not happen; the queued
    // commands are destroyed without running.
    void ClearBuildState();

    // Owned; run in the phase "Executing Post Build Commands".
    void AddPostBuildCommand(Core::TIReturnCommand<bool>* command);
    // Owned; run in the phase "Pre-Linking objects (managing dynamic collections)...".
    void AddPreLinkCommand(Core::TIReturnCommand<bool>* command);
    // Owned; run in "Setting up collections count..." when nothing failed before.
    void AddCollectionCountCommand(Core::ICommand* command);
    // Not owned (the model owns it): pre-compiled at the build.
    void AddCollection(CSkinCollectionBase* collection);
    void SetPendingCollection(CSkinCollectionBase* collection);
    void SetPendingForEach(CSkinCollectionBase* collection);

    bool BuildModel();
    // The MODEL start of a collection item's model, which has no element of its own.
    bool StartItemModel(bool scriptsOff);
    // The model root of a document whose root element is not MODEL (a
    // skin): its name, refresh times and skin-wide objects from the root's
    // attributes.
    bool SetupRootElement(const Containers::IConstNamedAttributes& attributes) { return StartModel(attributes); }
    bool EndCollection();
    bool EndForEach();
    bool SetPendingCollectionItemFactory(ISkinCollectionItemFactory* factory);
    bool SetPendingForEachItemFactory(ISkinCollectionItemFactory* factory);
    int GetItemContextFlags() const { return m_itemContextFlags; }

    IAppScriptEngine* GetScriptEngine();
    IAppScriptEngine* GetScriptEngineIfCreated();
    void SetEnableAfterBuild(bool enable) { m_enableAfterBuild = enable; }
    void SetScriptsOff(bool off) { m_scriptsOff = off; }
    // Not owned; set by the skin UI side before parsing, null in a model without GUI.
    void SetGUICapture(Core::ICapture* capture) { m_guiCapture = capture; }
    bool IsPreParsed() const { return m_preParsed; }
    // Not owned; applied to the model at the end of a build (not with scripts off).
    void SetSavedState(CModelState* state) { m_savedState = state; }
    const Containers::CNamedAttributes& GetConstants() const { return m_constants; }

    // IModelBuildContext
    ISkinModel& GetModel() override { return *m_model; }
    Core::IMessageLog* GetMessageLog() override { return m_log; }
    Runtime::IDynamicObject* FindObject(const char* id) override;
    void AddRequiredId(const char* id) override;
    ISkinModelExposure* GetObjectFilter() override { return GetRequiredIds(); }
    void AddConnectCommand(Core::TIReturnCommand<bool>* command) override;
    bool SetupEnable(const Containers::IConstNamedAttributes& attributes, Core::IEnable& object) override;
    void SetupObjectInfo(const Containers::IConstNamedAttributes& attributes, DataModel::IObjectInfo& info,
                         const char* prefix) override;
    using CModelAttributeReaders::SetupObjectInfo;

    // The readers that the element handlers share. Each reads its attributes
    // after the prefix (null is empty) and, for an element with an "id",
    // registers the derived sub-objects the required-ids set asks for under
    // "<id>.<prefix><name>". False when a setup or a registration failed.
    //
    // "enabled" (enabled unless "false" or "0"); exposes <id>.<prefix>enabled.
    bool SetupEnable(Core::IEnable& object, const Containers::IConstNamedAttributes& attributes, const char* prefix);
    // "reverse" (reversed only for "true" or "1"); exposes <id>.<prefix>reverse.
    bool SetupReverse(DataModel::IReverse& object, const Containers::IConstNamedAttributes& attributes,
                      const char* prefix);
    // The integer attribute name (null: "refresh_time_ms"), keeping the
    // present time when missing; exposes <id>.<name> in milliseconds.
    bool SetupRefreshTime(Core::IRefreshTime& object, const Containers::IConstNamedAttributes& attributes,
                          const char* name);
    // Type, range, unit, the object attributes, the enumeration names and the
    // text format; exposes <id>.<prefix>enum_values, <id>.<prefix>value_format
    // and makes the converter follow <id>.<prefix>min when any is required.
    // What it registers then refers to the info until the model disconnects
    // it, so the info's owner must be handed to the model too.
    bool SetupParamInfo(DataModel::Objects::IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                        const char* prefix);
    // The object attributes after "<name>.", then "<name>.max", ".min", ".default".
    bool SetupSubParamInfo(DataModel::Objects::IParamInfo& info, const Containers::IConstNamedAttributes& attributes,
                           const char* name);
    // The object attributes after "<name>.".
    bool SetupSubObjectInfo(DataModel::IObjectInfo& info, const Containers::IConstNamedAttributes& attributes,
                            const char* name);
    // "content" as the text template, then the number format attributes.
    bool SetupStringFormat(DataModel::Objects::CParamDataToText& formatter,
                           const Containers::IConstNamedAttributes& attributes, const char* prefix);

    // One row of the pre-parse table: the attributes that name required ids.
    struct PreParseRule;

private:
    using CommandQueue = std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>>;
    using ActionTable = std::unordered_map<std::string, std::unique_ptr<CCustomActionType>>;

    ISkinModel& GetModelInUse() { return m_parentModel != nullptr ? *m_parentModel : *m_model; }
    void LogMessage(int type, const char* text);
    void Announce(const char* text);
    bool RunQueue(CommandQueue& queue);
    bool AddActionType(ActionTable& table, const char* name, ICustomActionFactory* factory, bool owned);
    CCustomActionType* FindActionType(const char* name);
    void PrepareReading(bool preParse);
    bool BuildCollections();
    bool BuildObjectsAndScripts();
    bool TakeItemFactory(CSkinCollectionBase*& pending, ISkinCollectionItemFactory* factory);
    bool EndRecordedCollection(CSkinCollectionBase*& pending);

    // Main pass
    bool StartModel(const Containers::IConstNamedAttributes& attributes);
    // Required and not yet in the model's dictionary.
    bool IsWanted(const char* id);
    bool AddAliveParam();
    bool AddGUICaptureObjects(Core::ICapture& capture);
    // Steps every element handler shares.
    // "Cannot create <kind>, <problem>" as an error.
    void LogCannotCreate(const char* kind, const char* problem);
    // The "id" of an element that needs one; null when it is missing or
    // empty, after logging "Cannot create <kind>, id field is empty." (kind
    // null: nothing).
    const char* ReadElementId(const Containers::IConstNamedAttributes& attributes, const char* kind);
    bool IsRequiredId(const char* id);
    // Where queued commands look their ids up: the model in use's objects.
    // The cross-cast is made once per model in use and reading.
    IConstAppObjectsDictionary* GetLookupDictionary();
    // The parameter of an on/off state of an element's object (its
    // <id>.enabled, .reverse, .mode ...): described, then registered, owned.
    bool AddSwitchParam(const std::string& id, DataModel::ICaptureParam* param, DataModel::Objects::CParamInfo& info,
                        const Containers::IConstNamedAttributes& attributes, const std::string& name, const char* texts,
                        bool state);
    // A script text compiled as a command of the model's script engine, "this"
    // standing for the id; null in the scripts-off mode or without an engine.
    Core::ICommand* CompileScript(const char* text, const char* id);

    // The element handlers of the main pass, one file per family
    // (CSkinModelFactory<Family>.cpp); each family declares its handlers in
    // its own block below.
    void RegisterValueHandlers();
    void RegisterCurveHandlers();
    void RegisterFormulaHandlers();
    void RegisterLinkHandlers();
    void RegisterActionHandlers();
    void RegisterGroupHandlers();
    void RegisterScriptHandlers();

    // Values: PARAM, STRING, PROPERTY, PARAM_ANIMATOR, PERSISTENT_*, EXPOSED_OBJECTS
    bool StartParam(const Containers::IConstNamedAttributes& attributes);
    bool StartString(const Containers::IConstNamedAttributes& attributes);
    bool StartProperty(const Containers::IConstNamedAttributes& attributes);
    bool StartParamAnimator(const Containers::IConstNamedAttributes& attributes);
    bool StartPersistentObjects(const Containers::IConstNamedAttributes& attributes);
    bool StartExposedObjects(const Containers::IConstNamedAttributes& attributes);

    // Curves and surfaces
    bool StartCurve(const Containers::IConstNamedAttributes& attributes);
    bool StartSurface(const Containers::IConstNamedAttributes& attributes);
    bool StartCurveValueParam(const Containers::IConstNamedAttributes& attributes);
    bool StartSurfaceValueParam(const Containers::IConstNamedAttributes& attributes);
    bool StartCurveFromParamOverTime(const Containers::IConstNamedAttributes& attributes);
    bool StartSurfaceFromCurveOverTime(const Containers::IConstNamedAttributes& attributes);
    // CURVE and SURFACE: describe sets the axes and the level of the new
    // object up (false: failed).
    template <typename TObject, typename TDescribe>
    bool StartPlainFunction(const Containers::IConstNamedAttributes& attributes, const char* kind, TDescribe describe);
    // CURVE_VALUE_PARAM and SURFACE_VALUE_PARAM: queue queues the sources in
    // order and gives false at the first one missing.
    template <typename TParam, typename TQueue>
    bool StartValueParam(const Containers::IConstNamedAttributes& attributes, const char* kind, TQueue queue);
    // The two histories recorded over time (TObject: the data model's class).
    template <typename TObject>
    bool StartObjectOverTime(const Containers::IConstNamedAttributes& attributes, bool reportsEmptyId);

    // Formulas
    bool StartFormulaParam(const Containers::IConstNamedAttributes& attributes);
    bool StartFormulaCurve(const Containers::IConstNamedAttributes& attributes);
    bool StartFormulaSurface(const Containers::IConstNamedAttributes& attributes);
    // The steps the three share: kind names the object in messages, build
    // turns the formula text into a parametrized function (null: invalid),
    // describe sets the new object's description up (false: failed).
    template <typename TFormula, typename IConstObject, typename TBuild, typename TDescribe>
    bool StartFormulaObject(const Containers::IConstNamedAttributes& attributes, const char* kind, TBuild build,
                            TDescribe describe);
    // A formula's variable named by the attribute, else defaultName; both
    // passes read formulas with the same variables.
    static const char* ReadVariableName(const Containers::IConstNamedAttributes& attributes, const char* name,
                                        const char* defaultName);

    // Links and connections
    bool StartParamLink(const Containers::IConstNamedAttributes& attributes);
    bool StartCurveLink(const Containers::IConstNamedAttributes& attributes);
    bool StartSurfaceLink(const Containers::IConstNamedAttributes& attributes);
    bool StartStringLink(const Containers::IConstNamedAttributes& attributes);
    bool StartPropertyLink(const Containers::IConstNamedAttributes& attributes);
    bool StartParamToStringLink(const Containers::IConstNamedAttributes& attributes);
    bool StartParamAnimatedLink(const Containers::IConstNamedAttributes& attributes);
    bool StartParamConnection(const Containers::IConstNamedAttributes& attributes);
    bool StartParamMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool StartCurveMultiLink(const Containers::IConstNamedAttributes& attributes);
    bool StartStringMultiLink(const Containers::IConstNamedAttributes& attributes);
    // Both ends read (nothing made when one is missing), the new link handed
    // to the model as pausable and owned, one connect command per end, the
    // trigger and capture flags; null when an end is missing.
    template <typename TLink, typename... TArgs>
    TLink* CreateOneToOneLink(const Containers::IConstNamedAttributes& attributes, TArgs&... arguments);
    // A link that copies its source's value: the ends, then only "enabled".
    template <typename TLink>
    bool StartCopyLink(const Containers::IConstNamedAttributes& attributes);
    // "formula" of "variable" as the transfer function, else "response_curve".
    template <typename TLink>
    bool SetupLinkFunction(const Containers::IConstNamedAttributes& attributes, TLink& link);
    // <id>.mode when required: the link's relative mode as "normal;diff".
    template <typename TLink>
    bool AddLinkModeParam(const Containers::IConstNamedAttributes& attributes, TLink& link);
    // The many-to-many steps of every multi-link: the link made and handed to
    // the model as pausable, then its ends queued and "enabled" applied.
    template <typename TLink>
    bool StartMultiLink(const Containers::IConstNamedAttributes& attributes, TLink*& link);

    // Actions, triggers and timers
    bool StartAction(const Containers::IConstNamedAttributes& attributes);
    bool StartScriptAction(const Containers::IConstNamedAttributes& attributes);
    bool StartFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    bool StartActionTrigger(const Containers::IConstNamedAttributes& attributes);
    bool StartTimer(const Containers::IConstNamedAttributes& attributes);

    // Groups, selectors and collections
    // What tells the two selector elements apart: their candidate list and messages.
    struct SSelectorElement;
    bool StartGroup(const Containers::IConstNamedAttributes& attributes);
    bool CreatePropertySelector(const Containers::IConstNamedAttributes& attributes);
    bool CreateStringSelector(const Containers::IConstNamedAttributes& attributes);
    template <typename ICandidate, typename CInfo>
    bool CreateSelector(const Containers::IConstNamedAttributes& attributes, const SSelectorElement& element);
    bool StartCollection(const Containers::IConstNamedAttributes& attributes);
    bool StartForEach(const Containers::IConstNamedAttributes& attributes);

    // Scripts and worker models
public:
    // How deep worker models may nest (a worker declared by a worker's file
    // counts one level more): a file that declares itself as its own worker
    // stops here instead of taking a thread per level.
    static constexpr int kMaxWorkerNesting = 8;
    // How many worker models one top-level worker may bring in below it: a
    // file that declares itself twice would otherwise build 2^8 models.
    static constexpr int kMaxNestedWorkers = 32;

private:
    bool StartScript(const Containers::IConstNamedAttributes& attributes);
    bool StartScriptObjectClass(const Containers::IConstNamedAttributes& attributes);
    bool StartWorkerModel(const Containers::IConstNamedAttributes& attributes);
    // "<path>#<n>", n counting the sections made from the path since the
    // last build.
    std::string NextScriptSectionName(const char* path);
    // Each model of the list into the worker through thread proxies, in
    // order while all succeed; false at the first that names no model.
    bool ImportModels(const char* ids, ISkinModel& worker);

    // Pre-parse pass
    bool PreParseModelElement(const Containers::IConstNamedAttributes& attributes);
    bool PreParseByRule(const PreParseRule& rule, const Containers::IConstNamedAttributes& attributes);
    bool PreParseFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseAction(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCollectionStart(const Containers::IConstNamedAttributes& attributes);
    bool PreParseCollectionEnd();
    bool PreParseForEachEnd();
    bool ReplayRecording(bool forEach);

    Core::IMessageLog* m_log;
    CSkinParser* m_parser;
    ISkinModel* m_model;
    ISkinModel* m_parentModel = nullptr;
    CommandQueue m_preLinkQueue;
    std::vector<CSkinCollectionBase*> m_collections;
    std::vector<std::unique_ptr<Core::ICommand>> m_collectionCountQueue;
    CommandQueue m_linkQueue;
    CommandQueue m_postBuildQueue;
    bool m_preParsed = false;
    // What the XML reader delivered in the pre-parse: the main pass of the
    // same reading takes it from there instead of scanning the file again.
    CSaxRecording m_readerEvents;
    // What the pre-parse built of the formulas, for the main pass.
    CBuiltFormulas m_builtFormulas;
    CSkinCollectionBase* m_pendingForEach = nullptr;
    CSkinCollectionBase* m_pendingCollection = nullptr;
    int m_itemContextFlags = 0;
    Containers::CNamedAttributes m_constants;
    std::map<std::string, int> m_scriptSources;
    // The start-tag attributes of the collections being recorded in a pre-parse.
    std::vector<std::unique_ptr<Containers::CNamedAttributes>> m_recordingOwners;
    ActionTable m_applicationActions;
    // The application's type names in registration order, the order they
    // are handed on in.
    std::vector<std::string> m_applicationActionNames;
    ActionTable m_modelActions;
    bool m_enableAfterBuild = true;
    bool m_scriptsOff = false;
    CModelState* m_savedState = nullptr;
    Core::ICapture* m_guiCapture = nullptr;
    // GetLookupDictionary's answer and the model it was found for.
    IConstAppObjectsDictionary* m_lookupDictionary = nullptr;
    const ISkinModel* m_lookupModel = nullptr;
};

} // namespace Orvex::AppEngine
