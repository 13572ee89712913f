/*
 * Builds and copies a configuration's channel descriptions and busses. All sizing goes through
 * Resize, which treats a negative count as zero, and copying from another configuration goes
 * through its interface, element by element. Busses are separate from the channel descriptions:
 * only the constructor from counts derives them, and later changes to either side are left to the
 * caller.
 */
#include "Orvex/Audio/DSP/CIOConfiguration.h"

#include <type_traits>

namespace Orvex::Audio::DSP
{

namespace
{

template <typename TTarget, typename TSource>
void CopyInfos(TTarget& target, const Containers::IConstVector<TSource>& source)
{
    CIOConfiguration::Resize(target, source.GetCount());
    for (std::int32_t i = 0; i < source.GetCount(); ++i)
        if (const TSource* info = source.GetAt(i))
            target.GetStorage()[i].CopyFrom(*info);
}

// Six channels give one bus of 6 at offset 0; no channels give no bus at all.
void SingleBus(CIOConfiguration::BusInfos& busses, std::int32_t channels, const char* name)
{
    CIOConfiguration::Resize(busses, channels > 0 ? 1 : 0);
    if (channels > 0)
        busses.GetStorage()[0] = CBusInfo(channels, name, 0);
}

// Busses of 2, 6 and 1 channels get the offsets 0, 2 and 8; earlier offsets are ignored.
void RunningOffsets(CIOConfiguration::BusInfos& busses)
{
    std::int32_t offset = 0;
    for (CBusInfo& bus : busses.GetStorage())
    {
        bus.SetChannelOffset(offset);
        offset += bus.GetChannelsCount();
    }
}

} // namespace

CIOConfiguration::CIOConfiguration(std::int32_t inputsCount, std::int32_t outputsCount, const char* name,
                                   const IInputInfo* const* inputInfos, const IOutputInfo* const* outputInfos)
    : DataModel::CObjectInfo(name)
{
    SetInputsCount(inputsCount);
    SetOutputsCount(outputsCount);
    // The loop uses the collection's count, not the argument, which may be negative. A null entry
    // leaves a default description.
    for (std::int32_t i = 0; inputInfos != nullptr && i < m_inputs.GetCount(); ++i)
        if (inputInfos[i] != nullptr)
            m_inputs.GetStorage()[i].CopyFrom(*inputInfos[i]);
    for (std::int32_t i = 0; outputInfos != nullptr && i < m_outputs.GetCount(); ++i)
        if (outputInfos[i] != nullptr)
            m_outputs.GetStorage()[i].CopyFrom(*outputInfos[i]);
    SingleBus(m_inputBusses, m_inputs.GetCount(), "Input");
    SingleBus(m_outputBusses, m_outputs.GetCount(), "Output");
}

CIOConfiguration::CIOConfiguration(const CIOConfiguration& other)
    : DataModel::CObjectInfo(other), m_inputs(other.m_inputs), m_outputs(other.m_outputs),
      m_inputBusses(other.m_inputBusses), m_outputBusses(other.m_outputBusses)
{
}

CIOConfiguration::CIOConfiguration(const IIOConfiguration& other) : DataModel::CObjectInfo(other)
{
    CopyCollections(other);
}

CIOConfiguration& CIOConfiguration::operator=(const CIOConfiguration& other)
{
    if (this != &other)
    {
        DataModel::CObjectInfo::operator=(other);
        CopyCollections(other);
    }
    return *this;
}

CIOConfiguration& CIOConfiguration::operator=(const IIOConfiguration& other)
{
    // Compares as IIOConfiguration, so self-assignment is noticed through the interface too.
    if (this != &other)
    {
        DataModel::CObjectInfo::operator=(other);
        CopyCollections(other);
    }
    return *this;
}

void CIOConfiguration::CopyCollections(const IIOConfiguration& other)
{
    CopyInfos(m_inputs, other.GetInputs());
    CopyInfos(m_outputs, other.GetOutputs());
    CopyInfos(m_inputBusses, other.GetInputBusses());
    CopyInfos(m_outputBusses, other.GetOutputBusses());
}

// The input busses keep their channels counts, so the caller has to adjust them to match.
void CIOConfiguration::SetInputsCount(std::int32_t count)
{
    Resize(m_inputs, count);
}

void CIOConfiguration::SetOutputsCount(std::int32_t count)
{
    Resize(m_outputs, count);
}

// Needed after busses are added, reordered or given other channels counts through the editable
// collections.
void CIOConfiguration::UpdateBusOffsets()
{
    RunningOffsets(m_inputBusses);
    RunningOffsets(m_outputBusses);
}

} // namespace Orvex::Audio::DSP
