/*
 * Presents a VST3 controller's parameters as host parameters in plain units, while a shared array
 * of atomic slots holds the normalised values for lock-free reading. A host edit is converted to
 * 0..1, stored in the slot and then sent to the controller; an edit from the controller arrives by
 * ID, updates the slot and notifies the listeners. A counter in each parameter tells the two
 * directions apart, so that a reply to the host's own send does not notify again. The collection
 * holds the one controller reference its parameters rely on, and Disconnect must clear their
 * pointers before it is released.
 */
#include "Orvex/Audio/VST3Host/CVST3HostParamsAdapter.h"

#include "Orvex/Audio/VST3Host/VST3HostLimits.h"
#include "Orvex/CoreUtilities/ValueFormat.h"
#include "Orvex/System/CWideStringConverter.h"

#include <algorithm>
#include <cstring>

namespace Orvex::Audio::VST3Host
{

using Steinberg::kResultOk;

std::string VST3TextToUTF8(const Steinberg::char16* text, std::size_t count)
{
    if (text == nullptr || count == 0)
        return {};
    // The search stops at count, so a full field without a NUL is not read past its end; the copy
    // then supplies the terminator that the converter needs.
    std::u16string bounded(text, std::find(text, text + count, u'\0'));
    System::CWideStringConverter converter;
    const char* utf8 = converter.ToUTF8(bounded.c_str());
    return utf8 != nullptr ? utf8 : "";
}

namespace
{

// Copies the text with its NUL into a new[] buffer. The receiver owns it and frees it with
// delete[], as GetValueAsString does.
char* NewVst3ParamText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Guards one send to the controller: edits that come back meanwhile are the
// host's own and do not notify.
class CVst3NotifyGuard
{
public:
    // The count before the increment tells whether another send or notification was already under
    // way; nested guards see 1 or more.
    explicit CVst3NotifyGuard(std::atomic<std::int32_t>& guard) : m_guard(guard), m_before(guard.fetch_add(1)) {}
    ~CVst3NotifyGuard() { m_guard.fetch_sub(1); }
    CVst3NotifyGuard(const CVst3NotifyGuard&) = delete;
    CVst3NotifyGuard& operator=(const CVst3NotifyGuard&) = delete;
    bool WasFree() const { return m_before == 0; }

private:
    std::atomic<std::int32_t>& m_guard;
    std::int32_t m_before;
};

} // namespace

// ---------------------------------------------------------------------------
// Position mapper and info

double CVST3PositionMapper::ValueToPosition(double value) const
{
    return m_parameter->ToNormalized(value);
}

double CVST3PositionMapper::PositionToValue(double position) const
{
    return m_parameter->ToPlain(position);
}

CVST3ParamInfoAdapter::CVST3ParamInfoAdapter(const CVST3HostParamAdapter* parameter)
    : m_parameter(parameter), m_mapper(parameter)
{
}

void CVST3ParamInfoAdapter::SetTexts(const std::string& name, const std::string& unit)
{
    m_name = name;
    m_comment = name;
    m_unit = unit;
}

int CVST3ParamInfoAdapter::GetValueType() const
{
    const Steinberg::int32 steps = m_parameter->GetParameterInfo().stepCount;
    if (steps == 1)
        return DataModel::Objects::kParamBoolean;
    return steps == 0 ? DataModel::Objects::kParamReal : DataModel::Objects::kParamInteger;
}

double CVST3ParamInfoAdapter::GetMin() const
{
    return m_parameter->ToPlain(0.0);
}

double CVST3ParamInfoAdapter::GetDefault() const
{
    // The controller's default is normalised, so it is converted like the two ends of the range.
    return m_parameter->ToPlain(m_parameter->GetParameterInfo().defaultNormalizedValue);
}

double CVST3ParamInfoAdapter::GetMax() const
{
    return m_parameter->ToPlain(1.0);
}

// Asks the controller for its own wording first and falls back to the generic format when it is
// gone or refuses. The caller owns the returned text.
void CVST3ParamInfoAdapter::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    Steinberg::Vst::IEditController* controller = m_parameter->GetController();
    Steinberg::String128 text = {};
    if (controller != nullptr &&
        controller->getParamStringByValue(m_parameter->GetParameterInfo().id, m_parameter->ToNormalized(value),
                                          text) == kResultOk)
    {
        *out = NewVst3ParamText(VST3TextToUTF8(text));
        return;
    }
    *out = CoreUtilities::FormatValue(value, GetValueType());
}

// Leaves out untouched on failure, so the caller can try another parser. The text is cut to the
// 128 characters of a VST3 string field.
bool CVST3ParamInfoAdapter::TextToValue(const char* text, double* out) const
{
    Steinberg::Vst::IEditController* controller = m_parameter->GetController();
    if (text == nullptr || out == nullptr || controller == nullptr)
        return false;
    Steinberg::String128 wide = {};
    Steinberg::CopyToField(wide, 128, text);
    Steinberg::Vst::ParamValue normalized = 0.0;
    if (controller->getParamValueByString(m_parameter->GetParameterInfo().id, wide, normalized) != kResultOk)
        return false;
    *out = m_parameter->ToPlain(normalized);
    return true;
}

// ---------------------------------------------------------------------------
// One parameter

CVST3HostParamAdapter::CVST3HostParamAdapter(Steinberg::Vst::IEditController* controller, std::int32_t index,
                                             std::atomic<double>* valueSlot)
    : m_index(index), m_controller(controller), m_info(this), m_valueSlot(valueSlot)
{
    // On failure the info stays zeroed and the texts empty, but the object remains usable at its
    // index.
    if (controller != nullptr && controller->getParameterInfo(index, m_parameterInfo) == kResultOk)
        m_info.SetTexts(VST3TextToUTF8(m_parameterInfo.title), VST3TextToUTF8(m_parameterInfo.units));
}

double CVST3HostParamAdapter::ToPlain(double normalized) const
{
    // Without a controller, as after Disconnect, both conversions give 0.0, and with them the
    // minimum, default and maximum.
    return m_controller != nullptr ? m_controller->normalizedParamToPlain(m_parameterInfo.id, normalized) : 0.0;
}

double CVST3HostParamAdapter::ToNormalized(double plain) const
{
    return m_controller != nullptr ? m_controller->plainParamToNormalized(m_parameterInfo.id, plain) : 0.0;
}

double CVST3HostParamAdapter::GetValue() const
{
    if (m_controller == nullptr)
        return 0.0;
    return ToPlain(m_controller->getParamNormalized(m_parameterInfo.id));
}

// Converts, stores, sends, then notifies. On a linear plain range of 0 to 200, SetValue(50) puts
// 0.25 in the slot and sends 0.25 to the controller.
void CVST3HostParamAdapter::SetValue(double value)
{
    if (m_controller == nullptr)
        return;
    const double normalized = ToNormalized(value);
    if (normalized == m_controller->getParamNormalized(m_parameterInfo.id))
        return;
    // Stored before the send: if the controller answers with an edit of its own, that later value
    // stays in the slot.
    if (m_valueSlot != nullptr)
        m_valueSlot->store(normalized, std::memory_order_relaxed);
    // Decided under the first guard but carried out after it. A SetValue made from inside a
    // notification still sends its value, but finds the guard taken and does not notify again.
    bool notify = false;
    {
        CVst3NotifyGuard guard(m_notifyGuard);
        m_controller->setParamNormalized(m_parameterInfo.id, normalized);
        notify = guard.WasFree();
    }
    if (notify)
    {
        // Held while the listeners run, so a controller edit they provoke does not start a second
        // round.
        CVst3NotifyGuard guard(m_notifyGuard);
        m_valueChanged.Notify();
    }
}

void CVST3HostParamAdapter::SetPlainValue(double value)
{
    if (m_controller == nullptr)
        return;
    const double normalized = ToNormalized(value);
    if (m_valueSlot != nullptr)
        m_valueSlot->store(normalized, std::memory_order_relaxed);
    // Keeps OnControllerEdit silent if the controller reports this value back during the send.
    CVst3NotifyGuard guard(m_notifyGuard);
    m_controller->setParamNormalized(m_parameterInfo.id, normalized);
}

void CVST3HostParamAdapter::OnControllerEdit()
{
    CVst3NotifyGuard guard(m_notifyGuard);
    if (guard.WasFree())
        m_valueChanged.Notify();
}

void CVST3HostParamAdapter::BeginCapture()
{
    // The exchange lets one caller through, so repeated begins notify once. This is a flag and not
    // a count: after two begins, a single EndCapture ends the capture.
    std::int32_t expected = 0;
    if (m_captured.compare_exchange_strong(expected, 1))
        m_beginCapture.Notify();
}

void CVST3HostParamAdapter::EndCapture()
{
    std::int32_t expected = 1;
    if (m_captured.compare_exchange_strong(expected, 0))
        m_endCapture.Notify();
}

char* CVST3HostParamAdapter::GetValueAsString() const
{
    char* text = nullptr;
    m_info.ValueToText(GetValue(), &text);
    // Without a unit the text goes out as it is; otherwise "3.5" with the unit "dB" becomes "3.5
    // dB" in a new buffer and the first one is freed.
    if (text == nullptr || m_info.GetUnit()[0] == '\0')
        return text;
    std::string withUnit = std::string(text) + " " + m_info.GetUnit();
    delete[] text;
    return NewVst3ParamText(withUnit);
}

bool CVST3HostParamAdapter::SetValueFromString(const char* text)
{
    double value = 0.0;
    // The controller's parser goes first since it knows its own wording; the generic one handles
    // what it rejects.
    if (!m_info.TextToValue(text, &value) &&
        !CoreUtilities::ParseValue(text, &value, m_info.GetValueType()))
        return false;
    // A controller's plain scale may run downwards, say from 10 at position 0 to -10 at position
    // 1. std::clamp needs its lower bound first, hence the min and max.
    SetValue(std::clamp(value, std::min(m_info.GetMin(), m_info.GetMax()), std::max(m_info.GetMin(), m_info.GetMax())));
    return true;
}

void CVST3HostParamAdapter::Disconnect()
{
    m_controller = nullptr;
    m_valueSlot = nullptr;
}

// ---------------------------------------------------------------------------
// The collection

CVST3HostParamsAdapter::CVST3HostParamsAdapter(Steinberg::Vst::IEditController* controller)
    : m_controller(controller)
{
    if (controller == nullptr)
        return;
    // The single reference for the whole collection; the parameters keep plain pointers and add
    // none.
    controller->addRef();
    const std::int32_t n = std::clamp(controller->getParameterCount(), 0, VST3HostLimits::kMaxParameters);
    m_values = std::make_unique<std::atomic<double>[]>(static_cast<std::size_t>(n));
    // The IDs are kept in 64 bits, so that -1 for "unread" cannot collide with an unsigned 32-bit
    // parameter ID.
    m_ids.assign(static_cast<std::size_t>(n), -1);
    std::int32_t lastAutomatable = -1;
    for (std::int32_t i = 0; i < n; ++i)
    {
        m_values[static_cast<std::size_t>(i)].store(0.0, std::memory_order_relaxed);
        Steinberg::Vst::ParameterInfo info{};
        // An unreadable parameter keeps its slot at 0.0 and its ID at -1, so the indices stay
        // equal to the controller's.
        if (controller->getParameterInfo(i, info) != kResultOk)
            continue;
        if ((info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0)
        {
            m_automatableIndex[info.id] = i;
            lastAutomatable = i;
        }
        // With a duplicate ID the later index replaces the earlier one.
        m_allIndex[info.id] = i;
        m_ids[static_cast<std::size_t>(i)] = info.id;
        m_values[static_cast<std::size_t>(i)].store(controller->getParamNormalized(info.id),
                                                    std::memory_order_relaxed);
    }
    // With five parameters of which 0 and 2 can be automated, GetCount gives 3 while GetAllCount
    // gives 5. With none automatable it is 0.
    m_count = lastAutomatable + 1;
    m_adapters.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        m_adapters.push_back(
            std::make_unique<CVST3HostParamAdapter>(controller, i, &m_values[static_cast<std::size_t>(i)]));
}

CVST3HostParamsAdapter::~CVST3HostParamsAdapter()
{
    Disconnect();
}

CVST3HostParamAdapter* CVST3HostParamsAdapter::Find(std::int32_t index) const
{
    return index >= 0 && index < GetAllCount() ? m_adapters[static_cast<std::size_t>(index)].get() : nullptr;
}

std::int32_t CVST3HostParamsAdapter::IndexOfAutomatableID(Steinberg::Vst::ParamID id) const
{
    const auto found = m_automatableIndex.find(id);
    return found != m_automatableIndex.end() ? found->second : -1;
}

std::int32_t CVST3HostParamsAdapter::IndexOfID(Steinberg::Vst::ParamID id) const
{
    const auto found = m_allIndex.find(id);
    return found != m_allIndex.end() ? found->second : -1;
}

std::int64_t CVST3HostParamsAdapter::GetID(std::int32_t index) const
{
    return index >= 0 && index < GetAllCount() ? m_ids[static_cast<std::size_t>(index)] : -1;
}

double CVST3HostParamsAdapter::GetNormalized(std::int32_t index) const
{
    return index >= 0 && index < GetAllCount() ? m_values[static_cast<std::size_t>(index)].load(std::memory_order_relaxed)
                                               : 0.0;
}

// The slot is updated for any known ID, but listeners are notified for automatable parameters
// only. The slot is written even during the host's own send, when the notification is held back.
void CVST3HostParamsAdapter::OnControllerEdit(Steinberg::Vst::ParamID id, double normalized)
{
    const std::int32_t index = IndexOfID(id);
    if (index >= 0)
        m_values[static_cast<std::size_t>(index)].store(normalized, std::memory_order_relaxed);
    const std::int32_t automatable = IndexOfAutomatableID(id);
    if (automatable >= 0)
        m_adapters[static_cast<std::size_t>(automatable)]->OnControllerEdit();
}

// The parameters lose their pointers first, since the release may destroy the controller. A second
// call, such as the destructor's after an explicit one, finds null and releases nothing.
void CVST3HostParamsAdapter::Disconnect()
{
    for (auto& adapter : m_adapters)
        adapter->Disconnect();
    if (m_controller != nullptr)
        m_controller->release();
    m_controller = nullptr;
}

} // namespace Orvex::Audio::VST3Host
