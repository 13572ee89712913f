// The AAX-shaped data model base and GUI base: the parameter manager, the
// packet dispatcher, the control chunk 'elck' of the parameters' values (chunk
// 0), the change counter, and the host's controller, transport and automation.
#pragma once

#include "Platform/PluginFormats/Aax.h"
#include "Platform/PluginFormats/AaxParameter.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Owns the parameters, in the order they were added.
class AAX_CParameterManager
{
public:
    void AddParameter(AAX_IParameter* parameter);
    std::int32_t NumParameters() const { return static_cast<std::int32_t>(m_parameters.size()); }
    AAX_IParameter* GetParameter(std::int32_t index) const;
    AAX_IParameter* GetParameterByID(const char* identifier) const;
    void RemoveAllParameters() { m_parameters.clear(); }

private:
    std::vector<std::unique_ptr<AAX_IParameter>> m_parameters;
};

// Posts a parameter's value to a context field when the parameter changed.
class AAX_CPacketDispatcher
{
public:
    // The single-value handler: the parameter's real value as a 4-byte float.
    AAX_Result RegisterPacket(const char* identifier, AAX_CFieldIndex field);
    void SetDirty(const char* identifier);
    // Posts every dirty packet through the controller.
    void Dispatch(const AAX_CParameterManager& parameters, AAX_IController* controller);

private:
    struct Packet
    {
        std::string identifier;
        AAX_CFieldIndex field;
        bool dirty;
    };
    std::vector<Packet> m_packets;
};

class AAX_CEffectParameters
{
public:
    AAX_CEffectParameters() = default;
    virtual ~AAX_CEffectParameters() = default;
    AAX_CEffectParameters(const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator=(const AAX_CEffectParameters&) = delete;

    // The host connects the instance, then the instance builds itself.
    AAX_Result Initialize(AAX_IController* controller, AAX_ITransport* transport,
                          AAX_IAutomationDelegate* automation);
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
    virtual AAX_Result Uninitialize();

    // Chunks. Index 0 is the control chunk. The host hands each record with
    // the bytes it holds (header included): nothing is read or written past
    // them.
    virtual AAX_Result GetNumberOfChunks(std::int32_t* count) const;
    virtual AAX_Result GetChunkIDFromIndex(std::int32_t index, AAX_CTypeID* chunkID) const;
    virtual AAX_Result GetChunkSize(AAX_CTypeID chunkID, std::uint32_t* size) const;
    virtual AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk, std::int32_t recordBytes) const;
    virtual AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk, std::int32_t recordBytes);
    // Equal for any chunk but the control chunk, which compares values.
    virtual AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, std::int32_t recordBytes,
                                          bool* equal) const;
    AAX_Result GetNumberOfChanges(std::int32_t* changes) const;

    virtual AAX_Result GetCurveData(AAX_CTypeID curveType, const float* inputs, std::uint32_t count,
                                    float* outputs) const;
    virtual AAX_Result GetCustomData(AAX_CTypeID type, std::uint32_t size, void* data, std::uint32_t* written) const;

    // The host's parameter calls.
    std::int32_t GetNumberOfParameters() const { return mParameterManager.NumParameters(); }
    AAX_IParameter* GetParameter(std::int32_t index) const { return mParameterManager.GetParameter(index); }
    AAX_Result UpdateParameterNormalizedValue(const char* identifier, double normalized);
    AAX_Result GetParameterNormalizedValue(const char* identifier, double* normalized) const;
    // Posts the packets of the parameters that changed.
    AAX_Result GenerateCoefficients();

    AAX_IController* Controller() const { return mController; }
    AAX_ITransport* Transport() const { return mTransport; }
    AAX_IAutomationDelegate* AutomationDelegate() const { return mAutomation; }

protected:
    // Left out of the control chunk.
    void FilterParameterIDOnSave(const char* identifier) { mFilteredParameters.insert(identifier); }
    bool IsFilteredOnSave(const char* identifier) const { return mFilteredParameters.count(identifier) != 0; }

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    std::atomic<std::int32_t> mNumPlugInChanges{0};

private:
    std::vector<double> ControlValues() const;

    std::set<std::string> mFilteredParameters;
    AAX_IController* mController = nullptr;
    AAX_ITransport* mTransport = nullptr;
    AAX_IAutomationDelegate* mAutomation = nullptr;
};

class AAX_CEffectGUI
{
public:
    AAX_CEffectGUI() = default;
    virtual ~AAX_CEffectGUI() = default;
    AAX_CEffectGUI(const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator=(const AAX_CEffectGUI&) = delete;

    // The host connects the GUI to the data model of the same instance.
    void Initialize(AAX_CEffectParameters* parameters) { mEffectParameters = parameters; }
    // The host's view: a new one (or null, the view goes away).
    void SetViewContainer(AAX_IViewContainer* container);
    virtual AAX_Result GetViewSize(AAX_Point* size) const;

protected:
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}
    AAX_IViewContainer* GetViewContainer() const { return mViewContainer; }
    AAX_CEffectParameters* GetEffectParameters() const { return mEffectParameters; }

private:
    AAX_CEffectParameters* mEffectParameters = nullptr;
    AAX_IViewContainer* mViewContainer = nullptr;
};
