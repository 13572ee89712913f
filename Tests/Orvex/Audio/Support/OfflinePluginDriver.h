#pragma once

// A headless driver of the plug-in internals, as a host's audio processor
// drives them: its own parameter objects, the set-up, blocks of generated
// audio in the processor's order, stop and shutdown. No device, no GUI; the
// internals' timers run on a provider ticked by hand. Used by the tests, the
// benchmarks and the fuzz targets.
#include "Orvex/Audio/MIDI/CBufferMIDITarget.h"
#include "Orvex/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Audio/Plugin/TAudioPluginConfig.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Containers/IConstValueVector.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CDirty.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/Objects/CCustomPropertyInfo.h"
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"
#include "Orvex/DataModel/Objects/CSurfaceInfo.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Support/TimerTestDoubles.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::Audio
{

namespace Plugin = Orvex::Audio::Plugin;
namespace Objects = Orvex::DataModel::Objects;

// A filter with every kind of value the internals move: input parameters
// (optionally with slope limits), input strings, output parameters, private
// output parameters, output strings, curves, surfaces and custom properties.
// It records what the internals hand it; nothing it does per block
// allocates.
class CPluginTestFilter : public CTestFilter
{
public:
    struct Shape
    {
        std::int32_t params = 2;
        std::int32_t strings = 1;
        // Curve 1, when there is one, has the metadata "is_reference" 1.
        std::int32_t curves = 0;
        std::int32_t surfaces = 0;
        std::int32_t customProperties = 0;
        // The default value of the custom properties (not owned; null: the
        // empty value).
        const Objects::IDynamicPropertyValue* customDefault = nullptr;
        std::int32_t outputParams = 1;
        std::int32_t privateOutputs = 1;
        std::int32_t outputStrings = 1;
        std::int32_t outputCurves = 0;
        std::int32_t outputSurfaces = 0;
        std::int32_t outputCustomProperties = 0;
        // Metadata "max_slope" / "min_slope" of parameter 0 (NaN: none).
        double maxSlope = NAN;
        double minSlope = NAN;
    };

    explicit CPluginTestFilter(const Shape& shape) : CTestFilter(2, 2)
    {
        for (std::int32_t i = 0; i < shape.params; ++i)
        {
            Objects::CMTSharedMetadata metadata;
            if (i == 0 && !std::isnan(shape.maxSlope))
                metadata.AddParam("max_slope", Objects::CParamInfo(Objects::kParamReal, -1e9, 1e9, shape.maxSlope));
            if (i == 0 && !std::isnan(shape.minSlope))
                metadata.AddParam("min_slope", Objects::CParamInfo(Objects::kParamReal, -1e9, 1e9, shape.minSlope));
            const std::string name = "param" + std::to_string(i);
            Params().GetStorage().Add(Objects::CParamInfo(Objects::kParamReal, 0.0, 10.0, 1.0, name.c_str(), "", "",
                                                          nullptr, nullptr, &metadata));
        }
        for (std::int32_t i = 0; i < shape.strings; ++i)
        {
            Objects::CMTSharedMetadata metadata;
            // String 1, when there is one, is left out of saved states.
            if (i == 1)
                metadata.AddPersistentParam(false);
            const std::string name = "text" + std::to_string(i);
            Objects::CStringInfo info(name.c_str(), "", "default text");
            info.SetMetadata(&metadata);
            Strings().GetStorage().Add(info);
        }
        for (std::int32_t i = 0; i < shape.curves; ++i)
        {
            Objects::CCurveInfo info(("curve" + std::to_string(i)).c_str());
            if (i == 1)
            {
                Objects::CMTSharedMetadata metadata;
                metadata.AddParam("is_reference", Objects::CParamInfo(Objects::kParamBoolean, 0.0, 1.0, 1.0));
                info.SetMetadata(&metadata);
            }
            Curves().GetStorage().Add(info);
        }
        for (std::int32_t i = 0; i < shape.surfaces; ++i)
            GetEditableInputSurfaces().GetStorage().Add(Objects::CSurfaceInfo(("surface" + std::to_string(i)).c_str()));
        for (std::int32_t i = 0; i < shape.customProperties; ++i)
        {
            Objects::CMTSharedMetadata metadata;
            const std::string name = "property" + std::to_string(i);
            const CDefaultValueInfo info(name.c_str(), &metadata, shape.customDefault);
            GetEditableInputCustomProperties().GetStorage().Add(
                Objects::CCustomPropertyInfo(static_cast<const Objects::IConstCustomPropertyInfo&>(info)));
        }
        for (std::int32_t i = 0; i < shape.outputParams; ++i)
            GetEditableOutputParams().GetStorage().Add(Objects::CParamInfo(Objects::kParamReal, 0.0, 100.0, 0.0));
        for (std::int32_t i = 0; i < shape.privateOutputs; ++i)
            GetEditablePrivateOutputParams().GetStorage().Add(Objects::CParamInfo(Objects::kParamReal, 0.0, 1e9, 0.0));
        for (std::int32_t i = 0; i < shape.outputStrings; ++i)
            GetEditableOutputStrings().GetStorage().Add(Objects::CStringInfo());
        m_outputValues.values.assign(static_cast<std::size_t>(shape.outputParams), 0.0);
        m_privateValues.values.assign(static_cast<std::size_t>(shape.privateOutputs), 0.0);
        m_outputTexts.texts.resize(static_cast<std::size_t>(shape.outputStrings));
        m_outputTextsChanged.GetStorage().SetSize(shape.outputStrings, false);
        // A long text buffer, so that writing it later never allocates.
        for (auto& text : m_outputTexts.texts)
            text.Assign("................................................................");
        for (std::int32_t i = 0; i < shape.outputCurves; ++i)
        {
            GetEditableOutputCurves().GetStorage().Add(Objects::CCurveInfo());
            m_outputCurves.items.push_back(std::make_unique<Orvex::Math::CConstantFunction>());
        }
        for (std::int32_t i = 0; i < shape.outputSurfaces; ++i)
        {
            GetEditableOutputSurfaces().GetStorage().Add(Objects::CSurfaceInfo());
            m_outputSurfaces.items.push_back(std::make_unique<Orvex::Math::CConstantBinaryFunction>());
        }
        for (std::int32_t i = 0; i < shape.outputCustomProperties; ++i)
        {
            GetEditableOutputCustomProperties().GetStorage().Add(Objects::CCustomPropertyInfo());
            m_outputCustomProperties.items.push_back(std::make_unique<OrvexTest::CaptureTest::CIntPropertyValue>());
        }
        m_outputCurvesChanged.GetStorage().SetSize(shape.outputCurves, false);
        m_outputSurfacesChanged.GetStorage().SetSize(shape.outputSurfaces, false);
        m_outputCustomPropertiesChanged.GetStorage().SetSize(shape.outputCustomProperties, false);
    }

    IFilter* Clone() const override { return nullptr; }

    void ApplyProperties(const DSP::IConstFilterProperties& properties) override
    {
        ++applyCalls;
        RecordInputObjects(properties);
        CTestFilter::ApplyProperties(properties);
    }
    void OnInputParamsChanged() override { ++inputParamsChangedCalls; }

    const Orvex::Containers::IConstValueVector<double>& GetOutputParamsValues() const override
    {
        return m_outputValues;
    }
    const Orvex::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_privateValues;
    }
    const Orvex::Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_outputTexts;
    }
    DSP::ChangedFlags& GetOutputStringsChanged() override { return m_outputTextsChanged; }
    const Orvex::Containers::IConstValueVector<const Orvex::Math::IFunction*>& GetOutputCurvesValues() const override
    {
        return m_outputCurves;
    }
    DSP::ChangedFlags& GetOutputCurvesChanged() override { return m_outputCurvesChanged; }
    const Orvex::Containers::IConstValueVector<const Orvex::Math::IBinaryFunction*>& GetOutputSurfacesValues()
        const override
    {
        return m_outputSurfaces;
    }
    DSP::ChangedFlags& GetOutputSurfacesChanged() override { return m_outputSurfacesChanged; }
    const Orvex::Containers::IConstValueVector<const Objects::IDynamicPropertyValue*>& GetOutputCustomPropertiesValues()
        const override
    {
        return m_outputCustomProperties;
    }
    DSP::ChangedFlags& GetOutputCustomPropertiesChanged() override { return m_outputCustomPropertiesChanged; }

    // The output values change only here, inside the internals' outputs lock.
    void UpdateOutputData() override
    {
        ++updateOutputDataCalls;
        for (std::size_t i = 0; i < m_outputTexts.texts.size(); ++i)
        {
            char* text = const_cast<char*>(m_outputTexts.texts[i].GetString());
            std::snprintf(text, 64, "block %d", processCalls);
            m_outputTextsChanged.GetAt(static_cast<std::int32_t>(i))->SetDirty();
        }
    }

    int applyCalls = 0;
    int dirtyParams = 0;
    int inputParamsChangedCalls = 0;
    int computeOutputCalls = 0;
    int updateOutputDataCalls = 0;
    // The output groups answered as changed (all by default, as a filter
    // that does not follow its changes answers).
    std::uint32_t changedGroups = DSP::kAllOutputGroups;
    std::uint32_t TakeChangedOutputGroups(std::uint32_t groups) override { return groups & changedGroups; }
    // The private outputs answered as changed (all by default).
    DSP::OutputRange changedPrivateOutputs{0, INT32_MAX};
    DSP::OutputRange TakeChangedPrivateOutputs() override { return changedPrivateOutputs; }
    // Sets private output `index` until the next computing of the outputs.
    void SetPrivateValue(std::size_t index, double value) { m_privateValues.values.at(index) = value; }
    // Parameter 0 as the last block ends (after any ramp), NaN before.
    double blockEndParam = NAN;
    bool lastBlockHadChanges = false;
    Orvex::Core::CCharString lastString;
    double lastCurve = NAN;
    double lastSurface = NAN;
    int lastCustomProperty = -1;

protected:
    // The curves, surfaces and custom properties are rewritten in place:
    // readers of the output objects see them change under their feet unless
    // this runs inside the outputs lock they hold.
    void ComputeOutputs() override
    {
        ++computeOutputCalls;
        for (double& value : m_outputValues.values)
            value = processCalls;
        for (double& value : m_privateValues.values)
            value = computeOutputCalls;
        for (std::size_t i = 0; i < m_outputCurves.items.size(); ++i)
        {
            m_outputCurves.items[i]->SetValue(processCalls);
            m_outputCurvesChanged.GetAt(static_cast<std::int32_t>(i))->SetDirty();
        }
        for (std::size_t i = 0; i < m_outputSurfaces.items.size(); ++i)
        {
            m_outputSurfaces.items[i]->SetValue(-processCalls);
            m_outputSurfacesChanged.GetAt(static_cast<std::int32_t>(i))->SetDirty();
        }
        for (std::size_t i = 0; i < m_outputCustomProperties.items.size(); ++i)
        {
            m_outputCustomProperties.items[i]->number = processCalls;
            m_outputCustomPropertiesChanged.GetAt(static_cast<std::int32_t>(i))->SetDirty();
        }
    }
    void DoProcess(const DSP::FilterProcessData& data) override
    {
        CTestFilter::DoProcess(data);
        lastBlockHadChanges = data.propertyChanges != nullptr;
        if (data.propertyChanges == nullptr)
            return;
        // A jump leaves its flags on the current set, a ramp on the next one;
        // both sets end the block with the new values.
        const DSP::IConstFilterProperties& current = data.propertyChanges->GetCurrentProperties();
        const DSP::IConstFilterProperties& next = data.propertyChanges->GetNextProperties();
        const auto& currentFlags = current.GetDirtyFlags(DSP::kFilterParams);
        const auto& nextFlags = next.GetDirtyFlags(DSP::kFilterParams);
        dirtyParams = 0;
        for (std::int32_t i = 0; i < nextFlags.GetCount(); ++i)
            dirtyParams += currentFlags.GetAt(i)->IsDirty() || nextFlags.GetAt(i)->IsDirty() ? 1 : 0;
        if (next.GetParamValues().GetCount() > 0)
            blockEndParam = next.GetParamValues().GetValue(0);
        const auto& strings = next.GetStringValues();
        if (strings.GetCount() > 0 && strings.GetValue(0) != nullptr)
            lastString.Assign(strings.GetValue(0)->Get());
        RecordInputObjects(next);
    }

    // Curve 0 at x = 0, surface 0 at (0, 0) and the number of custom
    // property 0 (when it holds one), as the filter last received them.
    void RecordInputObjects(const DSP::IConstFilterProperties& properties)
    {
        const auto& curves = properties.GetCurveValues();
        if (curves.GetCount() > 0 && curves.GetValue(0) != nullptr)
            lastCurve = curves.GetValue(0)->Get().Evaluate(0.0);
        const auto& surfaces = properties.GetSurfaceValues();
        if (surfaces.GetCount() > 0 && surfaces.GetValue(0) != nullptr)
            lastSurface = surfaces.GetValue(0)->Get().Evaluate(0.0, 0.0);
        const auto& custom = properties.GetCustomPropertyValues();
        if (custom.GetCount() > 0 && custom.GetValue(0) != nullptr)
        {
            using Number = OrvexTest::CaptureTest::CIntPropertyValue;
            const auto* number = static_cast<const Number*>(custom.GetValue(0)->Get().GetObject(Number::kClassGUID));
            lastCustomProperty = number != nullptr ? number->number : -1;
        }
    }

private:
    // A custom property description with a default value of the caller's.
    class CDefaultValueInfo : public Objects::CCustomPropertyInfo
    {
    public:
        CDefaultValueInfo(const char* name, const Orvex::Runtime::IClonableNamedObjectsFactory* metadata,
                          const Objects::IDynamicPropertyValue* value)
            : Objects::CCustomPropertyInfo(name, nullptr, metadata), m_value(value)
        {
        }
        const Objects::IDynamicPropertyValue& GetDefaultValue() const override
        {
            return m_value != nullptr ? *m_value : Objects::CCustomPropertyInfo::GetDefaultValue();
        }

    private:
        const Objects::IDynamicPropertyValue* m_value;
    };

    struct Values : Orvex::Containers::IConstValueVector<double>
    {
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(values.size()); }
        double GetValue(std::int32_t index) const override { return values[static_cast<std::size_t>(index)]; }
        std::vector<double> values;
    };
    struct Texts : Orvex::Containers::IConstValueVector<const char*>
    {
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(texts.size()); }
        const char* GetValue(std::int32_t index) const override
        {
            return texts[static_cast<std::size_t>(index)].GetString();
        }
        std::vector<Orvex::Core::CCharString> texts;
    };

    // Owned objects seen through their interface.
    template <typename IValue, typename TValue>
    struct OwnedValues : Orvex::Containers::IConstValueVector<const IValue*>
    {
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(items.size()); }
        const IValue* GetValue(std::int32_t index) const override
        {
            return items[static_cast<std::size_t>(index)].get();
        }
        std::vector<std::unique_ptr<TValue>> items;
    };
    using Flags = Orvex::CoreUtilities::TDynamicCollection<Orvex::Core::CDirty, Orvex::Core::IDirty>;

    Values m_outputValues;
    Values m_privateValues;
    Texts m_outputTexts;
    Flags m_outputTextsChanged;
    OwnedValues<Orvex::Math::IFunction, Orvex::Math::CConstantFunction> m_outputCurves;
    Flags m_outputCurvesChanged;
    OwnedValues<Orvex::Math::IBinaryFunction, Orvex::Math::CConstantBinaryFunction> m_outputSurfaces;
    Flags m_outputSurfacesChanged;
    OwnedValues<Objects::IDynamicPropertyValue, OrvexTest::CaptureTest::CIntPropertyValue> m_outputCustomProperties;
    Flags m_outputCustomPropertiesChanged;
};

// The processor's own parameter objects, one per description. `make` gives
// parameter i (a TParam or a class derived from it).
template <typename TParam>
class THostParams : public Plugin::CAudioPluginInternalsBase::HostParams
{
public:
    using Make = std::unique_ptr<TParam> (*)(std::int32_t index);

    explicit THostParams(const Orvex::Containers::IConstVector<Objects::IConstParamInfo>& infos,
                         Make make = [](std::int32_t) { return std::make_unique<TParam>(); })
    {
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        {
            std::unique_ptr<TParam> param = make(i);
            param->GetEditableInfo() = *infos.GetAt(i);
            param->SetValue(infos.GetAt(i)->GetDefault());
            m_params.push_back(std::move(param));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_params.size()); }
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) const override
    {
        return m_params[static_cast<std::size_t>(index)].get();
    }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) override
    {
        return m_params[static_cast<std::size_t>(index)].get();
    }
    TParam& operator[](std::int32_t index) { return *m_params[static_cast<std::size_t>(index)]; }

private:
    std::vector<std::unique_ptr<TParam>> m_params;
};

using CHostParams = THostParams<Objects::CCaptureParam>;

// The static settings of a driver: the module's folders under a folder of
// the caller's choice ("<module folder>/Plug data/Presets" holds the
// factory presets).
using CDriverSettings = Plugin::TAudioPluginConfig<Plugin::CAudioPluginDllFilePaths>;

// For programs without a test fixture (benchmarks, fuzz targets): a fresh
// temporary home for the process (HOME and the XDG folders point into it) and
// the static settings of a module inside it. Left behind at exit.
struct COfflinePluginHome
{
    COfflinePluginHome()
    {
        char folder[] = "/tmp/halvane-offline-XXXXXX";
        root = mkdtemp(folder) != nullptr ? folder : "/tmp";
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (root + "/documents").c_str(), 1);
        settings = std::make_unique<CDriverSettings>(nullptr, (root + "/bin/Offline.so").c_str());
    }

    std::string root;
    std::unique_ptr<CDriverSettings> settings;
};

// One plug-in instance driven offline: stereo in and out at 48 kHz by default.
class COfflinePluginDriver
{
public:
    struct Options
    {
        CPluginTestFilter::Shape shape;
        Plugin::PluginOptions plugin;
        double defaultRefreshRate = 50.0;
        const char* hostKind = "App";
        bool connect = true;
        Orvex::Core::ICommand* stateChanged = nullptr;
        // Not owned; null runs the instance without a GUI.
        Plugin::IPluginGUI* gui = nullptr;
        Plugin::IAudioEngineControl* host = nullptr;
        // Not owned; null ticks the driver's own. One that is an invoker too
        // lets the instance's timers park.
        CManualTimerProvider* timers = nullptr;
    };

    // settings: the module's static settings (see CDriverSettings); they
    // outlive the driver.
    COfflinePluginDriver(Plugin::IStaticSettings& settings, const Options& options) : m_options(options)
    {
        filter = new CPluginTestFilter(options.shape);
        Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.defaultOutputRefreshRate = options.defaultRefreshRate;
        definition.options = options.plugin;
        definition.gui = options.gui;
        definition.host = options.host;
        m_timers = options.timers != nullptr ? options.timers : &timers;
        internals =
            std::make_unique<Plugin::CAudioPluginInternalsBase>(definition, settings, options.hostKind, m_timers);
        hostInputs = std::make_unique<CHostParams>(internals->GetInputParamsInfos());
        hostOutputs = std::make_unique<CHostParams>(internals->GetOutputParamsInfos());
        if (options.connect)
            internals->FillGUIConnections(hostInputs.get(), hostOutputs.get(), options.stateChanged, &m_guiNotify);
    }
    ~COfflinePluginDriver() { Shutdown(); }
    COfflinePluginDriver(const COfflinePluginDriver&) = delete;
    COfflinePluginDriver& operator=(const COfflinePluginDriver&) = delete;

    // The processor's set-up entry, with buffers for blocks of up to
    // maxBlockSize samples of a generated stereo signal.
    void Setup(double sampleRate = 48000.0, std::int32_t maxBlockSize = 1024, bool initialize = false)
    {
        m_inputs = MakeStreams(
            2, maxBlockSize, [](std::int32_t c, std::int32_t k) { return 0.25 * std::sin(0.01 * (k + 1) * (c + 1)); });
        m_outputs = MakeZeroStreams(2, maxBlockSize);
        DSP::ProcessingSetup setup;
        setup.initialize = initialize;
        setup.maxBlockSize = maxBlockSize;
        setup.paramSlotsCount = 2;
        internals->PrepareProcessing(sampleRate, setup);
        internals->BeginBlock();
        internals->RunOutputUpdate();
        internals->EndBlock(0);
    }

    // One block of n samples, in the processor's order. It takes the events
    // waiting in midiIn and adds what it sends to midiOut.
    void Block(std::int32_t n, bool silent = false)
    {
        Plugin::CAudioPluginInternalsBase& in = *internals;
        in.BeginBlock();
        in.HandleMIDIEvents(midiIn.GetBlockEvents());
        midiIn.Clear();
        in.TickParamCountdowns(n);
        in.GetBypassManager().SetBypass(in.IsBypassRequested());
        for (std::int32_t c = 0; c < 2; ++c)
        {
            m_inputs->GetStream(c).SetLength(n);
            m_outputs->GetStream(c).SetLength(n);
        }
        DSP::FilterProcessData data = MakeBlock(silent ? nullptr : m_inputs.get(), m_outputs.get(), n);
        const bool inputSilent = data.inputs == nullptr || DSP::AreBelow(*data.inputs, 1e-10F);
        data.propertyChanges = in.GetBlockParamValues(n);
        data.outputsObserved = in.IsConnected() ? 1 : 0;
        if (inputSilent)
            in.GetBypassManager().ProcessSilentInput(data);
        else
            in.GetBypassManager().Process(data);
        in.AfterProcess(n);
        in.CommitBlockParamValues();
        in.PublishOutputs();
        const bool due = in.GetOutputRefreshFlag().IsDue();
        if (due)
        {
            in.GetOutputRefreshFlag().Reset();
            ++outputRefreshes;
        }
        const bool refreshed = (due || in.IsOutputUpdateOwed()) && in.RunBlockOutputUpdate();
        in.SendMIDIParamMessages(midiOut, refreshed);
        in.EndBlock(n);
    }

    // A host parameter write from any thread: under the parameters lock, as
    // the blocks read the parameters there.
    void SetParam(std::int32_t index, double value)
    {
        Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(internals->GetParametersLock());
        (*hostInputs)[index].SetValue(value);
    }

    // The current preset, as the presets manager copies it.
    std::string PresetName() const { return TakeText(internals->GetPresetsManager().GetCurrentPresetName()); }
    std::string PresetPath() const { return TakeText(internals->GetPresetsManager().GetCurrentPresetFilePath()); }
    // Makes a file the current preset (named after it) and names it.
    void SetPreset(const std::string& name, const std::string& path)
    {
        Plugin::CPluginPresets& presets = internals->GetPresets();
        presets.SetCurrentPresetFilePath(path.c_str());
        presets.SetCurrentPresetName(name.c_str());
    }

    void Stop() { internals->StopFilter(); }
    void Shutdown()
    {
        if (internals)
            internals->Shutdown();
    }
    // One pass of every timer of the instance.
    void TickTimers() { m_timers->TickAll(); }

    const DSP::IAudioStream& Output(std::int32_t channel) { return m_outputs->GetStream(channel); }

    CManualTimerProvider timers;
    // Room for a burst of events per block: receiving then never allocates.
    Orvex::Audio::MIDI::CBufferMIDITarget midiIn{64};
    Orvex::Audio::MIDI::CBufferMIDITarget midiOut{256};
    CPluginTestFilter* filter = nullptr;
    std::unique_ptr<Plugin::CAudioPluginInternalsBase> internals;
    std::unique_ptr<CHostParams> hostInputs;
    std::unique_ptr<CHostParams> hostOutputs;
    int outputRefreshes = 0;
    int guiNotifications = 0;

private:
    static std::string TakeText(char* text)
    {
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    struct GuiNotify : Orvex::Core::ICommand
    {
        explicit GuiNotify(int& count) : m_count(count) {}
        void Execute() override { ++m_count; }
        int& m_count;
    };

    Options m_options;
    CManualTimerProvider* m_timers = &timers;
    GuiNotify m_guiNotify{guiNotifications};
    std::unique_ptr<Orvex::Audio::CAudioData> m_inputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_outputs;
};

} // namespace OrvexTest::Audio
