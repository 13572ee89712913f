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

void LogError(CSkinModelFactory& factory, const char* text)
{
    if (Core::IMessageLog* log = factory.GetReaderLog())
        log->LogMessage(Core::IMessageLog::kError, text, 0);
}

// The first two steps of every value element: the id when the element is to
// be built, else null; an empty id is an error (result false), an id nobody
// requires is simply skipped (result true).
const char* WantedId(CSkinModelFactory& factory, const Containers::IConstNamedAttributes& attributes,
                     const char* emptyMessage, bool& result)
{
    const char* id = attributes.GetAttribute("id");
    result = id != nullptr && *id != '\0';
    if (!result)
    {
        LogError(factory, emptyMessage);
        return nullptr;
    }
    ISkinModelExposure* required = factory.GetRequiredIds();
    return required == nullptr || required->IsExposed(id) ? id : nullptr;
}

} // namespace

void CSkinModelFactory::RegisterValueHandlers()
{
    m_parser->RegisterStartElementHandler("PARAM", this, &CSkinModelFactory::StartParam);
    m_parser->RegisterStartElementHandler("STRING", this, &CSkinModelFactory::StartString);
    m_parser->RegisterStartElementHandler("PROPERTY", this, &CSkinModelFactory::StartProperty);
    m_parser->RegisterStartElementHandler("PARAM_ANIMATOR", this, &CSkinModelFactory::StartParamAnimator);
    m_parser->RegisterStartElementHandler("PERSISTENT_PARAMS", this, &CSkinModelFactory::StartPersistentObjects);
    m_parser->RegisterStartElementHandler("PERSISTENT_OBJECTS", this, &CSkinModelFactory::StartPersistentObjects);
    m_parser->RegisterStartElementHandler("EXPOSED_OBJECTS", this, &CSkinModelFactory::StartExposedObjects);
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

bool CSkinModelFactory::StartParam(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = WantedId(*this, attributes, "Cannot create parameter, id field is empty.", result);
    if (id == nullptr)
        return result;
    auto* param = new DataModel::Objects::CCaptureParam;
    param->SetClamp(!attributes.IsValueEqual("clip_value", "false"));
    const bool described = SetupParamInfo(param->GetEditableInfo(), attributes, nullptr);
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
    bool result = true;
    const char* id = WantedId(*this, attributes, "Cannot create string, id field is empty.", result);
    if (id == nullptr)
        return result;
    auto* string = new DataModel::Objects::CCaptureString;
    const bool described = SetupStringInfo(string->GetEditableInfo(), attributes, nullptr);
    string->SetValue(string->GetInfo().GetDefault());
    m_model->AddObject(id, static_cast<ICaptureString*>(string), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::StartProperty(const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = WantedId(*this, attributes, "Cannot create property, id field is empty.", result);
    if (id == nullptr)
        return result;
    auto* property = new DataModel::Objects::CCaptureCustomProperty(m_model->GetCustomPropertyInitFactory());
    const bool described = SetupObjectInfo(property->GetEditableInfo(), attributes, nullptr);
    m_model->AddObject(id, static_cast<ICaptureCustomProperty*>(property), GetRequiredIds(), 1);
    HandlePersistentAndExposed(id, attributes);
    return described;
}

bool CSkinModelFactory::StartParamAnimator(const Containers::IConstNamedAttributes& attributes)
{
    const char* paramId = attributes.GetAttribute("param_id");
    const char* emptyMessage = "Cannot create parameter animator, id or param_id field is empty.";
    if (paramId == nullptr || *paramId == '\0')
    {
        LogError(*this, emptyMessage);
        return false;
    }
    bool result = true;
    const char* id = WantedId(*this, attributes, emptyMessage, result);
    if (id == nullptr)
        return result;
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
    auto* dictionary = dynamic_cast<IConstAppObjectsDictionary*>(&GetModelInUse().GetObjectsDictionary());
    AddConnectCommand(new TConnectByRefCommand<CCaptureParamAnimation, ICaptureParam>(
        dictionary, animator, &CCaptureParamAnimation::Connect, paramId));
    const bool refresh = SetupRefreshTime(*animator, attributes, "refresh_time_ms");
    const bool enabled = SetupEnable(static_cast<Core::IEnable&>(*animator), attributes, nullptr);
    const int duration = attributes.GetIntValue("duration_ms", -1);
    if (duration != -1)
        animator->SetDuration(duration);
    return refresh && enabled;
}

bool CSkinModelFactory::StartPersistentObjects(const Containers::IConstNamedAttributes& attributes)
{
    const char* ids = attributes.GetAttribute("param_ids");
    AddIdList(ids != nullptr ? ids : attributes.GetAttribute("object_ids"), &GetPersistentIds());
    return true;
}

bool CSkinModelFactory::StartExposedObjects(const Containers::IConstNamedAttributes& attributes)
{
    // A null set would mean the required ids to AddIdList.
    if (GetExposedIds() != nullptr)
        AddIdList(attributes.GetAttribute("object_ids"), GetExposedIds());
    return true;
}

} // namespace Orvex::AppEngine
