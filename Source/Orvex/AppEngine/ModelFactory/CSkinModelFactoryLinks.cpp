/*
 * Turns the link elements of a skin description into link objects of the model.
 * RegisterLinkHandlers binds element names to Start methods; such a method creates its link, hands
 * it to the model and applies the attributes. The ends are not connected at once: for one-to-one
 * links and connections, commands are queued that look the ends up when they run, while multi
 * links leave this to CMultipleLinkConnector. The model owns a link as soon as it exists, so a
 * handler that fails after that point returns false but leaves the link in the model and must not
 * delete it.
 */
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

#include "Orvex/AppEngine/ModelFactory/ModelFactoryText.h"
#include "Orvex/AppEngine/CMultipleLinkConnector.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/TConnectCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/AttributeValueParsers.h"
#include "Orvex/DataModel/Objects/CCaptureCurveLink.h"
#include "Orvex/DataModel/Objects/CCaptureCustomPropertyLink.h"
#include "Orvex/DataModel/Objects/CCaptureParamConnection.h"
#include "Orvex/DataModel/Objects/CCaptureParamLink.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimeLink.h"
#include "Orvex/DataModel/Objects/CCaptureParamToStringLink.h"
#include "Orvex/DataModel/Objects/CCaptureStringLink.h"
#include "Orvex/DataModel/Objects/CCaptureSurfaceLink.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureCurveLink.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureStringLink.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/Math/FormulaBuilders.h"
#include "Orvex/Math/IFunctionsOperationCreator.h"
#include "Orvex/Math/TNFunctionsAggregate.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <memory>
#include <string>

namespace Orvex::AppEngine
{

using namespace DataModel::Objects;

namespace
{

// The link keeps its own copy of the operation it is given.
class CCopiedOperation : public Math::IFunctionsOperationCreator
{
public:
    explicit CCopiedOperation(const Math::TNFunctionsAggregate<Math::IFunction>& operation) : m_operation(operation) {}
    // Makes a new copy on each call, so the result does not depend on the lifetime of the
    // referenced operation; only the call itself needs that operation to be alive.
    Math::TNFunctionsAggregate<Math::IFunction>* CreateOperation() const override { return m_operation.CreateCopy(); }

private:
    const Math::TNFunctionsAggregate<Math::IFunction>& m_operation;
};

// Both ends of a one-to-one link in one deferred command (one allocation and
// one queue entry per link): the source, then the target, each looked up and
// reported as a command of its own would be.
template <typename TLink>
class TConnectEndsCommand : public Core::TIReturnCommand<bool>
{
public:
    // Holds the raw link pointer until it is executed, so the link must already belong to the
    // model, and stay there, when the command is queued.
    TConnectEndsCommand(IConstAppObjectsDictionary* dictionary, TLink* link, const char* from, const char* to)
        : m_from(dictionary, link, &TLink::ConnectFrom, from), m_to(dictionary, link, &TLink::ConnectTo, to)
    {
    }

    bool Execute() override
    {
        // Both results are stored before they are combined. With m_from.Execute() &&
        // m_to.Execute() a missing source would skip the target, which would then be neither
        // connected nor reported.
        const bool from = m_from.Execute();
        const bool to = m_to.Execute();
        return from && to;
    }

private:
    TConnectCommand<TLink, typename TLink::SourceType> m_from;
    TConnectCommand<TLink, typename TLink::TargetType> m_to;
};

} // namespace

// A new link element needs a row in this table and a handler with the same signature. The handlers
// are bound to this factory object, so the parser calls them on the instance that registered them.
void CSkinModelFactory::RegisterLinkHandlers()
{
    using Handler = bool (CSkinModelFactory::*)(const Containers::IConstNamedAttributes&);
    struct SElement
    {
        const char* name;
        Handler handler;
    };
    static const SElement kElements[] = {
        {"PARAM_LINK", &CSkinModelFactory::StartParamLink},
        {"PARAM_TO_STRING_LINK", &CSkinModelFactory::StartParamToStringLink},
        {"PARAM_MULTI_LINK", &CSkinModelFactory::StartParamMultiLink},
        {"PARAM_CONNECTION", &CSkinModelFactory::StartParamConnection},
        {"CURVE_LINK", &CSkinModelFactory::StartCurveLink},
        {"SURFACE_LINK", &CSkinModelFactory::StartSurfaceLink},
        {"CURVE_MULTI_LINK", &CSkinModelFactory::StartCurveMultiLink},
        {"STRING_LINK", &CSkinModelFactory::StartStringLink},
        {"STRING_MULTI_LINK", &CSkinModelFactory::StartStringMultiLink},
        {"PARAM_ANIMATED_LINK", &CSkinModelFactory::StartParamAnimatedLink},
        {"PROPERTY_LINK", &CSkinModelFactory::StartPropertyLink},
    };
    for (const SElement& element : kElements)
        m_parser->RegisterStartElementHandler(element.name, this, element.handler);
}

// Shared start of the links with one source and one target. Returns null, with nothing created or
// queued, if the ends cannot be read; otherwise the link is already owned by the model and callers
// only borrow the pointer. The extra arguments go to the link's constructor as lvalue references,
// so a temporary cannot be passed.
template <typename TLink, typename... TArgs>
TLink* CSkinModelFactory::CreateOneToOneLink(const Containers::IConstNamedAttributes& attributes, TArgs&... arguments)
{
    std::string from;
    std::string to;
    if (!ReadLinkEnds(attributes, from, to))
        return nullptr;
    auto* link = new TLink(arguments...);
    // Owned by the model from here on, also when the handler fails later.
    m_model->AddLink(link, true);
    AddConnectCommand(new TConnectEndsCommand<TLink>(GetLookupDictionary(), link, from.c_str(), to.c_str()));
    link->SetTriggerOnModify(attributes.IsValueEqual("trigger_condition", "modify"));
    // Tested with IsFalse, not IsTrue: forwarding stays on unless the attribute is read as false.
    // The trigger above works the other way round and needs the exact value "modify".
    link->SetCaptureForwarding(!attributes.IsFalse("capture_enabled"));
    return link;
}

// For links that need nothing beyond their ends and the enabled state. The null test comes first,
// since SetupEnable takes the link by reference.
template <typename TLink>
bool CSkinModelFactory::StartCopyLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = CreateOneToOneLink<TLink>(attributes);
    return link != nullptr && SetupEnable(*link, attributes, nullptr);
}

// Chooses the transfer function of a link. A formula wins: if one is present, "response_curve" is
// not looked at, even when the formula turns out to be invalid. The formula's variable is "x"
// unless named, so "2*t" needs variable="t".
template <typename TLink>
bool CSkinModelFactory::SetupLinkFunction(const Containers::IConstNamedAttributes& attributes, TLink& link)
{
    const char* formula = attributes.GetAttribute("formula");
    if (formula == nullptr)
    {
        link.SetResponseCurve(ParseResponseCurve(attributes, "response_curve"));
        return true;
    }
    const char* variable = attributes.GetAttribute("variable");
    Math::IFunction* function = CreateFunctionFromFormula(formula, variable != nullptr ? variable : "x");
    if (function == nullptr)
    {
        // The link keeps whatever function it had before, and the false result makes the handler
        // report failure.
        LogReaderError("Cannot create curve for link, invalid formula.");
        return false;
    }
    link.SetFunction(function, true);
    return true;
}

// Publishes the link's relative mode as a switch, so a link with the id "gain" gets the parameter
// "gain.mode". A link without an id, or a mode nobody requires, is not an error and returns true.
// Call it after SetRelative, because the present mode is passed on as the switch's state.
template <typename TLink>
bool CSkinModelFactory::AddLinkModeParam(const Containers::IConstNamedAttributes& attributes, TLink& link)
{
    using ModeParam = DataModel::TCaptureValueWrapper<TLink, IConstParamInfo, CParamInfo, bool, bool>;
    const char* id = attributes.GetAttribute("id");
    if (IsEmptyText(id))
        return true;
    const std::string modeId = std::string(id) + ".mode";
    if (!IsRequiredId(modeId.c_str()))
        return true;
    auto* mode = new ModeParam(&link, &TLink::IsRelative, &TLink::SetRelative);
    // The order of the texts matters: "normal" stands for false (0) and "diff" for true (1), as
    // IsRelative returns them.
    return AddSwitchParam(modeId, mode, mode->GetEditableInfo(), attributes, "mode", "normal;diff", link.IsRelative());
}

// Sets the caller's pointer before connecting, so the link is valid for further setup even when
// this returns false. The reference to the pointer also lets the compiler deduce the link type
// from the caller's variable.
template <typename TLink>
bool CSkinModelFactory::StartMultiLink(const Containers::IConstNamedAttributes& attributes, TLink*& link)
{
    link = new TLink;
    m_model->AddLink(link, true);
    // The connector applies "enabled" (and <id>.enabled) through the build context.
    return CMultipleLinkConnector::Connect(*this, *this, GetLookupDictionary(), attributes, *link);
}

bool CSkinModelFactory::StartParamLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = CreateOneToOneLink<CCaptureParamLink>(attributes);
    if (link == nullptr)
        return false;
    link->SetRelative(attributes.IsValueEqual("mode", "diff"));
    // Each setup step runs and keeps its own result, so one bad attribute does not stop the others
    // from being applied and reported. The mode parameter is added only if all three succeeded.
    const bool function = SetupLinkFunction(attributes, *link);
    const bool reverse = SetupReverse(*link, attributes, nullptr);
    const bool enable = SetupEnable(*link, attributes, nullptr);
    link->SetNormalized(attributes.IsTrue("normalized"));
    const bool result = function && reverse && enable;
    return result && AddLinkModeParam(attributes, *link);
}

bool CSkinModelFactory::StartCurveLink(const Containers::IConstNamedAttributes& attributes)
{
    return StartCopyLink<CCaptureCurveLink>(attributes);
}

bool CSkinModelFactory::StartSurfaceLink(const Containers::IConstNamedAttributes& attributes)
{
    return StartCopyLink<CCaptureSurfaceLink>(attributes);
}

bool CSkinModelFactory::StartStringLink(const Containers::IConstNamedAttributes& attributes)
{
    return StartCopyLink<CCaptureStringLink>(attributes);
}

bool CSkinModelFactory::StartPropertyLink(const Containers::IConstNamedAttributes& attributes)
{
    return StartCopyLink<CCaptureCustomPropertyLink>(attributes);
}

bool CSkinModelFactory::StartParamToStringLink(const Containers::IConstNamedAttributes& attributes)
{
    auto* link = CreateOneToOneLink<CCaptureParamToStringLink>(attributes);
    if (link == nullptr)
        return false;
    // Stored separately so that the format is still applied when the enable parameter could not be
    // added.
    const bool enable = SetupEnable(*link, attributes, nullptr);
    const bool format = SetupStringFormat(link->GetFormatter(), attributes, nullptr);
    return enable && format;
}

bool CSkinModelFactory::StartParamAnimatedLink(const Containers::IConstNamedAttributes& attributes)
{
    System::ITimerProvider* timers = m_model->GetTimerProvider();
    if (timers == nullptr)
    {
        // The link moves its target on the model's ticks; without them it cannot exist.
        LogReaderError((std::string(GetElementName()) + ": the model has no timer provider.").c_str());
        return false;
    }
    // The dereferenced provider is an lvalue, as CreateOneToOneLink requires; the null test above
    // has to come before it.
    auto* link = CreateOneToOneLink<CCaptureParamTimeLink>(attributes, *timers);
    if (link == nullptr)
        return false;
    const bool refreshTime = SetupRefreshTime(*link, attributes, "refresh_time_ms");
    // -1 marks a missing attribute, and the link then keeps its own duration. Writing -1 in the
    // skin has the same effect.
    const int duration = attributes.GetIntValue("duration_ms", -1);
    if (duration != -1)
        link->SetDuration(duration);
    const bool enable = SetupEnable(*link, attributes, nullptr);
    return refreshTime && enable;
}

// Joins two parameters as equal partners, first and second, instead of source and target. Each end
// gets a command of its own, so one failing lookup does not prevent the other.
bool CSkinModelFactory::StartParamConnection(const Containers::IConstNamedAttributes& attributes)
{
    std::string id1;
    std::string id2;
    if (!ReadConnectionEnds(attributes, id1, id2))
        return false;
    auto* connection = new CCaptureParamConnection;
    m_model->AddLink(connection, true);
    IConstAppObjectsDictionary* dictionary = GetLookupDictionary();
    AddConnectCommand(new TConnectCommand<CCaptureParamConnection, ICaptureParam>(
        dictionary, connection, &CCaptureParamConnection::ConnectFirst, id1.c_str()));
    AddConnectCommand(new TConnectCommand<CCaptureParamConnection, ICaptureParam>(
        dictionary, connection, &CCaptureParamConnection::ConnectSecond, id2.c_str()));
    connection->SetResponseCurve(ParseResponseCurve(attributes, "response_curve"));
    connection->SetRelative(attributes.IsValueEqual("mode", "diff"));
    connection->SetConstraint(!attributes.IsFalse("constraint"));
    const bool reverse = SetupReverse(*connection, attributes, nullptr);
    const bool enable = SetupEnable(*connection, attributes, nullptr);
    connection->SetNormalized(attributes.IsTrue("normalized"));
    // Comes after SetRelative, whose value the mode parameter takes as its state.
    return reverse && enable && AddLinkModeParam(attributes, *connection);
}

bool CSkinModelFactory::StartParamMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    CMultipleCaptureParamLink* link = nullptr;
    // Only remembered here: the link exists in either case, and the remaining attributes are
    // applied before the result is returned.
    const bool connected = StartMultiLink(attributes, link);
    const bool function = SetupLinkFunction(attributes, *link);
    link->SetCombination(GetParamMuxFunction(attributes));
    link->SetNormalized(attributes.IsTrue("normalized"));
    const bool reverse = SetupReverse(*link, attributes, nullptr);
    CMultipleLinkConnector::SetupParamThresholds(attributes, *link);
    return connected && function && reverse;
}

bool CSkinModelFactory::StartCurveMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    CMultipleCaptureCurveLink* link = nullptr;
    const bool connected = StartMultiLink(attributes, link);
    // Lives only until the end of this method. That is enough because the link takes its own copy
    // through CCopiedOperation inside SetOperation. Without an operation the link keeps the one it
    // was built with.
    const std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> operation(CreateCurveMuxFunction(attributes));
    if (operation != nullptr)
    {
        const CCopiedOperation copy(*operation);
        link->SetOperation(&copy);
    }
    return connected;
}

bool CSkinModelFactory::StartStringMultiLink(const Containers::IConstNamedAttributes& attributes)
{
    CMultipleCaptureStringLink* link = nullptr;
    const bool connected = StartMultiLink(attributes, link);
    link->SetSeparator(attributes.GetAttribute("separator"));
    return connected;
}

} // namespace Orvex::AppEngine
