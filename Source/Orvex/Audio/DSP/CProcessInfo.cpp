/*
 * Holds a main configuration beside a list of alternatives, and builds, copies and searches them.
 * The two parts are independent: editing the list leaves the main configuration as it was until
 * UpdateChannelCounts or UpdateBusses derives it again. The constructor from a list updates the
 * channel counts only, so a caller that wants main busses calls UpdateBusses afterwards. Both
 * helper makers go through MakeList, and the member search forwards to the free function, which
 * works on any IProcessInfo.
 */
#include "Orvex/Audio/DSP/CProcessInfo.h"

#include <algorithm>

namespace Orvex::Audio::DSP
{

namespace
{

// Index of the configuration with the most busses on one side (more channels
// on a tie, the first on a full tie); -1 when none has busses or channels.
template <typename TBusses, typename TChannels>
std::int32_t FindBest(const CProcessInfo::Configurations& list, TBusses busses, TChannels channels)
{
    std::int32_t best = -1;
    std::int32_t bestBusses = 0;
    std::int32_t bestChannels = 0;
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
    {
        const CIOConfiguration& configuration = list.GetStorage()[i];
        const std::int32_t b = busses(configuration).GetCount();
        const std::int32_t c = channels(configuration).GetCount();
        // Strict comparisons keep the earlier entry on a full tie. For busses/channels of 1/2,
        // 2/2, 2/6 and 2/6, the best moves from index 0 to 1 to 2 and stays there.
        if (b > bestBusses || (b == bestBusses && c > bestChannels))
        {
            best = i;
            bestBusses = b;
            bestChannels = c;
        }
    }
    return best;
}

// The main configuration gets the full count while entry i gets i + 1 channels, so the last entry
// has the same counts as the main one. The default index stays -1: callers that want a default set
// it themselves.
CProcessInfo MakeList(std::int32_t count, bool withOutputs)
{
    CProcessInfo info(count, withOutputs ? count : 0);
    CProcessInfo::Configurations& list = info.GetEditableIOConfigurations();
    CIOConfiguration::Resize(list, count);
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        list.GetStorage()[i] = CIOConfiguration(i + 1, withOutputs ? i + 1 : 0, nullptr);
    return info;
}

} // namespace

CProcessInfo::CProcessInfo() = default;

CProcessInfo::CProcessInfo(std::int32_t inputsCount, std::int32_t outputsCount, const IInputInfo* const* inputInfos,
                           const IOutputInfo* const* outputInfos)
    : CIOConfiguration(inputsCount, outputsCount, "Main", inputInfos, outputInfos)
{
}

CProcessInfo::CProcessInfo(std::int32_t configurationsCount, const IIOConfiguration* const* configurations,
                           std::int32_t defaultConfiguration)
    : CIOConfiguration(0, 0, "Main"), m_defaultConfiguration(defaultConfiguration)
{
    // A null array gives an empty list whatever the count says. A null entry keeps its
    // default-constructed slot, so later entries hold their positions and the default index still
    // points at the intended one.
    CIOConfiguration::Resize(m_configurations, configurations != nullptr ? configurationsCount : 0);
    for (std::int32_t i = 0; i < m_configurations.GetCount(); ++i)
        if (configurations[i] != nullptr)
            m_configurations.GetStorage()[i] = *configurations[i];
    // Runs after the copy, since it reads the stored list. The default index is stored without a
    // range check.
    UpdateChannelCounts();
}

CProcessInfo::CProcessInfo(const CProcessInfo& other)
    : CIOConfiguration(other), m_configurations(other.m_configurations),
      m_defaultConfiguration(other.m_defaultConfiguration)
{
}

// Takes the main configuration as the other object reports it instead of deriving it from the
// list. Null entries keep an empty slot here too, so indices mean the same in both objects.
CProcessInfo::CProcessInfo(const IProcessInfo& other)
    : CIOConfiguration(static_cast<const IIOConfiguration&>(other)),
      m_defaultConfiguration(other.GetDefaultIOConfiguration())
{
    const Containers::IConstVector<IIOConfiguration>& list = other.GetIOConfigurations();
    CIOConfiguration::Resize(m_configurations, list.GetCount());
    for (std::int32_t i = 0; i < list.GetCount(); ++i)
        if (const IIOConfiguration* configuration = list.GetAt(i))
            m_configurations.GetStorage()[i] = *configuration;
}

CProcessInfo& CProcessInfo::operator=(const CProcessInfo& other)
{
    if (this != &other)
    {
        CIOConfiguration::operator=(other);
        m_configurations = other.m_configurations;
        m_defaultConfiguration = other.m_defaultConfiguration;
    }
    return *this;
}

void CProcessInfo::UpdateChannelCounts()
{
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    // The two sides are maximized separately, so the result need not match a listed entry: 2 in, 0
    // out and 1 in, 6 out give a main configuration of 2 in, 6 out.
    for (const CIOConfiguration& configuration : m_configurations.GetStorage())
    {
        inputs = std::max(inputs, configuration.GetInputs().GetCount());
        outputs = std::max(outputs, configuration.GetOutputs().GetCount());
    }
    SetInputsCount(inputs);
    SetOutputsCount(outputs);
}

void CProcessInfo::UpdateBusses()
{
    // The lambdas name a reference return type because a plain lambda would deduce a value and
    // return a copy of the collection. The two sides are searched separately and may take their
    // busses from different entries.
    const std::int32_t bestInput = FindBest(
        m_configurations, [](const CIOConfiguration& c) -> const auto& { return c.GetInputBusses(); },
        [](const CIOConfiguration& c) -> const auto& { return c.GetInputs(); });
    const std::int32_t bestOutput = FindBest(
        m_configurations, [](const CIOConfiguration& c) -> const auto& { return c.GetOutputBusses(); },
        [](const CIOConfiguration& c) -> const auto& { return c.GetOutputs(); });
    // With no winner on a side, that side's main busses stay unchanged; they are not emptied.
    if (bestOutput >= 0)
    {
        const CIOConfiguration::BusInfos copy = m_configurations.GetStorage()[bestOutput].GetEditableOutputBusses();
        GetEditableOutputBusses() = copy;
    }
    if (bestInput >= 0)
    {
        const CIOConfiguration::BusInfos copy = m_configurations.GetStorage()[bestInput].GetEditableInputBusses();
        GetEditableInputBusses() = copy;
    }
}

CProcessInfo MakeProcessInfo(std::int32_t count)
{
    return MakeList(count, false);
}

CProcessInfo MakeInOutProcessInfo(std::int32_t count)
{
    return MakeList(count, true);
}

const CProcessInfo& EmptyProcessInfo()
{
    // C++ initializes a function-local static once, even when several threads make the first call
    // together.
    static const CProcessInfo empty(0, 0);
    return empty;
}

std::int32_t CProcessInfo::FindIOConfiguration(std::int32_t inputsCount, std::int32_t outputsCount,
                                              std::int32_t inputBussesCount, std::int32_t outputBussesCount) const
{
    // The DSP:: qualifier is needed: inside the class the bare name finds this member, which has
    // no parameter for the info.
    return DSP::FindIOConfiguration(*this, inputsCount, outputsCount, inputBussesCount, outputBussesCount);
}

std::int32_t FindIOConfiguration(const IProcessInfo& info, std::int32_t inputsCount, std::int32_t outputsCount,
                                 std::int32_t inputBussesCount, std::int32_t outputBussesCount)
{
    // Zero means different things in the two tests: no channels at all for a channel count, but
    // any number for a bus count. A search for (2, 0, 0, 0) takes the first entry with 2 inputs
    // and no outputs, whatever its busses.
    auto fits = [](std::int32_t wanted, std::int32_t actual) { return wanted < 0 || wanted == actual; };
    auto bussesFit = [](std::int32_t wanted, std::int32_t actual) { return wanted <= 0 || wanted == actual; };
    const Containers::IConstVector<IIOConfiguration>& configurations = info.GetIOConfigurations();
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
    {
        // A null entry never matches but still counts, so the returned index is valid in the list
        // itself.
        const IIOConfiguration* configuration = configurations.GetAt(i);
        if (configuration != nullptr && fits(inputsCount, configuration->GetInputs().GetCount()) &&
            fits(outputsCount, configuration->GetOutputs().GetCount()) &&
            bussesFit(inputBussesCount, configuration->GetInputBusses().GetCount()) &&
            bussesFit(outputBussesCount, configuration->GetOutputBusses().GetCount()))
            return i;
    }
    return -1;
}

} // namespace Orvex::Audio::DSP
