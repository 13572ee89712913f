/*
 * Holds the behaviour behind a plug-in's data model and its GUI base. A host connects the model
 * through Initialize; host writes then go by identifier to a parameter and mark its packets, and
 * GenerateCoefficients posts the marked ones to the controller. Saved state goes another way: the
 * chunk methods turn the normalised values into one flat record and back, with ControlValues
 * fixing which values go in and their order. The manager owns the parameters, while the
 * controller, transport, automation delegate and view container are borrowed pointers.
 */
#include "Platform/PluginFormats/AaxEffectParameters.h"

#include <atomic>
#include <cstring>

namespace
{

// Atomic, so the hook can be set on one thread while an assertion fails on another. Null means
// failures are dropped.
std::atomic<AAX_AssertionHook> g_aaxAssertionHook{nullptr};

// The control chunk's data: the count, then each saved value.
std::uint32_t ControlChunkBytes(std::size_t count)
{
    // Three saved values take 4 + 3 * 8 = 28 bytes. The chunk header is not counted.
    return static_cast<std::uint32_t>(sizeof(std::int32_t) + count * sizeof(double));
}

// Whether a record handed by the host holds its header and `dataBytes` more.
bool ChunkHolds(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes, std::int64_t dataBytes)
{
    // The header test comes first, so the subtraction below cannot go negative. It is done in 64
    // bits, as dataBytes may exceed the int32 range.
    return chunk != nullptr && recordBytes >= AAX_kChunkHeaderBytes && dataBytes >= 0 &&
           dataBytes <= static_cast<std::int64_t>(recordBytes) - AAX_kChunkHeaderBytes;
}

} // namespace

void AAX_SetAssertionHook(AAX_AssertionHook hook)
{
    g_aaxAssertionHook.store(hook);
}

void AAX_HandleAssertFailure(const char* file, std::int32_t line, const char* expression)
{
    // Loaded once into a local, so the pointer tested is the pointer called even if the hook is
    // replaced in between.
    if (const AAX_AssertionHook hook = g_aaxAssertionHook.load())
        hook(file, line, expression);
}

void AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    // Takes ownership: the pointer must come from new and the caller must not delete it. Null is
    // dropped without a word.
    if (parameter != nullptr)
        m_parameters.emplace_back(parameter);
}

AAX_IParameter* AAX_CParameterManager::GetParameter(std::int32_t index) const
{
    return index >= 0 && index < NumParameters() ? m_parameters[static_cast<std::size_t>(index)].get() : nullptr;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(const char* identifier) const
{
    if (identifier == nullptr)
        return nullptr;
    // A linear search in the order of adding; with duplicate identifiers the first one added wins.
    for (const auto& parameter : m_parameters)
        if (std::strcmp(parameter->Identifier(), identifier) == 0)
            return parameter.get();
    return nullptr;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(const char* identifier, AAX_CFieldIndex field)
{
    if (identifier == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Starts dirty, so the first Dispatch handles it without waiting for a change. One identifier
    // may be registered for several fields; each gets its own packet.
    m_packets.push_back(Packet{identifier, field, true});
    return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty(const char* identifier)
{
    // Does not stop at the first match, since several packets may carry the same parameter.
    for (Packet& packet : m_packets)
        if (identifier != nullptr && packet.identifier == identifier)
            packet.dirty = true;
}

void AAX_CPacketDispatcher::Dispatch(const AAX_CParameterManager& parameters, AAX_IController* controller)
{
    for (Packet& packet : m_packets)
    {
        if (!packet.dirty)
            continue;
        // Cleared before posting, so a SetDirty made from within PostPacket survives for the next
        // pass.
        packet.dirty = false;
        // The cast gives null both for an unknown identifier and for a parameter that does not
        // hold a double; such packets are skipped.
        auto* parameter = dynamic_cast<AAX_CParameter<double>*>(parameters.GetParameterByID(packet.identifier.c_str()));
        if (parameter == nullptr || controller == nullptr)
            continue;
        const float value = static_cast<float>(parameter->GetValue());
        controller->PostPacket(packet.field, &value, sizeof(value));
    }
}

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller, AAX_ITransport* transport,
                                             AAX_IAutomationDelegate* automation)
{
    // The pointers are stored before EffectInit so that an override can already use them. The
    // delegate reaches the parameters only afterwards, when EffectInit has added them; until then
    // SetValue on a parameter stores at once instead of asking the host.
    mController = controller;
    mTransport = transport;
    mAutomation = automation;
    const AAX_Result result = EffectInit();
    for (std::int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
        mParameterManager.GetParameter(i)->SetAutomationDelegate(automation);
    return result;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // With the delegate gone, a later SetValue stores directly and no longer calls into the host.
    for (std::int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
        mParameterManager.GetParameter(i)->SetAutomationDelegate(nullptr);
    mAutomation = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks(std::int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index != 0)
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    *chunkID = AAX_ControlChunkID;
    return AAX_SUCCESS;
}

std::vector<double> AAX_CEffectParameters::ControlValues() const
{
    // The chunk carries no identifiers, so position is the only key. With parameters A, B, C and B
    // filtered, the result is A, C. Changing the order of adding or the filter set changes what
    // saved chunks mean.
    std::vector<double> values;
    for (std::int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        if (!IsFilteredOnSave(parameter->Identifier()))
            values.push_back(parameter->GetNormalizedValue());
    }
    return values;
}

AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_ControlChunkID)
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    *size = ControlChunkBytes(ControlValues().size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk,
                                           std::int32_t recordBytes) const
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (chunkID != AAX_ControlChunkID)
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    // Taken once, so the count, the size and the bytes written describe the same values.
    const std::vector<double> values = ControlValues();
    const std::uint32_t bytes = ControlChunkBytes(values.size());
    // Checked before the first write: a record that is too small stays untouched.
    if (!ChunkHolds(chunk, recordBytes, bytes))
        return AAX_ERROR_NULL_OBJECT;
    const auto count = static_cast<std::int32_t>(values.size());
    // The size of the data alone, without the header.
    chunk->fSize = static_cast<std::int32_t>(bytes);
    chunk->fChunkID = AAX_ControlChunkID;
    // Copied bytewise because the doubles start 4 bytes into the data and need not be aligned.
    std::memcpy(chunk->fData, &count, sizeof(count));
    if (!values.empty())
        std::memcpy(chunk->fData + sizeof(count), values.data(), values.size() * sizeof(double));
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk,
                                           std::int32_t recordBytes)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Chunks of another type, and records too short for a count, are ignored with success and
    // change nothing.
    if (chunkID != AAX_ControlChunkID)
        return AAX_SUCCESS;
    std::int32_t count = 0;
    if (!ChunkHolds(chunk, recordBytes, sizeof(count)))
        return AAX_SUCCESS;
    std::memcpy(&count, chunk->fData, sizeof(count));
    if (count < 0 || !ChunkHolds(chunk, recordBytes, ControlChunkBytes(static_cast<std::size_t>(count))))
        return AAX_SUCCESS;
    std::int32_t slot = 0;
    // Stops at the shorter side: with fewer values than parameters the rest keep their present
    // values, and surplus values are ignored.
    for (std::int32_t i = 0; i < mParameterManager.NumParameters() && slot < count; ++i)
    {
        AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        // A filtered parameter uses up no slot, matching ControlValues.
        if (IsFilteredOnSave(parameter->Identifier()))
            continue;
        double value = 0.0;
        std::memcpy(&value, chunk->fData + sizeof(count) + sizeof(double) * static_cast<std::size_t>(slot++),
                    sizeof(value));
        // Also turns away NaN, which fails both comparisons. The slot is already spent, so the
        // values after it stay aligned with their parameters.
        if (value >= 0.0 && value <= 1.0)
            parameter->UpdateNormalizedValue(value);
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes,
                                                     bool* equal) const
{
    if (chunk == nullptr || equal == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *equal = true;
    if (recordBytes < AAX_kChunkHeaderBytes || chunk->fChunkID != AAX_ControlChunkID)
        return AAX_SUCCESS;
    // The comparison is bytewise, so 0.0 and -0.0 count as different. The size tests stand before
    // memcmp in the && chain, which keeps it from reading past the record.
    const std::vector<double> values = ControlValues();
    const std::uint32_t bytes = ControlChunkBytes(values.size());
    const auto count = static_cast<std::int32_t>(values.size());
    *equal = chunk->fSize == static_cast<std::int32_t>(bytes) && ChunkHolds(chunk, recordBytes, bytes) &&
             std::memcmp(chunk->fData, &count, sizeof(count)) == 0 &&
             (values.empty() ||
              std::memcmp(chunk->fData + sizeof(count), values.data(), values.size() * sizeof(double)) == 0);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChanges(std::int32_t* changes) const
{
    if (changes == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *changes = mNumPlugInChanges.load();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetCurveData(AAX_CTypeID, const float*, std::uint32_t, float*) const
{
    return AAX_ERROR_UNIMPLEMENTED;
}

AAX_Result AAX_CEffectParameters::GetCustomData(AAX_CTypeID, std::uint32_t, void*, std::uint32_t* written) const
{
    // The base has no custom data: success with zero bytes written.
    if (written != nullptr)
        *written = 0;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(const char* identifier, double normalized)
{
    AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The value is stored before the packets are marked. They are marked even when the value did
    // not change.
    parameter->UpdateNormalizedValue(normalized);
    mPacketDispatcher.SetDirty(identifier);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(const char* identifier, double* normalized) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(identifier);
    if (parameter == nullptr || normalized == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *normalized = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    mPacketDispatcher.Dispatch(mParameterManager, mController);
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    // The old view is torn down while GetViewContainer still answers the old container, and the
    // new one is built after the switch. Passing the same container again therefore rebuilds the
    // view.
    if (mViewContainer != nullptr)
        DeleteViewContainer();
    mViewContainer = container;
    if (container != nullptr)
        CreateViewContainer();
}

AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size) const
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // The base has no view of its own and answers 0 by 0; a GUI with a view overrides this.
    size->vert = 0.0F;
    size->horz = 0.0F;
    return AAX_SUCCESS;
}
