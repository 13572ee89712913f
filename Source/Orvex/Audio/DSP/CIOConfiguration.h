#pragma once

#include "Orvex/Audio/DSP/CBusInfo.h"
#include "Orvex/Audio/DSP/CInputInfo.h"
#include "Orvex/Audio/DSP/COutputInfo.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/CObjectInfo.h"

#include <cstdint>
#include <type_traits>

namespace Orvex::Audio::DSP
{

// A configuration owns its channel descriptions and busses and copies them on
// copy. Built from counts it has one bus "Input" over all inputs (when there
// are any) and one bus "Output" over all outputs.
class CIOConfiguration : public DataModel::CObjectInfo, public virtual IIOConfiguration
{
public:
    using DataModel::CObjectInfo::operator=;
    using InputInfos = CoreUtilities::TDynamicCollection<CInputInfo, IInputInfo>;
    using OutputInfos = CoreUtilities::TDynamicCollection<COutputInfo, IOutputInfo>;
    using BusInfos = CoreUtilities::TDynamicCollection<CBusInfo, IBusInfo>;

    CIOConfiguration() = default;
    // `inputInfos` / `outputInfos` may be null; when given, they hold at least
    // as many descriptions as the counts, whose names are copied.
    CIOConfiguration(std::int32_t inputsCount, std::int32_t outputsCount, const char* name,
                     const IInputInfo* const* inputInfos = nullptr, const IOutputInfo* const* outputInfos = nullptr);
    CIOConfiguration(const CIOConfiguration& other);
    explicit CIOConfiguration(const IIOConfiguration& other);
    CIOConfiguration& operator=(const CIOConfiguration& other);
    CIOConfiguration& operator=(const IIOConfiguration& other);

    const Containers::IConstVector<IInputInfo>& GetInputs() const override { return m_inputs; }
    const Containers::IConstVector<IOutputInfo>& GetOutputs() const override { return m_outputs; }
    const Containers::IConstVector<IBusInfo>& GetInputBusses() const override { return m_inputBusses; }
    const Containers::IConstVector<IBusInfo>& GetOutputBusses() const override { return m_outputBusses; }

    InputInfos& GetEditableInputs() { return m_inputs; }
    OutputInfos& GetEditableOutputs() { return m_outputs; }
    BusInfos& GetEditableInputBusses() { return m_inputBusses; }
    BusInfos& GetEditableOutputBusses() { return m_outputBusses; }

    // Resizing keeps the first descriptions; added ones are default ones.
    void SetInputsCount(std::int32_t count);
    void SetOutputsCount(std::int32_t count);
    // Each side's bus offsets become running sums of the channels counts.
    void UpdateBusOffsets();

    // Resizes a collection keeping its first elements; added ones are default.
    template <typename TCollection>
    static void Resize(TCollection& collection, std::int32_t count)
    {
        count = count < 0 ? 0 : count;
        auto& storage = collection.GetStorage();
        const std::int32_t old = storage.GetCount();
        storage.SetSize(count, true);
        using Element = typename std::remove_reference_t<decltype(storage[0])>;
        for (std::int32_t i = old; i < count; ++i)
            storage[i] = Element();
    }

private:
    void CopyCollections(const IIOConfiguration& other);

    InputInfos m_inputs;
    OutputInfos m_outputs;
    BusInfos m_inputBusses;
    BusInfos m_outputBusses;
};

} // namespace Orvex::Audio::DSP
