// The host's flat parameter list: bypass, the inputs, the outputs.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTText.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace OrvexExt::VSTPlugin
{

namespace
{

constexpr const char* kBypassOn = "On";
constexpr const char* kBypassOff = "Off";
constexpr const char* kUnknownName = "Unknown";
constexpr const char* kOutputPrefix = "OUT:";
// Parameter texts: a 24-byte buffer; the display texts of the host extension
// get 128 bytes.
constexpr std::size_t kParamTextBytes = 24;
// With the 4 characters of the "OUT:" prefix and the closing NUL this fills kParamTextBytes
// exactly: 4 + 19 + 1 = 24.
constexpr std::size_t kOutputNameChars = 19;
constexpr std::size_t kExtensionTextBytes = 128;
// The extension's calls carry ordinary effect opcodes as their codes, so vendorSpecific compares
// against these two.
constexpr VstInt32 kExtensionDisplay = effGetParamDisplay;
constexpr VstInt32 kExtensionParse = effString2Parameter;

// The value's text by the parameter's own conversion, into a buffer.
void ValueText(const Orvex::DataModel::Objects::IConstParamInfo& info, double value, char* text, std::size_t bytes)
{
    char* converted = nullptr;
    info.GetValueToText().ValueToText(value, &converted);
    // The conversion hands over a new[] array that belongs to the caller; owned frees it once the
    // text has been copied out.
    const std::unique_ptr<char[]> owned(converted);
    CopyText(text, converted, bytes);
}

} // namespace

// Splits the flat index in two: the inputs with bypass at 0, then the outputs counted from zero
// again. With 5 inputs, index 4 is the last input and index 6 becomes output 1. Callers must
// expect null for an index that neither list holds.
CVSTParamAdapter* CVSTPlug::FindAdapter(VstInt32 index) const
{
    const std::int32_t inputs = m_inputParams->GetCount();
    if (index < inputs)
        return m_inputParams->Find(index);
    return m_outputParams->Find(index - inputs);
}

// Takes an index within the outputs, not the host's flat one, so callers subtract the input count
// first. An output without a controller setting counts as not automated.
bool CVSTPlug::IsOutputAutomated(std::int32_t index) const
{
    const auto& settings = m_internals->GetMIDIController().GetOutputCCSettings();
    const Orvex::Audio::Plugin::IMIDICCSetting* setting = settings.GetAt(index);
    return setting != nullptr && setting->IsAutomationEnabled();
}

float CVSTPlug::getParameter(VstInt32 index)
{
    const CVSTParamAdapter* adapter = FindAdapter(index);
    return adapter != nullptr ? adapter->GetPosition() : 0.0F;
}

void CVSTPlug::setParameter(VstInt32 index, float position)
{
    // An unknown index or a NaN or infinite position is dropped here, before it can reach the
    // adapter.
    CVSTParamAdapter* adapter = FindAdapter(index);
    if (adapter == nullptr || !std::isfinite(position))
        return;
    adapter->SetFromHost(position);
    // Keeps IsBypassed in step with the new value at once, even when no audio runs; the next block
    // stores the internals' requested state over it.
    if (index == 0)
        m_bypassed.store(adapter->GetValue() > 0.5, std::memory_order_relaxed);
}

// Called through AutomateParameter when the plug-in itself changes a parameter. Inputs take the
// base class's way, while outputs at most notify the host.
void CVSTPlug::setParameterAutomated(VstInt32 index, float position)
{
    const CVSTParamAdapter* adapter = FindAdapter(index);
    if (adapter == nullptr)
        return;
    if (!adapter->IsOutput())
    {
        AudioEffectX::setParameterAutomated(index, position);
        return;
    }
    // The plug-in wrote this output itself, perhaps on the audio thread, which
    // may have moved it on since: the value is never stored back from the
    // position (that would race the thread and could restore an older value);
    // only an automated output tells the host.
    if (IsOutputAutomated(index - m_inputParams->GetCount()))
        CallHost(audioMasterAutomate, index, 0, nullptr, position);
}

void CVSTPlug::getParameterName(VstInt32 index, char* text)
{
    const CVSTParamAdapter* adapter = FindAdapter(index);
    if (adapter == nullptr)
        CopyText(text, kUnknownName, kParamTextBytes);
    else if (index == 0)
        CopyText(text, Orvex::Audio::Plugin::CAudioPluginInternalsBase::kBypassName, kParamTextBytes);
    else if (!adapter->IsOutput())
        CopyText(text, adapter->GetInfo().GetName(), kParamTextBytes);
    else if (text != nullptr)
    {
        // The name is cut to 19 characters first, so a 30-character name gives "OUT:" and its
        // first 19.
        char name[kOutputNameChars + 1];
        CopyText(name, adapter->GetInfo().GetName(), sizeof(name));
        std::snprintf(text, kParamTextBytes, "%s%s", kOutputPrefix, name);
    }
}

void CVSTPlug::getParameterLabel(VstInt32 index, char* text)
{
    // Bypass has no unit, so index 0 gets an empty label just as an unknown index does.
    const CVSTParamAdapter* adapter = FindAdapter(index);
    CopyText(text, adapter != nullptr && index != 0 ? adapter->GetInfo().GetUnit() : "", kParamTextBytes);
}

void CVSTPlug::getParameterDisplay(VstInt32 index, char* text)
{
    // The text comes from the parameter's value, not its 0..1 position. Bypass reads as on only
    // above 0.5, the same threshold that sets m_bypassed.
    const CVSTParamAdapter* adapter = FindAdapter(index);
    if (adapter == nullptr)
        CopyText(text, "", kParamTextBytes);
    else if (index == 0)
        CopyText(text, adapter->GetValue() > 0.5 ? kBypassOn : kBypassOff, kParamTextBytes);
    else
        ValueText(adapter->GetInfo(), adapter->GetValue(), text, kParamTextBytes);
}

bool CVSTPlug::string2parameter(VstInt32 index, char* text)
{
    // A null text asks whether texts are understood at all.
    if (text == nullptr)
        return true;
    CVSTParamAdapter* adapter = FindAdapter(index);
    double value = 0.0;
    if (adapter == nullptr || !adapter->GetInfo().GetValueToText().TextToValue(text, &value))
        return false;
    // The parsed number is already a value in the parameter's own range, so it is stored without
    // the position conversion that setParameter goes through. Text that does not parse has
    // returned false above and changes nothing.
    adapter->StoreQuietly(value);
    if (index == 0)
        m_bypassed.store(adapter->GetValue() > 0.5, std::memory_order_relaxed);
    return true;
}

bool CVSTPlug::setBypass(bool on)
{
    // Bypass is the parameter at index 0, so this switch and the host's parameter share one path
    // and cannot disagree.
    setParameter(0, on ? 1.0F : 0.0F);
    return true;
}

// Converts between position and text for the host without changing the parameter. A null ptr only
// asks whether the code is supported, and is answered before the index is looked at.
VstIntPtr CVSTPlug::vendorSpecific(VstInt32 code, VstIntPtr index, void* ptr, float position)
{
    if (code != kExtensionDisplay && code != kExtensionParse)
        return 0;
    if (ptr == nullptr)
        return kVstCockosAnswer;
    char* text = static_cast<char*>(ptr);
    // The range is checked before narrowing: on a 64-bit host an index of 0x100000000 would
    // otherwise become 0 and pass for bypass.
    const CVSTParamAdapter* adapter =
        index >= 0 && index <= VstIntPtr{0x7fffffff} ? FindAdapter(static_cast<VstInt32>(index)) : nullptr;
    if (adapter == nullptr)
        return 0;
    if (code == kExtensionDisplay)
    {
        if (index == 0)
            CopyText(text, IsBypassed() ? kBypassOn : kBypassOff, kExtensionTextBytes);
        else
            ValueText(adapter->GetInfo(), adapter->PositionToValue(position), text, kExtensionTextBytes);
        return kVstCockosAnswer;
    }
    // The buffer serves both ways: the host's text is read from it, then overwritten with the
    // matching position, so a value halfway along a linear range comes back as "0.500000".
    double value = 0.0;
    if (!adapter->GetInfo().GetValueToText().TextToValue(text, &value))
        return 0;
    // "%f" of a position 0..1 is at most 9 characters with its NUL.
    std::snprintf(text, 16, "%f", adapter->ValueToPosition(value));
    return kVstCockosAnswer;
}

} // namespace OrvexExt::VSTPlugin
