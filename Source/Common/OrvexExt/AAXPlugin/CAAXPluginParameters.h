#pragma once

#include "Common/OrvexExt/AAXPlugin/AAXPluginDescribe.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginAlgo.h"
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameter.h"
#include "Filters/HalvaneSettings.h"
#include "Orvex/Core/TCommand.h"
#include "Platform/PluginFormats/AaxEffectParameters.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvex::Audio::Plugin
{
class CAudioPluginInternalsBase;
class IPluginGUI;
class IStaticSettings;
struct PluginDefinition;
} // namespace Orvex::Audio::Plugin
namespace Orvex::System
{
class ITimerProvider;
}

namespace OrvexExt::AAXPlugin
{

// Where a test puts an instance's static settings and timers (without them
// the module's settings and the shared timer thread serve), and the
// instance's own chunk ID.
struct AAXPluginEnvironment
{
    Orvex::Audio::Plugin::IStaticSettings* settings = nullptr;
    Orvex::System::ITimerProvider* timers = nullptr;
    AAX_CTypeID chunkID = AAX_FourCC('0', '0', '0', '0');
    AAXDescribeOptions options;
};

// The data model of one instance: the plug-in internals over the package,
// one AAX parameter per plug-in parameter (the bypass first as
// "MasterBypassID", the outputs as "OUT:" names), the render state, and the
// whole plug-in state as one chunk of XML text.
//
// Threads: the host's main thread calls the chunk, parameter and GUI-data
// operations; the render state runs on the host's audio thread; the
// internals' timer thread refreshes the parameter names every 100 ms.
class CAAXPluginParameters : public AAX_CEffectParameters
{
public:
    static constexpr const char* kHostKindName = "AAX";
    static constexpr const char* kMasterBypassID = "MasterBypassID";
    static constexpr const char* kOutputPrefix = "OUT:";
    static constexpr const char* kChunkName = "Tollan Audio Plugin State";
    static constexpr std::int32_t kSyncPeriodMs = 100;
    // A chunk's size field counts the text, its NUL, the header and two bytes
    // more.
    static constexpr std::int32_t kChunkSizeExtra = 59;
    static constexpr std::int32_t kMaxChunkSize = PluginsFilters::HalvaneSettings::kMaxStateChunkBytes;
    static constexpr AAX_CTypeID kGUIDataType = AAX_FourCC('i', 'g', 'u', 'i');

    using Environment = AAXPluginEnvironment;

    // The definition's filter is taken over.
    CAAXPluginParameters(const Orvex::Audio::Plugin::PluginDefinition& definition,
                         const Environment& environment = {});
    ~CAAXPluginParameters() override;

    AAX_Result EffectInit() override;
    AAX_Result Uninitialize() override;
    AAX_Result GetNumberOfChunks(std::int32_t* count) const override;
    AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const override;
    AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const override;
    AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk, std::int32_t recordBytes) const override;
    AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk, std::int32_t recordBytes) override;
    AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes,
                                  bool* equal) const override;
    AAX_Result GetCurveData(AAX_CTypeID curveType, const float* inputs, std::uint32_t count,
                            float* outputs) const override;
    AAX_Result GetCustomData(AAX_CTypeID type, std::uint32_t size, void* data, std::uint32_t* written) const override;

    // The AAX parameters' names from the plug-in's descriptions, when those
    // changed; the host is told once ('AXpm').
    void SyncParameters();
    void CountChange() { ++mNumPlugInChanges; }

    Orvex::Audio::Plugin::CAudioPluginInternalsBase& GetInternals() { return *m_internals; }
    CAAXPluginAlgo& GetAlgo() { return m_algo; }
    CAAXPluginParamsAdapter& GetInputAdapters() { return m_inputs; }
    CAAXPluginConstParamsAdapter& GetOutputAdapters() { return m_outputs; }
    AAX_CTypeID GetOwnChunkID() const { return m_chunkID; }
    // The AAX parameters in registration order (inputs, then outputs).
    const std::vector<CAAXPluginParameter*>& GetPluginParameters() const { return m_parameters; }

private:
    // The state as text; false when the internals have none to give.
    bool WriteStateText(std::string& text) const;
    void OnDescriptionsChanged() { m_descriptionsChanged.store(true); }

    // The skin GUI the internals show (owned here, outlives them); null
    // without a skin.
    std::unique_ptr<Orvex::Audio::Plugin::IPluginGUI> m_gui;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginInternalsBase> m_internals;
    CAAXPluginParamsAdapter m_inputs;
    CAAXPluginConstParamsAdapter m_outputs;
    Orvex::Core::TCommand<CAAXPluginParameters> m_countChangeCommand{this, &CAAXPluginParameters::CountChange};
    bool m_countChangeConnected = false;
    std::unique_ptr<Orvex::Core::TCommand<CAAXPluginAlgo>> m_outputRefreshCommand;
    CAAXPluginAlgo m_algo;
    AAX_CTypeID m_chunkID;
    AAXDescribeOptions m_options;
    mutable std::mutex m_chunkLock;
    mutable std::string m_chunkCache;
    Orvex::Core::TCommand<CAAXPluginParameters> m_syncCommand{this, &CAAXPluginParameters::SyncParameters};
    Orvex::Core::TCommand<CAAXPluginParameters> m_descriptionsCommand{this,
                                                                      &CAAXPluginParameters::OnDescriptionsChanged};
    std::atomic<bool> m_descriptionsChanged{false};
    std::mutex m_syncLock;
    bool m_firstChunkRestored = false;
    std::vector<CAAXPluginParameter*> m_parameters;
    Orvex::System::ITimerProvider* m_timers = nullptr;
    bool m_timerStarted = false;
};

// A new instance over a filled definition (its filter set up for the host's
// first preparation), or null without a filter. The definition's filter and
// GUI are taken over either way.
CAAXPluginParameters* CreateAAXPluginParameters(Orvex::Audio::Plugin::PluginDefinition& definition,
                                                const AAXPluginEnvironment& environment = {});

} // namespace OrvexExt::AAXPlugin
