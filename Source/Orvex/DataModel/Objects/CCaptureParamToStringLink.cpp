/*
 * Turns a parameter into text and stores it in a string object. Two commands carry changes of the
 * formatter and of the source's description to the same update, which they skip while trigger on
 * modify is set; the source hooks move the description command from one source to the next.
 */
#include "Orvex/DataModel/Objects/CCaptureParamToStringLink.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

CCaptureParamToStringLink::CCaptureParamToStringLink(IConstCaptureParam* source, ICaptureString* target)
    : TBaseCaptureObjectLink<IConstCaptureParam, ICaptureString>(source, target),
      m_formatter("%.1f", false, "{as_string}"),
      m_formatterChangedCommand(this, &CCaptureParamToStringLink::UpdateUnlessTriggerOnModify),
      m_sourceInfoCommand(this, &CCaptureParamToStringLink::UpdateUnlessTriggerOnModify)
{
    m_formatter.GetChangeEvent().Connect(m_formatterChangedCommand);
    // Called here because a virtual call from the base constructor cannot reach this class's
    // override.
    AfterSourceChange();
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    // Both commands are members, so no event may still point to them once they are destroyed.
    if (GetSource() != nullptr)
        GetSource()->GetInfo().GetEventProvider().DisconnectAll(&m_sourceInfoCommand);
    m_formatter.GetChangeEvent().DisconnectAll(&m_formatterChangedCommand);
}

void CCaptureParamToStringLink::UpdateUnlessTriggerOnModify()
{
    if (!GetTriggerOnModify())
        Update();
}

void CCaptureParamToStringLink::Update()
{
    IConstCaptureParam* source = GetSource();
    ICaptureString* target = GetTarget();
    if (source == nullptr || target == nullptr)
        return;
    char* text = nullptr;
    m_formatter.Format(*source, &text);
    // Format returns an array through the pointer; the holder frees it with delete[] once SetValue
    // has returned.
    std::unique_ptr<char[]> holder(text);
    target->SetValue(holder.get());
}

void CCaptureParamToStringLink::BeforeSourceChange()
{
    if (GetSource() != nullptr)
        GetSource()->GetInfo().GetEventProvider().DisconnectAll(&m_sourceInfoCommand);
    UpdateUnlessTriggerOnModify();
}

void CCaptureParamToStringLink::AfterSourceChange()
{
    if (GetSource() != nullptr)
        GetSource()->GetInfo().GetEventProvider().Connect(m_sourceInfoCommand);
    UpdateUnlessTriggerOnModify();
}

} // namespace Orvex::DataModel::Objects
