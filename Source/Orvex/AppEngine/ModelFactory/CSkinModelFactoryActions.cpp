/*
 * Builds the actions, action triggers and timers of a skin model from their start tags during the
 * main pass. The handlers read the attributes, make the object and hand it to the model at once.
 * What an object needs by id is queued as a connect command and resolved in the link phase, so an
 * element may name one that comes later in the document. A trigger ties the rest together: it
 * listens to an event, such as a timer's, and runs an action found by id or a script of its own,
 * subject to an optional condition formula.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/ModelFactory/ModelFactoryText.h"
#include "Orvex/AppEngine/CActionTrigger.h"
#include "Orvex/AppEngine/CAppEngineTimer.h"
#include "Orvex/AppEngine/COpenUrlFunctionWrapperCommand.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionType.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/TConnectByRefCommand.h"
#include "Orvex/AppEngine/TConnectByRefWithNameCommand.h"
#include "Orvex/AppEngine/TConnectCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Math/TParametrizedCaptureObject.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CAction;
using DataModel::Objects::IConstAction;
using ConditionParam =
    DataModel::Objects::TParametrizedCaptureObject<Math::IConstant, DataModel::Objects::CConstantToCaptureParamAdapter>;

// Logged by script actions, which then fail, and by triggers, which are still made.
constexpr char kNoScriptEngine[] = "no script engine available, cannot use script actions.";

bool IsText(const char* text, const char* expected)
{
    // Case matters, and a null text matches nothing, so an ACTION without a type goes on to the
    // type look-up.
    return text != nullptr && std::strcmp(text, expected) == 0;
}

// Each ';' piece of the list, empty pieces too: an empty id fails its look-up
// in the link phase, which reports it.
template <typename F>
void ForEachId(const char* list, F&& visit)
{
    // A null list is read as an empty one. The text given to visit belongs to piece, which the
    // tokenizer refills at each step, so visit must not keep the pointer.
    const Core::CCharString source(list != nullptr ? list : "");
    Core::CCharString piece;
    Core::CStringTokenizer tokenizer(piece, source, ';');
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        visit(piece.GetString());
}

// One binding per variable name of the condition, numbers first, then
// curves, then surfaces; each name is the id of the object that feeds it.
void QueueConditionBindings(IModelBuildContext& context, IConstAppObjectsDictionary* dictionary,
                            ConditionParam& condition)
{
    // The commands queued below hold a plain pointer to the condition, so the caller must have
    // handed it to the model first. They run only in the link phase, when the objects they name
    // have been registered.
    const Math::TIParametrizedFunction<Math::IConstant>& function = condition.GetParametrizedFunction();
    // Takes over the iterator it is given. A null iterator means that the formula has no variables
    // of that kind.
    const auto queue = [&context](Containers::IConstValueIterator<const char*>* names, auto makeCommand) {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
        if (owned == nullptr)
            return;
        for (owned->First(); !owned->IsDone(); owned->Next())
            context.AddConnectCommand(makeCommand(owned->GetValue()));
    };
    // The three calls differ in the interface looked up and the Connect method used: a name used
    // as a number must belong to a parameter, one used as a function of one argument to a curve,
    // and one of two arguments to a surface.
    queue(function.GetParameterNames(), [&](const char* name) {
        return new TConnectByRefWithNameCommand<ConditionParam, DataModel::IConstCaptureParam>(
            dictionary, &condition, &ConditionParam::ConnectParam, name);
    });
    queue(function.GetFunctionParameterNames(), [&](const char* name) {
        return new TConnectByRefWithNameCommand<ConditionParam, DataModel::IConstCaptureCurve>(
            dictionary, &condition, &ConditionParam::ConnectCurve, name);
    });
    queue(function.GetBinaryFunctionParameterNames(), [&](const char* name) {
        return new TConnectByRefWithNameCommand<ConditionParam, DataModel::IConstCaptureSurface>(
            dictionary, &condition, &ConditionParam::ConnectSurface, name);
    });
}

} // namespace

void CSkinModelFactory::RegisterActionHandlers()
{
    m_parser->RegisterStartElementHandler("ACTION", this, &CSkinModelFactory::StartAction);
    m_parser->RegisterStartElementHandler("FUNCTION_INVOKE_ACTION", this,
                                          &CSkinModelFactory::StartFunctionInvokeAction);
    m_parser->RegisterStartElementHandler("ACTION_TRIGGER", this, &CSkinModelFactory::StartActionTrigger);
    m_parser->RegisterStartElementHandler("TIMER", this, &CSkinModelFactory::StartTimer);
}

// Sends the element to the script handler or to the custom type registered under its name. There
// is no required-id test for custom types here, so the type's factory is called even for an id
// that nothing refers to. A type of "script" with no such registration logs "script: unkown action
// type" and fails.
bool CSkinModelFactory::StartAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* type = attributes.GetAttribute("type");
    // Only the exact name is a script action; "script" is looked up as a type.
    if (IsText(type, "Script"))
        return StartScriptAction(attributes);

    const char* id = attributes.GetAttribute("id");
    if (CCustomActionType* actionType = FindActionType(type))
    {
        // The type reads the attributes itself, so an id is optional here. The result is kept
        // until the persistent and exposed settings are handled, which happens whether or not the
        // creation succeeded.
        const bool result = actionType->CreateCustomAction(attributes);
        if (!IsEmptyText(id))
            HandlePersistentAndExposed(id, attributes);
        return result;
    }
    const std::string message = std::string(type != nullptr ? type : "") + ": unkown action type";
    LogMessage(Core::IMessageLog::kError, message.c_str());
    return false;
}

bool CSkinModelFactory::StartScriptAction(const Containers::IConstNamedAttributes& attributes)
{
    // Tested before the id and the required-ids set, so without an engine the element fails even
    // when nothing refers to the action.
    IAppScriptEngine* engine = GetScriptEngine();
    if (engine == nullptr)
    {
        LogMessage(Core::IMessageLog::kError, kNoScriptEngine);
        return false;
    }
    const char* id = attributes.GetAttribute("id");
    if (IsEmptyText(id))
    {
        LogMessage(Core::IMessageLog::kError, "cannot create script action, id field is empty");
        return false;
    }
    // The objects the script uses are shown to the script model even when
    // this model does not need the action itself.
    AddIdList(attributes.GetAttribute("requires"), GetExposedIds());
    if (!IsRequiredId(id))
        return true;

    // CompileScript gives null in the scripts-off mode. The action is still made and registered
    // then, so that ids referring to it can be resolved.
    auto* action = new CAction(CompileScript(attributes.GetAttribute("script"), id), false);
    // The model owns the action from here on, so its sub-objects may refer to it.
    m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<CAction>(action));
    SetupEnable(*action, attributes, nullptr);
    SetupObjectInfo(action->GetActionInfo(), attributes, nullptr);
    // Registered as IConstAction, the interface that a trigger's connect command looks up. The
    // last argument is 0 because the destroy adapter above already owns the action;
    // StartFunctionInvokeAction adds no adapter and passes 1.
    m_model->AddObject(id, static_cast<const IConstAction*>(action), GetRequiredIds(), 0);
    HandlePersistentAndExposed(id, attributes);
    return true;
}

// Makes an action that runs a built-in function, of which "OpenUrl" is the one known here. All
// checks come before the first allocation, so a failing element leaves nothing behind in the
// model.
bool CSkinModelFactory::StartFunctionInvokeAction(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = ReadElementId(attributes, "action");
    if (id == nullptr)
        return false;
    // An action that nothing requires succeeds here, before its function and argument are checked,
    // so mistakes in those are reported only for required ones.
    if (!IsRequiredId(id))
        return true;
    const char* function = attributes.GetAttribute("function");
    if (IsEmptyText(function))
    {
        LogMessage(Core::IMessageLog::kError, "Cannot create action, 'function' field is empty.");
        return false;
    }
    if (!IsText(function, "OpenUrl"))
    {
        LogMessage(Core::IMessageLog::kError, (std::string(function) + ": unkown function").c_str());
        return false;
    }
    // An empty text passes: it names an object that the link phase will miss.
    const char* url = attributes.GetAttribute("arg_url");
    if (url == nullptr)
    {
        LogMessage(Core::IMessageLog::kError, "Cannot create action, 'arg_url' field is empty.");
        return false;
    }

    auto* command = new COpenUrlFunctionWrapperCommand;
    auto* action = new CAction(command, true);
    m_model->AddObject(id, static_cast<const IConstAction*>(action), GetRequiredIds(), 1);
    m_model->AddConnection(command, false);
    // A quoted argument is the address itself; anything else is the id of a string object whose
    // value supplies it.
    if (IsQuotedText(url))
    {
        // Drops one character at each end: a quoted abc has length 5, so 3 characters are taken
        // from position 1. This relies on IsQuotedText accepting only texts of two characters or
        // more.
        const std::string text(url + 1, std::strlen(url) - 2);
        auto* literal = new DataModel::Objects::CCaptureString(text.c_str());
        // The command is connected to the literal by reference, so the model keeps the string. No
        // look-up is needed, and the connection is made right away.
        m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::Objects::CCaptureString>(literal));
        command->Connect(*literal);
    }
    else
    {
        AddConnectCommand(new TConnectByRefCommand<COpenUrlFunctionWrapperCommand, DataModel::IConstCaptureString>(
            GetLookupDictionary(), command, &COpenUrlFunctionWrapperCommand::Connect, url));
    }
    return true;
}

// Makes one trigger per event id, all sharing the same action and condition. A script takes
// precedence over action_id.
bool CSkinModelFactory::StartActionTrigger(const Containers::IConstNamedAttributes& attributes)
{
    const char* actionId = attributes.GetAttribute("action_id");
    const char* script = attributes.GetAttribute("script");
    if (IsEmptyText(actionId) && IsEmptyText(script))
    {
        LogMessage(Core::IMessageLog::kError,
                   "Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    // The plural attribute wins when both are given. Either one is split at ';' below, so event_id
    // may hold a list too.
    const char* eventIds = attributes.GetAttribute("event_ids");
    if (IsEmptyText(eventIds))
        eventIds = attributes.GetAttribute("event_id");
    if (IsEmptyText(eventIds))
    {
        LogMessage(Core::IMessageLog::kError, "Cannot create action trigger: 'event_id' field is empty.");
        return false;
    }

    // No id and no required test: a trigger is always built.
    bool result = true;
    // Look-ups go to the model in use, which is the parent model when there is one, while the
    // triggers themselves are added to m_model.
    IConstAppObjectsDictionary* dictionary = GetLookupDictionary();
    CAction* scriptAction = nullptr;
    if (!IsEmptyText(script))
    {
        // Without an engine scriptAction stays null, so the triggers fall back to action_id if it
        // is given, and the element still succeeds.
        if (GetScriptEngine() != nullptr)
        {
            AddIdList(attributes.GetAttribute("requires"), GetExposedIds());
            // Compiled once for all the events. The null id means that the script has no element
            // object for "this" to stand for.
            scriptAction = new CAction(CompileScript(script, nullptr), false);
            m_model->AddConnection(scriptAction, true);
        }
        else
        {
            LogMessage(Core::IMessageLog::kError, kNoScriptEngine);
        }
    }

    ConditionParam* condition = nullptr;
    // Only a missing attribute means no condition; an empty one is still handed on as a formula.
    if (const char* formula = attributes.GetAttribute("condition_formula"))
    {
        if (Math::TIParametrizedFunction<Math::IConstant>* function = m_builtFormulas.TakeOrBuildConstant(formula))
        {
            condition = new ConditionParam(function);
            // Given to the model before the bindings are queued, because those commands refer to
            // it.
            m_model->AddConnection(condition, true);
            QueueConditionBindings(*this, dictionary, *condition);
        }
        else
        {
            // The triggers are still made, and run unconditionally.
            LogMessage(Core::IMessageLog::kError, "Cannot create action trigger, invalid condition formula.");
            result = false;
        }
    }

    const bool async = attributes.IsTrue("async");
    // With event_ids "a;b" and an action_id, two triggers are made and four commands queued: an
    // action and an event for each. With a script the action is set directly, leaving one command
    // per trigger.
    ForEachId(eventIds, [&](const char* eventId) {
        auto* trigger = new CActionTrigger(m_model->GetThreadInvoker(), m_guiCapture);
        // Paused at once while the model is being built; events until the
        // build enables the model give one run each trigger.
        m_model->AddLink(trigger, true);
        trigger->SetAsync(async);
        trigger->SetCondition(condition);
        if (scriptAction != nullptr)
            trigger->SetAction(scriptAction);
        else if (!IsEmptyText(actionId))
            AddConnectCommand(new TConnectCommand<CActionTrigger, IConstAction>(dictionary, trigger,
                                                                                &CActionTrigger::SetAction, actionId));
        AddConnectCommand(new TConnectCommand<CActionTrigger, Core::IEventProvider>(
            dictionary, trigger, &CActionTrigger::SetEvent, eventId));
    });
    return result;
}

// The timer is built for every element with an id, required or not. It is not registered under the
// id itself; only its sub-objects and its event are. For the id "t" these are t.enabled,
// t.refresh_time_ms and t.elapsed.
bool CSkinModelFactory::StartTimer(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = ReadElementId(attributes, "timer");
    if (id == nullptr)
        return false;
    auto* timer = new CAppEngineTimer(m_model->GetTimerProvider());
    // Owned before its sub-objects are made: they go first at teardown.
    m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<CAppEngineTimer>(timer));
    SetupEnable(*timer, attributes, nullptr);
    SetupRefreshTime(*timer, attributes, "refresh_time_ms");
    const std::string elapsed = std::string(id) + ".elapsed";
    // A null set means that every id is required, as in a reading without a pre-parse. Triggers
    // reach the event by this full name, as in event_id "t.elapsed".
    if (GetRequiredIds() == nullptr || GetRequiredIds()->IsExposed(elapsed.c_str()))
        m_model->AddEvent(elapsed.c_str(), &timer->GetElapsedEvent(), GetRequiredIds(), 0);
    return true;
}

} // namespace Orvex::AppEngine
