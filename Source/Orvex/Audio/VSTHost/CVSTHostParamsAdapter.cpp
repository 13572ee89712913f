/*
 * Turns an effect's numbered parameters into objects that can be read, set, captured and shown as
 * text. Texts are asked of the effect first and fall back to a percentage of the 0..1 value.
 * Changes made here go to the effect and then to the host callback, which comes back through
 * OnAutomate, OnBeginEdit or OnEndEdit to raise the events. The effect pointer is borrowed and
 * must stay valid while the parameters are in use.
 */
#include "Orvex/Audio/VSTHost/CVSTHostParamsAdapter.h"

#include "Orvex/CoreUtilities/ValueFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Orvex::Audio::VSTHost
{

namespace
{

// Returns a new[] array, terminator included, that the receiver must release with delete[].
char* NewVstParamText(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Rounds to whole percent: 0.256 becomes "26", without a percent sign.
char* NewVstPercentText(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.0f", value * 100.0);
    return NewVstParamText(text);
}

// Reverses the percent text, so "50" gives 0.5. The range is not checked: "250" gives 2.5, which
// SetValueFromString clamps to 1. On failure the output is left untouched.
bool ParseVstPercent(const char* text, double* value)
{
    double parsed = 0.0;
    if (!CoreUtilities::ParseValue(text, &parsed, DataModel::Objects::kParamReal))
        return false;
    *value = parsed / 100.0;
    return true;
}

} // namespace

VstIntPtr VSTTextBuffer::Ask(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt)
{
    std::memset(text, 0, sizeof(text));
    const VstIntPtr answer =
        effect != nullptr && effect->dispatcher != nullptr ? effect->dispatcher(effect, opcode, index, value, text, opt)
                                                           : 0;
    text[kSize - 1] = '\0';
    return answer;
}

// ---------------------------------------------------------------------------
// CVSTParamInfoAdapter

CVSTHostParamAdapter::CVSTParamInfoAdapter::CVSTParamInfoAdapter(const CVSTHostParamAdapter* parameter)
    : m_parameter(parameter)
{
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::Refresh()
{
    AEffect* effect = m_parameter != nullptr ? m_parameter->GetEffect() : nullptr;
    if (effect == nullptr)
        return;
    const std::int32_t index = m_parameter->GetIndex();
    VSTTextBuffer buffer;
    buffer.Ask(effect, effGetParamName, index);
    m_name = buffer.text;
    buffer.Ask(effect, effGetParamLabel, index);
    // Copied out because the next Ask wipes the shared buffer.
    const std::string label = buffer.text;
    if (m_extensionMode)
    {
        // A trial request to format 0.0 shows whether the effect can turn any given value into
        // text. Only a recognised answer with a non-empty text switches to the effect's own unit;
        // otherwise values stay percentages.
        const VstIntPtr answer = buffer.Ask(effect, effVendorSpecific, effGetParamDisplay, index, 0.0F);
        if (answer >= kVstCockosAnswer && !buffer.IsEmpty())
        {
            m_percentMode = false;
            m_unit = label;
            m_infoChanged.Notify();
            return;
        }
    }
    m_percentMode = true;
    m_unit = "%";
    m_infoChanged.Notify();
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    AEffect* effect = m_parameter != nullptr ? m_parameter->GetEffect() : nullptr;
    if (m_extensionMode && effect != nullptr)
    {
        // The effect formats the passed value without its parameter being changed, which plain
        // effGetParamDisplay cannot do because it shows only the current value.
        VSTTextBuffer buffer;
        const VstIntPtr answer = buffer.Ask(effect, effVendorSpecific, effGetParamDisplay, m_parameter->GetIndex(),
                                            static_cast<float>(value));
        if (answer >= kVstCockosAnswer && !buffer.IsEmpty())
        {
            *out = NewVstParamText(buffer.text);
            return;
        }
    }
    *out = NewVstPercentText(value);
}

bool CVSTHostParamAdapter::CVSTParamInfoAdapter::TextToValue(const char* text, double* out) const
{
    if (text == nullptr || out == nullptr)
        return false;
    AEffect* effect = m_parameter != nullptr ? m_parameter->GetEffect() : nullptr;
    if (m_extensionMode && effect != nullptr && effect->dispatcher != nullptr)
    {
        char buffer[VSTTextBuffer::kSize] = {};
        // The buffer works both ways: the effect reads the typed text from it and writes the
        // resulting number back as text. Input beyond 255 characters is cut.
        std::snprintf(buffer, 256, "%s", text);
        const VstIntPtr answer =
            effect->dispatcher(effect, effVendorSpecific, effString2Parameter, m_parameter->GetIndex(), buffer, 0.0F);
        buffer[VSTTextBuffer::kSize - 1] = '\0';
        if (answer >= kVstCockosAnswer && buffer[0] != '\0')
        {
            *out = std::atof(buffer);
            return true;
        }
    }
    // Outside percent mode the text is in the effect's own unit, so "50" must not be taken as 0.5.
    if (!m_percentMode)
        return false;
    return ParseVstPercent(text, out);
}

DataModel::Objects::IParamValueToText* CVSTHostParamAdapter::CVSTParamInfoAdapter::Clone() const
{
    return new CVSTParamInfoAdapter(m_parameter);
}

// ---------------------------------------------------------------------------
// CVSTHostParamAdapter

CVSTHostParamAdapter::CVSTHostParamAdapter(AEffect* effect, audioMasterCallback host, std::int32_t index)
    : m_index(index), m_effect(effect), m_host(host), m_info(this)
{
    // Refresh reads the index and effect back through this object, so it runs in the body, once
    // both are set. Extension mode is still off here, so the unit starts as "%".
    m_info.Refresh();
    VSTTextBuffer buffer;
    buffer.Ask(effect, effGetParamLabel, index);
    m_label = buffer.text;
}

double CVSTHostParamAdapter::GetValue() const
{
    if (m_effect == nullptr || m_effect->getParameter == nullptr)
        return 0.0;
    return static_cast<double>(m_effect->getParameter(m_effect, m_index));
}

void CVSTHostParamAdapter::SetValue(double value)
{
    if (m_effect == nullptr || m_effect->setParameter == nullptr)
        return;
    const float newValue = static_cast<float>(value);
    // Without a getter, -1 stands for the current value; it lies outside 0..1, so a valid new
    // value never counts as unchanged.
    const float current = m_effect->getParameter != nullptr ? m_effect->getParameter(m_effect, m_index) : -1.0F;
    if (newValue == current)
        return;
    // The effect gets the value before the host is told, so listeners that call GetValue during
    // the event read the new one.
    m_effect->setParameter(m_effect, m_index, newValue);
    if (m_host != nullptr)
        m_host(m_effect, audioMasterAutomate, m_index, 0, nullptr, newValue);
}

void CVSTHostParamAdapter::BeginCapture()
{
    // The exchange lets only the first of several begin calls through, so the host gets one begin
    // per capture. The event itself is raised when the callback reaches OnBeginEdit.
    bool expected = false;
    if (m_captured.compare_exchange_strong(expected, true) && m_host != nullptr)
        m_host(m_effect, audioMasterBeginEdit, m_index, 0, nullptr, 0.0F);
}

void CVSTHostParamAdapter::EndCapture()
{
    bool expected = true;
    if (m_captured.compare_exchange_strong(expected, false) && m_host != nullptr)
        m_host(m_effect, audioMasterEndEdit, m_index, 0, nullptr, 0.0F);
}

void CVSTHostParamAdapter::OnBeginEdit()
{
    // The flag changes before the event, so a listener that asks IsCaptured gets the new state.
    m_captured.store(true, std::memory_order_release);
    m_beginCapture.Notify();
}

void CVSTHostParamAdapter::OnEndEdit()
{
    m_captured.store(false, std::memory_order_release);
    m_endCapture.Notify();
}

char* CVSTHostParamAdapter::GetValueAsString() const
{
    VSTTextBuffer buffer;
    buffer.Ask(m_effect, effGetParamDisplay, m_index);
    if (buffer.IsEmpty())
        return NewVstPercentText(GetValue());
    // The display text carries no unit, so the label is appended: "-6.0" with label "dB" gives
    // "-6.0 dB".
    std::string text = buffer.text;
    if (!m_label.empty())
        text += " " + m_label;
    return NewVstParamText(text.c_str());
}

bool CVSTHostParamAdapter::SetValueFromString(const char* text)
{
    if (text == nullptr)
        return false;
    if (m_effect != nullptr && m_effect->dispatcher != nullptr)
    {
        char buffer[VSTTextBuffer::kSize] = {};
        std::snprintf(buffer, 256, "%s", text);
        // A non-zero answer means the effect has taken the text itself; only a refusal leads to
        // the percent reading below.
        if (m_effect->dispatcher(m_effect, effString2Parameter, m_index, 0, buffer, 0.0F) != 0)
            return true;
    }
    double value = 0.0;
    if (!ParseVstPercent(text, &value))
        return false;
    SetValue(std::clamp(value, m_info.GetMin(), m_info.GetMax()));
    return true;
}

void CVSTHostParamAdapter::SetExtensionMode(bool on)
{
    // The mode must be set first, because Refresh reads it to decide whether to try the extension.
    m_info.SetExtensionMode(on);
    m_info.Refresh();
}

// ---------------------------------------------------------------------------
// CVSTHostParamsAdapter

CVSTHostParamsAdapter::CVSTHostParamsAdapter(AEffect* effect, audioMasterCallback host)
{
    // A negative count is treated as none. The list is built once and keeps its length afterwards.
    const std::int32_t count = effect != nullptr ? std::max(effect->numParams, 0) : 0;
    m_parameters.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        m_parameters.push_back(std::make_unique<CVSTHostParamAdapter>(effect, host, i));
}

void CVSTHostParamsAdapter::SetExtensionMode(bool on)
{
    for (auto& parameter : m_parameters)
        parameter->SetExtensionMode(on);
}

} // namespace Orvex::Audio::VSTHost
