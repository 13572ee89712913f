// What the effect answers outside the block road and the parameter list:
// the program, product strings and version, category, pins, tail, canDo.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTText.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include <cstdint>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

namespace
{

// One canDo question and the answer it gets, matched by its whole text.
struct CanDoAnswer
{
    const char* text;
    VstIntPtr answer;
};

// The texts canDo says yes to. The answer is stored per entry because the last one returns a
// constant of its own instead of 1; a text that is not in the table gets 0.
constexpr CanDoAnswer kCanDo[] = {
    {"sizeWindow", 1},
    {"conformsToWindowRules", 1},
    {"sendVstEvents", 1},
    {"sendVstMidiEvent", 1},
    {"receiveVstEvents", 1},
    {"receiveVstMidiEvent", 1},
    {"receiveVstTimeInfo", 1},
    {"bypass", 1},
    {"hasCockosExtensions", kVstCockosExtensionsAnswer},
};

// The largest power of ten the version parts are divided by.
constexpr int kMaxDivisorExponent = 18;

// Multiplies up from 1, so exponent 0 gives 1. Ten to the 18th is the largest power of ten that a
// signed 64-bit integer holds, so the caller has to check the exponent against kMaxDivisorExponent
// first.
std::int64_t PowerOfTen(int exponent)
{
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

} // namespace

void CVSTPlug::getProgramName(char* name)
{
    CopyText(name, kProgramName, kVstMaxProgNameLen);
}

// Both numbers are ignored: whatever category or index is asked for, the host gets the one program
// name and true.
bool CVSTPlug::getProgramNameIndexed(VstInt32, VstInt32, char* text)
{
    CopyText(text, kProgramName, kVstMaxProgNameLen);
    return true;
}

// The effect name is the product's short name; the full name goes out through getProductString.
bool CVSTPlug::getEffectName(char* text)
{
    CopyText(text, GetProductInfo().GetShortName(), kVstMaxEffectNameLen);
    return true;
}

bool CVSTPlug::getVendorString(char* text)
{
    CopyText(text, GetProductInfo().GetManufacturer(), kVstMaxVendorStrLen);
    return true;
}

bool CVSTPlug::getProductString(char* text)
{
    CopyText(text, GetProductInfo().GetName(), kVstMaxProductStrLen);
    return true;
}

VstInt32 CVSTPlug::ParseVersionNumber(const char* text)
{
    if (text == nullptr)
        return 0;
    std::int64_t result = 0;
    std::int64_t scale = 100;
    bool first = true;
    const char* part = text;
    while (part != nullptr)
    {
        const char* end = std::strchr(part, '.');
        const char* stop = end != nullptr ? end : part + std::strlen(part);
        // Leading zeros are counted apart because the value alone loses them: "05" and "5" both
        // read as 5 but must land in different decimal places.
        int zeros = 0;
        while (part + zeros < stop && part[zeros] == '0')
            ++zeros;
        // Digits up to the first other character, at most nine of them.
        std::int64_t value = 0;
        int digits = 0;
        for (const char* c = part; c < stop && *c >= '0' && *c <= '9' && digits < 9; ++c, ++digits)
            value = value * 10 + (*c - '0');
        if (first)
        {
            // The first part is not scaled down by its digit count, so "12.3" gives 12000 + 300 =
            // 12300. Nine digits times 1000 still fits in 64 bits.
            result = value * 1000;
            first = false;
        }
        else
        {
            // The scale reaches 0 once the places below the thousands are used up, so further
            // parts cannot change the result.
            if (scale <= 0)
                break;
            int valueDigits = 1;
            for (std::int64_t rest = value; rest >= 10; rest /= 10)
                ++valueDigits;
            // The number of decimal places the part takes beyond its first. For "10" it is 1, so
            // "1.10" adds 10 * 100 / 10 = 100 and gives 1100; for "05" it is also 1, so "1.05"
            // adds 5 * 100 / 10 = 50 and gives 1050.
            const int exponent = valueDigits - 1 + zeros;
            if (exponent > kMaxDivisorExponent)
                break;
            const std::int64_t divisor = PowerOfTen(exponent);
            result += value * scale / divisor;
            // The next part starts one place lower, and lower again by the extra places this one
            // took: after "1.10" the scale is 100 / 10 / 10 = 1, so "1.10.2" ends at 1102.
            scale = scale / 10 / divisor;
        }
        part = end != nullptr ? end + 1 : nullptr;
    }
    // A large first part can exceed 32 bits, so the result is capped instead of wrapping to a
    // negative version.
    return result > 0x7fffffff ? 0x7fffffff : static_cast<VstInt32>(result);
}

VstInt32 CVSTPlug::getVendorVersion()
{
    // Every effect of the module shares one package: computed once.
    static const VstInt32 version = ParseVersionNumber(GetProductInfo().GetVersion());
    return version;
}

// Folds the product's category codes into the fewer host categories, several codes sharing one.
// Codes without a case, such as 2 and 11, come out as unknown.
VstPlugCategory CVSTPlug::MapCategory(std::int32_t productCategory)
{
    switch (productCategory)
    {
    case 0:
    case 6:
    case 7:
    case 10:
        return kPlugCategEffect;
    case 1:
        return kPlugCategSynth;
    case 3:
        return kPlugCategAnalysis;
    case 4:
    case 5:
        return kPlugCategMastering;
    case 8:
    case 9:
        return kPlugCategRoomFx;
    case 12:
        return kPlugCategGenerator;
    default:
        return kPlugCategUnknown;
    }
}

VstPlugCategory CVSTPlug::getPlugCategory()
{
    return MapCategory(GetProductInfo().GetCategory());
}

// Describes one channel, looking first in the current configuration and then in the process info.
// A pin found only in the second is named but not marked active; a pin found in neither gives
// false.
bool CVSTPlug::GetPinProperties(VstInt32 pin, VstPinProperties* properties, bool input)
{
    // Negative pins are refused here because the lookup below checks only the upper bound.
    if (properties == nullptr || pin < 0)
        return false;
    const Orvex::Audio::DSP::IIOConfiguration* configuration = CurrentIOConfiguration();
    // Sets the name only when it returns true, so one lookup serves both the configuration and the
    // process info.
    const auto channelName = [input](const Orvex::Audio::DSP::IIOConfiguration& config, VstInt32 index,
                                     const char*& name) {
        if (input)
        {
            if (index >= config.GetInputs().GetCount())
                return false;
            name = config.GetInputs().GetAt(index)->GetName();
            return true;
        }
        if (index >= config.GetOutputs().GetCount())
            return false;
        name = config.GetOutputs().GetAt(index)->GetName();
        return true;
    };
    const char* name = nullptr;
    if (configuration != nullptr && channelName(*configuration, pin, name))
    {
        properties->flags = kVstPinIsActive;
        CopyText(properties->label, name, kVstMaxLabelLen);
        const auto& busses = input ? configuration->GetInputBusses() : configuration->GetOutputBusses();
        for (std::int32_t b = 0; b < busses.GetCount(); ++b)
        {
            const Orvex::Audio::DSP::IBusInfo* bus = busses.GetAt(b);
            const std::int32_t first = bus->GetChannelOffset();
            const std::int32_t count = bus->GetChannelsCount();
            // The early exit relies on the busses being ordered by channel offset: once one starts
            // after the pin, no later one can hold it.
            if (first > pin)
                break;
            // Only the first channel of a pair carries the stereo flag. For a bus at offset 2 with
            // two channels, pin 2 gets the flag while pins 2 and 3 both get the stereo
            // arrangement.
            if (pin == first && count == 2)
                properties->flags |= kVstPinIsStereo;
            if (pin >= first && pin < first + count)
                properties->arrangementType =
                    count == 1 ? kSpeakerArrMono : (count == 2 ? kSpeakerArrStereo : kSpeakerArrUserDefined);
        }
        // An arrangement other than -1 takes precedence over the type derived from the bus, so
        // this has to come after the loop.
        const VstInt32 arrangement = input ? m_inputArrangement : m_outputArrangement;
        const std::int32_t inUse = input ? m_numInputsInUse : m_numOutputsInUse;
        if (arrangement != -1)
        {
            properties->flags |= kVstPinUseSpeaker;
            properties->arrangementType = arrangement;
        }
        else if (inUse > 1 && properties->arrangementType == kSpeakerArrUserDefined)
        {
            properties->flags |= kVstPinIsStereo;
        }
        return true;
    }
    const Orvex::Audio::DSP::IProcessInfo* processInfo = GetProcessInfo();
    if (processInfo != nullptr && channelName(*processInfo, pin, name))
    {
        properties->flags = 0;
        CopyText(properties->label, name, kVstMaxLabelLen);
        return true;
    }
    return false;
}

bool CVSTPlug::getInputProperties(VstInt32 pin, VstPinProperties* properties)
{
    return GetPinProperties(pin, properties, true);
}

bool CVSTPlug::getOutputProperties(VstInt32 pin, VstPinProperties* properties)
{
    return GetPinProperties(pin, properties, false);
}

// Gives the stored tail as it is, except for 0 and -1, which are swapped for the host's special
// values.
VstInt32 CVSTPlug::getGetTailSize()
{
    const std::int32_t tail = m_tailSize.load(std::memory_order_relaxed);
    // 1 tells the host there is no tail, 0 asks for its default.
    if (tail == 0)
        return 1;
    if (tail == -1)
        return 0;
    return tail;
}

// Compares the whole text, case included, with each table entry; null and unknown texts both
// answer 0.
VstIntPtr CVSTPlug::canDo(char* text)
{
    if (text == nullptr)
        return 0;
    for (const CanDoAnswer& entry : kCanDo)
        if (std::strcmp(entry.text, text) == 0)
            return entry.answer;
    return 0;
}

} // namespace OrvexExt::VSTPlugin
