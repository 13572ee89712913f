/*
 * Runs one AAX instance: it owns the plug-in's internals, presents their inputs and outputs as AAX
 * parameters, and saves and restores their state as XML in a chunk. EffectInit follows the
 * constructor and builds the AAX parameters over the adapters, prepares m_algo, connects the
 * events and starts the timer; the destructor undoes this. State leaves through WriteStateText,
 * with GetChunkSize and GetChunk sharing m_chunkCache, and returns through SetChunk.
 * SyncParameters then carries changed names to the host.
 */
#include "Common/OrvexExt/AAXPlugin/CAAXPluginParameters.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/CMessageLoopThread.h"
#include "Orvex/System/ITimerProvider.h"

#include <tinyxml2.h>

#include <cstring>

namespace OrvexExt::AAXPlugin
{

namespace
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;

// Used both to write a state and to recognise one, so another name here would make SetChunk ignore
// chunks saved before.
constexpr const char* kAaxChunkRoot = "Preset";
// Stands in when the controller gives no sample rate, and sets up the filter before any host is
// asked.
constexpr double kFirstRenderSampleRate = 44100.0;

// A chunk's document, which knows its root's name.
class CAAXChunkDocument : public Orvex::Serialization::CXmlDataObject
{
public:
    CAAXChunkDocument() : CXmlDataObject(kAaxChunkRoot, kAttributeMode) {}
    bool HasChunkRoot() const
    {
        const tinyxml2::XMLElement* root = GetElement();
        // Well-formed XML with another root is not this plug-in's state, and SetChunk leaves the
        // instance unchanged for it.
        return root != nullptr && root->Name() != nullptr && std::strcmp(root->Name(), kAaxChunkRoot) == 0;
    }
};

std::unique_ptr<CAudioPluginInternalsBase> MakeAAXInternals(const Orvex::Audio::Plugin::PluginDefinition& definition,
                                                            const AAXPluginEnvironment& environment)
{
    if (environment.settings != nullptr)
        return std::make_unique<CAudioPluginInternalsBase>(definition, *environment.settings,
                                                           CAAXPluginParameters::kHostKindName, environment.timers);
    return std::make_unique<Orvex::Audio::Plugin::CAudioPluginInternals>(
        definition, CAAXPluginParameters::kHostKindName, environment.timers);
}

// The text a valid chunk holds: its size field above 58 and within bounds,
// its data inside the record and terminated where the size says. Null
// otherwise; length is then 0.
const char* ChunkText(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes, std::size_t& length)
{
    length = 0;
    // The record's length is checked before fSize is read, as a shorter record may not hold a
    // whole header.
    if (chunk == nullptr || recordBytes < AAX_kChunkHeaderBytes)
        return nullptr;
    const std::int32_t size = chunk->fSize;
    if (size <= CAAXPluginParameters::kChunkSizeExtra - 1 || size > CAAXPluginParameters::kMaxChunkSize)
        return nullptr;
    // The size field counts a fixed extra of 59 on top of the text: a size of 159 means 100
    // characters, so at least 101 bytes must follow the header.
    const std::int64_t textLength = static_cast<std::int64_t>(size) - CAAXPluginParameters::kChunkSizeExtra;
    // The text and its NUL lie inside the record.
    if (textLength + 1 > static_cast<std::int64_t>(recordBytes) - AAX_kChunkHeaderBytes)
        return nullptr;
    // Read only after the bounds test, which guarantees that this index lies inside the record.
    if (chunk->fData[textLength] != '\0')
        return nullptr;
    length = static_cast<std::size_t>(textLength);
    return chunk->fData;
}

} // namespace

CAAXPluginParameters::CAAXPluginParameters(const Orvex::Audio::Plugin::PluginDefinition& definition,
                                           const Environment& environment)
    : m_gui(definition.gui), m_internals(MakeAAXInternals(definition, environment)), m_algo(*m_internals, m_outputs),
      m_chunkID(environment.chunkID), m_options(environment.options)
{
    // No values are passed, so each adapter starts at its description's default.
    m_inputs.Attach(m_internals->GetInputParamsInfos(), nullptr, "");
    m_outputs.Attach(m_internals->GetOutputParamsInfos(), nullptr, kOutputPrefix);
    // The algo decides by index whether an output's changes are automation, so the slot must equal
    // the output's position.
    for (std::int32_t j = 0; j < m_outputs.GetCount(); ++j)
        m_outputs.Find(j)->SetOutputAutomation(&m_algo, j);
    m_timers = environment.timers != nullptr ? environment.timers : m_internals->GetMessageLoopThread();
}

CAAXPluginParameters::~CAAXPluginParameters()
{
    // An instance whose EffectInit never ran has no timer to stop.
    if (m_timers != nullptr && m_timerStarted)
        m_timers->StopTimer(&m_syncCommand, false);
    m_internals->Shutdown();
    if (m_countChangeConnected)
    {
        m_internals->GetStateChangedEvent().DisconnectAll(&m_countChangeCommand);
        m_internals->GetSetupChangedEvent().DisconnectAll(&m_descriptionsCommand);
    }
    // FillGUIConnections gave the internals this command's bare address, so it is freed only after
    // their shutdown.
    m_outputRefreshCommand.reset();
    // The AAX parameters go with the base; they must not reach the adapters
    // on the way.
    for (std::int32_t i = 0; i < m_inputs.GetCount(); ++i)
        m_inputs.Find(i)->SetParameter(nullptr);
    for (std::int32_t j = 0; j < m_outputs.GetCount(); ++j)
        m_outputs.Find(j)->SetParameter(nullptr);
}

AAX_Result CAAXPluginParameters::EffectInit()
{
    m_parameters.reserve(static_cast<std::size_t>(m_inputs.GetCount() + m_outputs.GetCount()));
    // Input 0 is the bypass. Its ID has to be replaced before the loop below, because the AAX
    // parameter takes its ID from the adapter when it is constructed.
    if (CAAXPluginParamAdapter* bypass = m_inputs.Find(0))
        bypass->SetIDText(kMasterBypassID);
    for (std::int32_t i = 0; i < m_inputs.GetCount(); ++i)
    {
        auto* parameter = new CAAXPluginParameter(*m_inputs.Find(i), "");
        mParameterManager.AddParameter(parameter);
        // These are bare pointers, with inputs first and outputs after them; the index arithmetic
        // further down relies on that order.
        m_parameters.push_back(parameter);
    }
    for (std::int32_t j = 0; j < m_outputs.GetCount(); ++j)
    {
        CAAXPluginParamAdapter& adapter = *m_outputs.Find(j);
        auto* parameter = new CAAXPluginParameter(adapter, kOutputPrefix);
        mParameterManager.AddParameter(parameter);
        m_parameters.push_back(parameter);
        // Outputs are results of processing, so their values are kept out of what the base saves.
        FilterParameterIDOnSave(adapter.GetIDText());
    }
    // Tied to the ID given to input 0 above; the two must stay the same.
    mPacketDispatcher.RegisterPacket(kMasterBypassID, AAX_SPlayerRenderFields::kBypass);

    AAX_IController* controller = Controller();
    std::uint32_t inputStem = 0;
    std::uint32_t outputStem = 0;
    float sampleRate = 0.0F;
    // Without a controller the stems and the rate stay 0, which means no channels and the fallback
    // rate.
    if (controller != nullptr)
    {
        controller->GetInputStemFormat(&inputStem);
        controller->GetOutputStemFormat(&outputStem);
        controller->GetSampleRate(&sampleRate);
    }
    m_algo.SetChannelCounts(AAX_STEM_FORMAT_CHANNEL_COUNT(inputStem), AAX_STEM_FORMAT_CHANNEL_COUNT(outputStem));
    // Has to exist before FillGUIConnections, which receives its address, or null when the option
    // is off.
    if (m_options.audioSuiteIDs)
        m_outputRefreshCommand =
            std::make_unique<Orvex::Core::TCommand<CAAXPluginAlgo>>(&m_algo, &CAAXPluginAlgo::CopyOutputValues);
    m_internals->FillGUIConnections(&m_inputs, &m_outputs, nullptr, m_outputRefreshCommand.get());
    m_algo.Prepare(sampleRate > 0.0F ? sampleRate : kFirstRenderSampleRate, controller, Transport());

    // The AAX parameters were built with the defaults and now take what the adapters hold. With 5
    // inputs, output 2 is found at index 7.
    for (std::int32_t i = 0; i < m_inputs.GetCount(); ++i)
        m_parameters[static_cast<std::size_t>(i)]->SetValueQuietly(m_inputs.Find(i)->GetValue());
    for (std::int32_t j = 0; j < m_outputs.GetCount(); ++j)
        m_parameters[static_cast<std::size_t>(m_inputs.GetCount() + j)]->SetValueQuietly(m_outputs.Find(j)->GetValue());

    if (controller != nullptr)
    {
        // The render state's address, in a pointer-sized packet.
        const void* address = &m_algo;
        // The packet carries a pointer to m_algo and not a copy, so m_algo must stay in place for
        // as long as rendering uses it.
        controller->PostPacket(AAX_SPlayerRenderFields::kInstance, &address, sizeof(address));
    }
    m_internals->GetStateChangedEvent().Connect(&m_countChangeCommand);
    m_internals->GetSetupChangedEvent().Connect(&m_descriptionsCommand);
    // Tells the destructor that there are connections to undo.
    m_countChangeConnected = true;
    if (m_timers != nullptr && !m_timerStarted)
    {
        m_timers->StartTimer(kSyncPeriodMs, &m_syncCommand);
        m_timerStarted = true;
    }
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::Uninitialize()
{
    // The destructor calls Shutdown as well, so it has to bear being called twice.
    m_internals->Shutdown();
    return AAX_CEffectParameters::Uninitialize();
}

AAX_Result CAAXPluginParameters::GetNumberOfChunks(std::int32_t* count) const
{
    const AAX_Result result = AAX_CEffectParameters::GetNumberOfChunks(count);
    // One more for the plug-in's own chunk, which GetChunkIDFromIndex places after the base's.
    if (result == AAX_SUCCESS)
        ++*count;
    return result;
}

AAX_Result CAAXPluginParameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    std::int32_t own = 0;
    AAX_CEffectParameters::GetNumberOfChunks(&own);
    // The base's count is the first index it does not use: if it reports 1 chunk, index 0 goes to
    // the base and index 1 is the plug-in's.
    if (index == own && chunkID != nullptr)
    {
        *chunkID = m_chunkID;
        return AAX_SUCCESS;
    }
    return AAX_CEffectParameters::GetChunkIDFromIndex(index, chunkID);
}

bool CAAXPluginParameters::WriteStateText(std::string& text) const
{
    Orvex::Serialization::CXmlDataObject document(kAaxChunkRoot, Orvex::Serialization::CXmlDataObject::kAttributeMode);
    char* printed = nullptr;
    // The printed text is an array the caller must free, on the failing path too, where deleting
    // null does no harm. The output string is assigned only on success.
    if (!m_internals->SerializeTo(document) || !document.ToText(printed) || printed == nullptr)
    {
        delete[] printed;
        return false;
    }
    text.assign(printed);
    delete[] printed;
    return true;
}

AAX_Result CAAXPluginParameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const
{
    if (chunkID != m_chunkID)
        return AAX_CEffectParameters::GetChunkSize(chunkID, size);
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *size = 0;
    {
        const std::lock_guard<std::mutex> lock(m_chunkLock);
        // Emptied first, so that if writing fails below, GetChunk does not hand out the text of an
        // earlier call.
        m_chunkCache.clear();
    }
    std::string text;
    // The state is written without holding m_chunkLock. A state that fails or is too long leaves
    // the size at 0 and still returns success.
    if (!WriteStateText(text) || text.size() > static_cast<std::size_t>(kMaxChunkSize - kChunkSizeExtra))
        return AAX_SUCCESS;
    const std::lock_guard<std::mutex> lock(m_chunkLock);
    // Kept so that GetChunk delivers the very text whose size is reported here; a state written
    // anew could have grown past the room the host set aside. A text of 100 characters is reported
    // as 159.
    m_chunkCache = std::move(text);
    *size = static_cast<std::uint32_t>(m_chunkCache.size()) + kChunkSizeExtra;
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk, std::int32_t recordBytes) const
{
    if (chunkID != m_chunkID)
        return AAX_CEffectParameters::GetChunk(chunkID, chunk, recordBytes);
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const std::lock_guard<std::mutex> lock(m_chunkLock);
    // An empty cache means that no size was asked for since the last GetChunk, or that it came to
    // nothing, so the state is written now.
    if (m_chunkCache.empty() && !WriteStateText(m_chunkCache))
        m_chunkCache.clear();
    const std::string text = std::move(m_chunkCache);
    // A moved-from string has no defined content. Clearing it makes the next call write a fresh
    // state.
    m_chunkCache.clear();
    // Nothing is written past the room the host gave: a state that does not
    // fit (or none at all) writes nothing.
    const std::int64_t needed = static_cast<std::int64_t>(AAX_kChunkHeaderBytes) + static_cast<std::int64_t>(text.size()) + 1;
    if (text.empty() || needed > recordBytes ||
        text.size() > static_cast<std::size_t>(kMaxChunkSize - kChunkSizeExtra))
        return AAX_ERROR_NULL_OBJECT;
    // Not the number of bytes copied: ChunkText subtracts the same extra to find the length of the
    // text.
    chunk->fSize = static_cast<std::int32_t>(text.size()) + kChunkSizeExtra;
    std::memcpy(chunk->fData, text.c_str(), text.size() + 1);
    // The name is zeroed and at most one byte less than its room is copied, so it stays
    // terminated.
    std::memset(chunk->fName, 0, sizeof(chunk->fName));
    std::strncpy(reinterpret_cast<char*>(chunk->fName), kChunkName, sizeof(chunk->fName) - 1);
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk, std::int32_t recordBytes)
{
    // The plug-in's state comes only from its own chunk.
    if (chunkID != m_chunkID)
        return AAX_SUCCESS;
    if (!m_firstChunkRestored && m_options.property308)
        m_firstChunkRestored = true;
    std::size_t length = 0;
    const char* text = ChunkText(chunk, recordBytes, length);
    if (text == nullptr)
        return AAX_SUCCESS;
    CAAXChunkDocument document;
    // A chunk that cannot be parsed changes nothing, yet the host is told success.
    if (!document.Parse(text, length) || !document.HasChunkRoot())
        return AAX_SUCCESS;
    // While requests are off, the restored values update the AAX parameters directly and are not
    // sent to the host as edits. They must be on again afterwards, or later edits would not be
    // requested either.
    m_inputs.EnableHostRequests(false);
    m_internals->DeSerializeFrom(document);
    m_inputs.EnableHostRequests(true);
    // Set before the call, because SyncParameters returns at once when the flag is clear.
    m_descriptionsChanged.store(true);
    SyncParameters();
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes,
                                                    bool* equal) const
{
    const AAX_Result result = AAX_CEffectParameters::CompareActiveChunk(chunk, recordBytes, equal);
    // For the base's own chunks, its answer stands. Only when it reports equality for the
    // plug-in's chunk is the text compared below.
    if (result != AAX_SUCCESS || !*equal || chunk->fChunkID != m_chunkID)
        return result;
    *equal = false;
    std::size_t length = 0;
    const char* stored = ChunkText(chunk, recordBytes, length);
    std::string current;
    // The comparison is byte by byte on the printed XML, so a chunk that is unreadable or differs
    // in a single character counts as different.
    if (stored != nullptr && WriteStateText(current))
        *equal = current.size() == length && std::memcmp(current.data(), stored, length) == 0;
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::GetCurveData(AAX_CTypeID curveType, const float* inputs, std::uint32_t count,
                                              float* outputs) const
{
    const char* name = curveType == AAX_eCurveType_Dynamics ? "Dynamics" : curveType == AAX_eCurveType_EQ ? "EQ" : nullptr;
    const Orvex::Audio::DSP::IFilter* filter = m_internals->GetFilter();
    if (name == nullptr || filter == nullptr || inputs == nullptr || outputs == nullptr)
        return AAX_CEffectParameters::GetCurveData(curveType, inputs, count, outputs);
    const auto& infos = filter->GetOutputCurvesInfos();
    std::int32_t index = -1;
    // Stops at the first curve with the wanted name; an index still at -1 leaves the request to
    // the base.
    for (std::int32_t i = 0; i < infos.GetCount() && index < 0; ++i)
        if (infos.GetAt(i)->GetName() != nullptr && std::strcmp(infos.GetAt(i)->GetName(), name) == 0)
            index = i;
    if (index < 0)
        return AAX_CEffectParameters::GetCurveData(curveType, inputs, count, outputs);
    // Held from the lookup to the last evaluation, because the curve pointer is used all through
    // the loop. A missing curve gives zeros.
    m_internals->GetOutputsLock().Lock();
    const Orvex::Math::IFunction* curve = filter->GetOutputCurvesValues().GetValue(index);
    for (std::uint32_t k = 0; k < count; ++k)
        outputs[k] = curve != nullptr ? static_cast<float>(curve->Evaluate(inputs[k])) : 0.0F;
    m_internals->GetOutputsLock().Unlock();
    return AAX_SUCCESS;
}

AAX_Result CAAXPluginParameters::GetCustomData(AAX_CTypeID type, std::uint32_t size, void* data,
                                               std::uint32_t* written) const
{
    // Cleared first, so a type that is not handled returns success with nothing written.
    if (written != nullptr)
        *written = 0;
    if (type != kGUIDataType)
        return AAX_SUCCESS;
    // The GUI's address takes a pointer's room.
    if (size != sizeof(void*) || data == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    const void* gui = m_internals->GetGUI();
    // Copies the address only; the internals keep the GUI. Having no GUI is a success with a null
    // pointer.
    std::memcpy(data, &gui, sizeof(gui));
    if (written != nullptr)
        *written = sizeof(gui);
    return AAX_SUCCESS;
}

void CAAXPluginParameters::SyncParameters()
{
    const std::lock_guard<std::mutex> lock(m_syncLock);
    // The exchange reads and clears the flag in one step, so a change flagged after it is kept for
    // the next call.
    if (!m_descriptionsChanged.exchange(false) || m_parameters.empty())
        return;
    const auto& inputInfos = m_internals->GetInputParamsInfos();
    const auto& outputInfos = m_internals->GetOutputParamsInfos();
    bool renamed = false;
    // The bypass keeps its name.
    for (std::int32_t i = 1; i < m_inputs.GetCount(); ++i)
    {
        const auto* info = inputInfos.GetAt(i);
        CAAXPluginParameter* parameter = m_inputs.Find(i)->GetParameter();
        // The rename stands to the left of the "or", so it runs for each parameter even once an
        // earlier one has changed.
        if (info != nullptr && parameter != nullptr)
            renamed = parameter->SetNamesFromInfo(info->GetName(), "") || renamed;
    }
    for (std::int32_t j = 0; j < m_outputs.GetCount(); ++j)
    {
        const auto* info = outputInfos.GetAt(j);
        CAAXPluginParameter* parameter = m_outputs.Find(j)->GetParameter();
        if (info != nullptr && parameter != nullptr)
            renamed = parameter->SetNamesFromInfo(info->GetName(), kOutputPrefix) || renamed;
    }
    AAX_IController* controller = Controller();
    // Sent once after both loops, however many names changed, and not at all when none did.
    if (renamed && controller != nullptr)
        controller->SendNotification(AAX_eNotificationEvent_ParameterMappingChanged, nullptr, 0);
}

CAAXPluginParameters* CreateAAXPluginParameters(Orvex::Audio::Plugin::PluginDefinition& definition,
                                                const AAXPluginEnvironment& environment)
{
    if (definition.filter == nullptr)
    {
        // Without a filter no instance is made to take over the GUI, so it is freed here and the
        // caller's pointer cleared.
        delete definition.gui;
        definition.gui = nullptr;
        return nullptr;
    }
    Orvex::Audio::DSP::ProcessingSetup setup;
    setup.initialize = true;
    setup.maxBlockSize = -1;
    setup.paramSlotsCount = 2;
    // Done before construction, so the internals receive a filter that is already set up.
    definition.filter->SetProcessingSetup(kFirstRenderSampleRate, setup);
    auto* parameters = new CAAXPluginParameters(definition, environment);
    // The new instance has taken over the filter and the GUI; clearing the definition's pointers
    // keeps the caller from using or freeing them as its own.
    definition.filter = nullptr;
    definition.gui = nullptr;
    return parameters;
}

} // namespace OrvexExt::AAXPlugin
