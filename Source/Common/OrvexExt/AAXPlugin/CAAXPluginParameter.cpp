/*
 * Carries values between the plug-in's capture parameters and their AAX parameters in both
 * directions, along with the mapping, texts and names the host asks for. A plug-in write enters at
 * the adapter's SetValue, which stores it and then tells the AAX parameter; a host change enters
 * at UpdateNormalizedValue. Both end in OnHostValue, which stores a host change but finds a
 * plug-in write already stored, and so ends the loop. Neither way has an effect until the
 * CAAXPluginParameter constructor has registered itself with its adapter.
 */
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameter.h"

#include "Orvex/Core/Graphics/Abbreviate.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/Objects/ValueQuantization.h"

#include <algorithm>
#include <cmath>

namespace OrvexExt::AAXPlugin
{

namespace
{

constexpr int kLinearMapping = 6;
constexpr std::int32_t kBooleanType = 0;
constexpr std::int32_t kIntegerType = 1;
constexpr std::int32_t kRealType = 2;
constexpr std::int32_t kTriggerType = 3;

// A normalised value on the host's 32-bit grid.
double QuantizeToHostStep(double normalized)
{
    // The unit range is spread over the signed 32-bit range: 0 gives -2147483648, 0.5 gives 0 and
    // 1 gives 2147483647. Adding 0.5 before the floor rounds to the nearest step.
    const double clamped = std::min(std::max(normalized, 0.0), 1.0);
    return std::floor(clamped * 4294967295.0 - 2147483648.0 + 0.5);
}

std::string PrefixedName(const char* prefix, const char* name)
{
    return std::string(prefix != nullptr ? prefix : "") + (name != nullptr ? name : "");
}

} // namespace

CAAXPluginParamAdapter::CAAXPluginParamAdapter(const Orvex::DataModel::Objects::IConstParamInfo& info, double value,
                                               const char* prefix)
{
    GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(info);
    m_range = Orvex::DataModel::Objects::ParamMappingRange{info.GetMin(), info.GetMax(), kLinearMapping};
    m_id.Assign(PrefixedName(prefix, info.GetName()).c_str());
    // SetValue would not do here: with no AAX parameter registered yet it returns without storing.
    LockedSetValue(value);
}

double CAAXPluginParamAdapter::RealToNormalized(double value) const
{
    return Orvex::DataModel::Objects::MapValueToPosition(GetInfo(), m_range, value);
}

double CAAXPluginParamAdapter::NormalizedToReal(double normalized) const
{
    return Orvex::DataModel::Objects::MapPositionToValue(GetInfo(), m_range, normalized);
}

void CAAXPluginParamAdapter::SetValue(double value)
{
    // Outputs whose changes are not automation follow the filter quietly.
    if (m_outputs != nullptr && !m_outputs->IsOutputAutomated(m_slot))
    {
        SetValueFromPlugin(value);
        return;
    }
    CAAXPluginParameter* parameter = GetParameter();
    if (parameter == nullptr || value == GetValue())
        return;
    // Stored before the AAX parameter is told, because the update comes back through OnHostValue.
    // In the other order that call would store the value as mapped to normalised and back, which
    // may differ slightly from the one written.
    StoreValue(value);
    if (m_hostRequests.load(std::memory_order_relaxed))
        parameter->SetValue(value);
    else
        parameter->UpdateNormalizedValue(RealToNormalized(value));
}

void CAAXPluginParamAdapter::BeginCapture()
{
    // A repeated begin is ignored, so one gesture sends one Touch and the first EndCapture
    // releases it.
    if (IsCaptured())
        return;
    if (CAAXPluginParameter* parameter = GetParameter())
        parameter->Touch();
    CMTCaptureParam::BeginCapture();
}

void CAAXPluginParamAdapter::EndCapture()
{
    if (!IsCaptured())
        return;
    if (CAAXPluginParameter* parameter = GetParameter())
        parameter->Release();
    CMTCaptureParam::EndCapture();
}

void CAAXPluginParamAdapter::OnHostValue(double normalized)
{
    const double currentReal = GetValue();
    const double current = RealToNormalized(currentReal);
    // Values on the same host step count as equal, so a rounded echo does not replace the exact
    // value: 0.5 and 0.50000000001 both land on step 0.
    if (current == normalized || QuantizeToHostStep(current) == QuantizeToHostStep(normalized))
        return;
    const double real = NormalizedToReal(normalized);
    // Different steps can still map to one real value, for instance where values are quantised;
    // those are dropped too.
    if (real == currentReal || GetParameter() == nullptr)
        return;
    StoreValue(real);
}

void CAAXPluginParamAdapter::SetValueFromPlugin(double value)
{
    CAAXPluginParameter* parameter = GetParameter();
    if (value == GetValue() || parameter == nullptr)
        return;
    StoreValue(value);
    parameter->UpdateNormalizedValueSilently(RealToNormalized(value));
}

void CAAXPluginParamsAdapter::Attach(const Infos& infos, const Values* values, const char* prefix)
{
    // Frees the earlier adapters, so pointers got from Find before this call are no longer valid.
    m_adapters.clear();
    m_adapters.reserve(static_cast<std::size_t>(infos.GetCount()));
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        const Orvex::DataModel::Objects::IConstParamInfo& info = *infos.GetAt(i);
        const Orvex::DataModel::ICaptureParam* value = values != nullptr ? values->GetAt(i) : nullptr;
        m_adapters.push_back(
            std::make_unique<CAAXPluginParamAdapter>(info, value != nullptr ? value->GetValue() : info.GetDefault(), prefix));
    }
}

double CAAXCustomTaperDelegate::GetMaximumValue() const
{
    // The limits are read from the adapter at each call. The delegate and its clones hold only a
    // reference, so the adapter must outlive them.
    return m_adapter.GetInfo().GetMax();
}

double CAAXCustomTaperDelegate::GetMinimumValue() const
{
    return m_adapter.GetInfo().GetMin();
}

double CAAXCustomTaperDelegate::ConstrainRealValue(double value) const
{
    const auto& info = m_adapter.GetInfo();
    return Orvex::DataModel::Objects::QuantizeValue(value, info.GetMin(), info.GetMax(), info.GetValueType());
}

CAAXPluginDisplayDelegate::CAAXPluginDisplayDelegate(const Orvex::DataModel::Objects::IParamValueToText* converter,
                                                     const char* unit)
    : m_converter(converter != nullptr ? converter->Clone() : nullptr), m_unit(unit != nullptr ? unit : "")
{
}

CAAXPluginDisplayDelegate::~CAAXPluginDisplayDelegate() = default;

CAAXPluginDisplayDelegate* CAAXPluginDisplayDelegate::Clone() const
{
    // The constructor clones the converter again, so each copy owns its own.
    return new CAAXPluginDisplayDelegate(m_converter.get(), m_unit.c_str());
}

bool CAAXPluginDisplayDelegate::ValueToString(double value, AAX_CString* text) const
{
    // Without a converter the call still succeeds and leaves the text as it was.
    if (m_converter == nullptr || text == nullptr)
        return true;
    char* converted = nullptr;
    m_converter->ValueToText(value, &converted);
    // The converter hands over an array that is freed with delete[]. It is owned before the string
    // is built, so it is freed even if building throws.
    const std::unique_ptr<char[]> owned(converted);
    std::string shown = converted != nullptr ? converted : "";
    if (!m_unit.empty())
        shown += " " + m_unit;
    *text = shown;
    return true;
}

bool CAAXPluginDisplayDelegate::ValueToString(double value, std::int32_t maxLength, AAX_CString* text) const
{
    if (m_converter == nullptr || text == nullptr)
        return true;
    AAX_CString whole;
    // The unit is appended before abbreviating, so it counts towards maxLength.
    ValueToString(value, &whole);
    *text = Orvex::Graphics::Abbreviate(whole.c_str(), static_cast<int>(maxLength), false);
    return true;
}

bool CAAXPluginDisplayDelegate::StringToValue(const AAX_CString& text, double* value) const
{
    return m_converter != nullptr && m_converter->TextToValue(text.c_str(), value);
}

std::int32_t CAAXPluginParameter::StepsOf(const Orvex::DataModel::Objects::IConstParamInfo& info)
{
    switch (info.GetValueType())
    {
    case kBooleanType:
    case kTriggerType:
        return 2;
    case kIntegerType:
        // Both ends count: a range of 0 to 10 gives 10 + 1.5 = 11.5, cut to 11 steps. The extra
        // half keeps a range that comes out slightly below a whole number, such as 9.9999999, from
        // losing a step.
        return static_cast<std::int32_t>(std::fabs(info.GetMax() - info.GetMin()) + 1.5);
    default:
        return kRealSteps;
    }
}

CAAXPluginParameter::CAAXPluginParameter(CAAXPluginParamAdapter& adapter, const char* prefix)
    : AAX_CParameter<double>(adapter.GetIDText(), "", adapter.GetInfo().GetDefault(), CAAXCustomTaperDelegate(adapter),
                             CAAXPluginDisplayDelegate(&adapter.GetInfo().GetValueToText(), adapter.GetInfo().GetUnit()),
                             true),
      m_adapter(adapter)
{
    const auto& info = adapter.GetInfo();
    // From here the adapter's writes reach this object. The destructor of CAAXPluginParameters
    // sets the pointer back to null.
    adapter.SetParameter(this);
    // Only a starting value: EffectInit later replaces it with the one the adapter holds.
    SetValueQuietly(info.GetDefault());
    const std::int32_t steps = StepsOf(info);
    AAX_ASSERT_AT("CAAXPluginParameter", 0 < steps);
    SetNumberOfSteps(steps);
    SetType(info.GetValueType() == kRealType ? AAX_eParameterType_Continuous : AAX_eParameterType_Discrete);
    SetNamesFromInfo(info.GetName(), prefix);
}

AAX_CString CAAXPluginParameter::Name() const
{
    const std::lock_guard<std::mutex> lock(m_namesLock);
    return AAX_CParameter<double>::Name();
}

AAX_CString CAAXPluginParameter::ShortenedName(std::int32_t length) const
{
    const std::lock_guard<std::mutex> lock(m_namesLock);
    return AAX_CParameter<double>::ShortenedName(length);
}

void CAAXPluginParameter::UpdateNormalizedValue(double normalized)
{
    AAX_CParameter<double>::UpdateNormalizedValue(normalized);
    m_adapter.OnHostValue(normalized);
}

void CAAXPluginParameter::UpdateNormalizedValueSilently(double normalized)
{
    UpdateNormalizedValueQuietly(normalized);
    m_adapter.OnHostValue(normalized);
}

bool CAAXPluginParameter::SetNamesFromInfo(const char* name, const char* prefix)
{
    const std::lock_guard<std::mutex> lock(m_namesLock);
    const std::string bare = name != nullptr ? name : "";
    const std::string full = PrefixedName(prefix, name);
    // The base's Name is called because this class's own takes m_namesLock, which is already held
    // and is not recursive. The constructor gives the base an empty name, so the first non-empty
    // name counts as a change.
    if (full == AAX_CParameter<double>::Name())
        return false;
    SetName(full);
    // Only the 16-character name is made from the prefixed one; the shorter two use the bare name,
    // so the prefix does not take up their few characters. The first run adds the three names and
    // later runs replace them in place, so the list does not grow.
    for (const int length : {16, 8, 4})
    {
        const std::string shortened =
            Orvex::Graphics::Abbreviate((length == 16 ? full : bare).c_str(), length, true);
        if (!m_shortenedNamesSet)
            AddShortenedName(shortened);
        else
            ReplaceShortenedName(ShortenedIndex(length), shortened);
    }
    m_shortenedNamesSet = true;
    return true;
}

} // namespace OrvexExt::AAXPlugin
