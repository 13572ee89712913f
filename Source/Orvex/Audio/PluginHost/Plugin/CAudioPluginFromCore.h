#pragma once

#include "Orvex/Audio/DSP/CDynamicAudioStream.h"
#include "Orvex/Audio/DSP/CEmptyStreams.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/DSP/StreamReferences.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::Plugin
{

class CAudioPluginInternalsBase;
class CMIDIController;
class CPluginEditor;

// Our own plug-in core (the internals and their filter) as a plug-in, for the
// standalone program: its engine drives the processor, its main window shows
// the editor. Owns the internals.
class CAudioPluginFromCore : public virtual IAudioPlugin
{
public:
    // The core's audio side. Process runs on the audio thread inside the
    // internals' block bracket; Prepare, Start and Stop on the controlling
    // thread. Parameters and the bypass may be written from any thread.
    class CAudioProcessor : public virtual IAudioProcessor
    {
    public:
        // The parameter captures, one per input parameter of the internals
        // followed by one per output parameter; the count never changes.
        class Captures
        {
        public:
            explicit Captures(std::int32_t count)
                : m_items(std::make_unique<DataModel::Objects::CMTCaptureParam[]>(static_cast<std::size_t>(count))),
                  m_count(count)
            {
            }
            std::int32_t GetCount() const { return m_count; }
            DataModel::Objects::CMTCaptureParam& operator[](std::int32_t index)
            {
                return m_items[static_cast<std::size_t>(index)];
            }
            const DataModel::Objects::CMTCaptureParam& operator[](std::int32_t index) const
            {
                return m_items[static_cast<std::size_t>(index)];
            }

        private:
            std::unique_ptr<DataModel::Objects::CMTCaptureParam[]> m_items;
            std::int32_t m_count;
        };
        using CaptureView =
            Containers::TVectorAdapter<DataModel::Objects::CMTCaptureParam, DataModel::ICaptureParam, Captures>;

        explicit CAudioProcessor(CAudioPluginInternalsBase& internals);
        ~CAudioProcessor() override;
        CAudioProcessor(const CAudioProcessor&) = delete;
        CAudioProcessor& operator=(const CAudioProcessor&) = delete;

        const DSP::IProcessInfo& GetIOConfigurations() const override;
        const DSP::IIOConfiguration& GetIOConfiguration() const override;
        std::int32_t GetTailSize() const override;
        std::int32_t GetLatency() const override;
        void Prepare(double sampleRate, const DSP::ProcessingSetup& setup) override;
        void Start() override;
        void Process(const DSP::FilterProcessData& data) override;
        std::int32_t FilterHook(std::intptr_t argument1, std::intptr_t argument2, std::intptr_t argument3) override;
        void Stop() override;
        void SetBypass(bool bypassed) override;
        bool IsBypassed() const override { return m_bypassed.load(); }
        Core::IEventProvider* GetBypassChangedEvent() override { return &m_bypassChanged; }
        Containers::IVector<DataModel::ICaptureParam>& GetParameters() override { return m_allParams; }
        const Containers::IConstVector<DataModel::ICaptureParam>& GetConstParameters() const override
        {
            return m_allParams;
        }
        void SetParameter(std::int32_t index, double value) override;

        // The buffers that take the filter's outputs the host does not
        // provide, as the last set-up sized them.
        std::int32_t GetSpareOutputsCount() const { return static_cast<std::int32_t>(m_spareOutputs.size()); }
        const DSP::IAudioStream& GetSpareOutput(std::int32_t index) const
        {
            return *m_spareOutputs[static_cast<std::size_t>(index)];
        }
        const DSP::ProcessingSetup& GetStoredSetup() const { return m_setup; }

    private:
        std::int32_t FilterInputsCount() const;
        std::int32_t FilterOutputsCount() const;
        bool AreHostInputsSilent(const DSP::FilterProcessData& data) const;
        void MapInputs(const DSP::FilterProcessData& data, DSP::FilterProcessData& local);
        void MapOutputs(const DSP::FilterProcessData& data, DSP::FilterProcessData& local);
        // After a set-up outside a block: the filter's output values reach
        // the output captures and the output objects.
        void RefreshOutputs();
        void UpdateStreamMaps();
        void OnBypassParamChanged();

        CAudioPluginInternalsBase& m_internals;
        Captures m_captures;
        CaptureView m_inputParams;
        CaptureView m_outputParams;
        CaptureView m_allParams;
        DSP::CInputStreamReferences m_inputMap;
        DSP::COutputStreamReferences m_outputMap;
        // The zero streams behind filter inputs the host does not provide.
        DSP::CEmptyStreams m_emptyInputs;
        std::vector<std::unique_ptr<DSP::CDynamicAudioStream>> m_spareOutputs;
        // Takes the outputs left over when a host provides fewer channels
        // than its set-up announced: nobody reads it.
        DSP::CDynamicAudioStream m_discard;
        Core::TCommand<CAudioProcessor> m_streamMapsCommand{this, &CAudioProcessor::UpdateStreamMaps};
        Core::TCommand<CAudioProcessor> m_bypassParamCommand{this, &CAudioProcessor::OnBypassParamChanged};
        double m_sampleRate = 0.0;
        DSP::ProcessingSetup m_setup{true, -1, 2, -1, -1, -1};
        std::atomic<bool> m_bypassed{false};
        System::CMTEventProvider m_bypassChanged;
    };

    // Takes the internals over; the calling thread becomes their main thread.
    explicit CAudioPluginFromCore(CAudioPluginInternalsBase* internals);
    ~CAudioPluginFromCore() override;
    CAudioPluginFromCore(const CAudioPluginFromCore&) = delete;
    CAudioPluginFromCore& operator=(const CAudioPluginFromCore&) = delete;

    // The MIDI settings, for the preferences window.
    CMIDIController& GetMIDIController();
    CAudioPluginInternalsBase& GetInternals() const { return *m_internals.Get(); }
    // The processor in its own type (GetProcessor's object).
    CAudioProcessor& GetCoreProcessor() { return m_processor; }

    const DSP::IConstFilterProductInfo& GetProductInfo() const override;
    IAudioProcessor* GetProcessor() override { return &m_processor; }
    IPluginEditor* GetEditor() override;
    Containers::IVector<IPreset>* GetPresets() override;
    System::IFileLoader* GetPresetLoader() override { return nullptr; }
    System::IFileSaver* GetPresetSaver() override { return nullptr; }
    IPresetsManager* GetPresetsManager() override;
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    Core::TOwnership<CAudioPluginInternalsBase> m_internals;
    CAudioProcessor m_processor;
    std::unique_ptr<CPluginEditor> m_editor;
};

} // namespace Orvex::Audio::Plugin
