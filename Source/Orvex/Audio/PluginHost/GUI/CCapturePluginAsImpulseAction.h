#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>
#include <string>

namespace Orvex::Runtime
{
class IDynamicObject;
}

namespace Orvex::Audio::Plugin
{
class IAudioProcessor;
}

namespace Orvex::Audio::PluginHost
{

// "Capture As Impulse": records a hosted plug-in's impulse response into
// "IRCapture<n>.wav" in the Documents folder. It works on a copy of the
// plug-in made from the property's current state, so the live instance that
// processes audio is never touched. The hosted-plug-in action owns it, fills
// its three ids and connects it with itself. Execute runs the whole capture on
// the calling thread (the GUI thread) and reports nothing; only the file
// shows success.
class CCapturePluginAsImpulseAction : public AppEngine::CBaseCustomAction
{
public:
    // Captures are numbered from 1 for the program's run; a number whose file
    // exists is skipped, never overwritten.
    static std::int32_t GetNextCaptureNumber();

    void SetPluginPropertyId(const char* id) { m_pluginPropertyId = id != nullptr ? id : ""; }
    void SetSampleRateParamId(const char* id) { m_sampleRateParamId = id != nullptr ? id : ""; }
    void SetBlockSizeParamId(const char* id) { m_blockSizeParamId = id != nullptr ? id : ""; }

    // Looks up the plug-in property, the sample-rate and block-size
    // parameters, the four "dsp." channel and bus counts and "global",
    // reporting each one missing to the listener. True when the property and
    // the sample rate were found.
    bool Connect(AppEngine::IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    // One capture of the processor's impulse response into the file at path
    // (made exclusively by the caller): one second of silence, a unit impulse
    // on every input, then blocks until one second stays silent or thirty
    // seconds and the latency have passed. The response is trimmed of its
    // silent tail, kept as one channel when all are the same, and written as
    // 32-bit float samples. blockSize 0 or less means 4096. True when samples
    // were written; a rate that is negative, NaN or beyond 32 bits fails at
    // once.
    static bool Capture(Plugin::IAudioProcessor& processor, double sampleRate, std::int32_t blockSize,
                        const char* path);

private:
    std::string m_pluginPropertyId;
    std::string m_sampleRateParamId;
    std::string m_blockSizeParamId;
    const DataModel::IConstCaptureCustomProperty* m_pluginProperty = nullptr;
    const DataModel::IConstCaptureParam* m_sampleRate = nullptr;
    const DataModel::IConstCaptureParam* m_blockSize = nullptr;
    const DataModel::IConstCaptureParam* m_connectedInputs = nullptr;
    const DataModel::IConstCaptureParam* m_connectedOutputs = nullptr;
    const DataModel::IConstCaptureParam* m_inputBusses = nullptr;
    const DataModel::IConstCaptureParam* m_outputBusses = nullptr;
    Runtime::IDynamicObject* m_global = nullptr;
};

} // namespace Orvex::Audio::PluginHost
