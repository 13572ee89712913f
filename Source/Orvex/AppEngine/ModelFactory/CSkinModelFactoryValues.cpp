/*
 * Turns the value elements of a skin document into model objects: parameters, strings, custom
 * properties and parameter animators. The parser calls the handlers registered here, one per start
 * element. A handler that creates an object first reads its id and leaves if nothing requires that
 * id, then fills the object's info from the attributes, adds it to the model and passes the id on
 * for the persistent and exposed sets. The list elements create nothing and only add ids to those
 * sets.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/CEventConnector.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinModel/IAppScriptEngine.h"
#include "Orvex/AppEngine/TConnectByRefCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamAnimation.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <string>

namespace Orvex::AppEngine
{

namespace
{

using DataModel::Objects::CCaptureParamAnimation;

// Goes through the factory's reader log because a free function cannot reach its members; without
// a log the message is dropped.
void LogError(CSkinModelFactory& factory, const char* text)
{
    if (Core::IMessageLog* log = factory.GetReaderLog())
        log->LogMessage(Core::IMessageLog::kError, text, 0);
}

} // namespace

void CSkinModelFactory::RegisterValueHandlers()
{
    m_parser->RegisterStartElementHandler("PARAM", this, &CSkinModelFactory::StartParam);
    m_parser->RegisterStartElementHandler("STRING", this, &CSkinModelFactory::StartString);
    m_parser->RegisterStartElementHandler("PROPERTY", this, &CSkinModelFactory::StartProperty);
    m_parser->RegisterStartElementHandler("PARAM_ANIMATOR", this, &CSkinModelFactory::StartParamAnimator);
    // Both spellings share one handler, which accepts either attribute name whichever element it
    // came from.
    m_parser->RegisterStartElementHandler("PERSISTENT_PARAMS", this, &CSkinModelFactory::StartPersistentObjects);
    m_parser->RegisterStartElementHandler("PERSISTENT_OBJECTS", this, &CSkinModelFactory::StartPersistentObjects);
    m_parser->RegisterStartElementHandler("EXPOSED_OBJECTS", this, &CSkinModelFactory::StartExposedObjects);
}

bool CSkinModelFactory::StartParam(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = ReadElementId(attributes, "parameter");
    if (id == nullptr)
        return false;
    // An id that nothing requires is a success, not an error: the element is skipped before
    // anything is allocated.
    if (!IsRequiredId(id))
        return true;
    auto* param = new DataModel::Objects::CCaptureParam;
    param->SetClamp(!attributes.IsValueEqual("clip_value", "false"));
    // A failure here is kept until the parameter has been added and recorded, so a badly described
    // parameter still exists under its id while the element reports false.
    const bool described = SetupParamInfo(param->GetEditableInfo(), attributes, nullptr);
    // Has to follow the info setup, since the starting value is the default read there.
    param->SetValue(param->GetInfo().GetDefault());
    if (!m_model->AddObject(id, param, GetRequiredIds(), 1))
        return false;
    HandlePersistentAndExposed(id, attributes);
    if (!described)
        return false;
    // A script that does not compile is the engine's to report; the
    // parameter stays, without it.
    if (Core::ICommand* script = CompileScript(attributes.GetAttribute("on_value_changed_script"), id))
        m_model->AddConnection(new CEventConnector(param->GetValueChangedEvent(), *script), true);
    return true;
}

bool CSkinModelFactory::StartString(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = ReadElementId(attributes, "string");
    if (id == nullptr)
        return false;
    if (!IsRequiredId(id))
        return true;
    auto* string = new DataModel::Objects::CCaptureString;
    const bool described = SetupStringInfo(string->GetEditableInfo(), attributes, nullptr);
    // The default comes from the info filled just above, so the order of these two lines matters.
    string->SetValue(string->GetInfo().GetDefault());
    m_model->AddObject(id, static_cast<ICaptureString*>(string), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::StartProperty(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = ReadElementId(attributes, "property");
    if (id == nullptr)
        return false;
    if (!IsRequiredId(id))
        return true;
    auto* property = new DataModel::Objects::CCaptureCustomProperty(m_model->GetCustomPropertyInitFactory());
    // As with strings, a failed description does not stop the property from being added; it only
    // becomes the handler's result.
    const bool described = SetupObjectInfo(property->GetEditableInfo(), attributes, nullptr);
    m_model->AddObject(id, static_cast<ICaptureCustomProperty*>(property), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::StartParamAnimator(const Containers::IConstNamedAttributes& attributes)
{
    const char* paramId = attributes.GetAttribute("param_id");
    const char* emptyMessage = "Cannot create parameter animator, id or param_id field is empty.";
    // Checked before the required-id test, so an animator without a target is reported even when
    // nothing requires it.
    if (paramId == nullptr || *paramId == '\0')
    {
        LogError(*this, emptyMessage);
        return false;
    }
    const char* id = ReadElementId(attributes, nullptr);
    if (id == nullptr)
    {
        LogError(*this, emptyMessage);
        return false;
    }
    if (!IsRequiredId(id))
        return true;
    // Looked up before the animator is allocated, because its constructor takes the provider by
    // reference and so cannot accept a missing one.
    System::ITimerProvider* timers = m_model->GetTimerProvider();
    if (timers == nullptr)
    {
        // The animation glides on the model's timers; a model without them cannot have one.
        LogError(*this, (std::string(id) + ": cannot create parameter animator, the model has no timers.").c_str());
        return false;
    }
    auto* animator = new CCaptureParamAnimation(*timers);
    SetupObjectInfo(animator->GetEditableInfo(), attributes, nullptr);
    if (!m_model->AddObject(id, static_cast<ICaptureParam*>(animator), GetRequiredIds(), 1))
        return false;
    HandlePersistentAndExposed(id, attributes);
    m_model->AddLink(animator, false);
    IConstAppObjectsDictionary* dictionary = GetLookupDictionary();
    // The target is passed as an id together with the dictionary to search, not looked up here, so
    // this handler does not need the parameter to exist yet.
    AddConnectCommand(new TConnectByRefCommand<CCaptureParamAnimation, ICaptureParam>(
        dictionary, animator, &CCaptureParamAnimation::Connect, paramId));
    // Both results are stored before being combined, so a bad refresh time does not keep the
    // enable state and duration from being applied.
    const bool refresh = SetupRefreshTime(*animator, attributes, "refresh_time_ms");
    const bool enabled = SetupEnable(static_cast<Core::IEnable&>(*animator), attributes, nullptr);
    // -1 stands for "not given": a missing duration_ms, or one written as -1, leaves the
    // animator's own duration alone, while 250 is passed on as it is.
    const int duration = attributes.GetIntValue("duration_ms", -1);
    if (duration != -1)
        animator->SetDuration(duration);
    return refresh && enabled;
}

bool CSkinModelFactory::StartPersistentObjects(const Containers::IConstNamedAttributes& attributes)
{
    // param_ids wins whenever it is present, even if empty; object_ids is read only when param_ids
    // is absent. With param_ids="" and object_ids="a", the id a is not added.
    const char* ids = attributes.GetAttribute("param_ids");
    AddIdList(ids != nullptr ? ids : attributes.GetAttribute("object_ids"), &GetPersistentIds());
    return true;
}

// When the factory has no exposed set the element is accepted and its ids are ignored.
bool CSkinModelFactory::StartExposedObjects(const Containers::IConstNamedAttributes& attributes)
{
    // A null set would mean the required ids to AddIdList.
    if (GetExposedIds() != nullptr)
        AddIdList(attributes.GetAttribute("object_ids"), GetExposedIds());
    return true;
}

} // namespace Orvex::AppEngine
