/*
 * Gathers the pointers, counts and options a plug-in GUI works with into one record that is filled
 * through public members and read through an abstract interface. The owner writes the members, and
 * each getter hands the matching one back with no check or conversion. Copy construction and copy
 * assignment both go through Assign, so that one routine decides what a copy holds. The pointers
 * are borrowed, so the objects behind them must outlive the record and its copies. The members
 * themselves are neither locked nor atomic, so finish filling the record before another thread
 * reads it.
 */
#pragma once

#include "Orvex/Audio/Plugin/IPluginGUIConnections.h"

namespace Orvex::Audio::Plugin
{

// The plain record behind IPluginGUIConnections: one public member per
// accessor, filled member by member by its owner. It never owns what it
// points to. A new record (or one assigned from null) holds nulls, an empty
// host-kind name and the default options.
class CGUIConnections : public virtual IPluginGUIConnections
{
public:
    // Counts the terminating zero, so 255 characters of text fit.
    static constexpr std::int32_t kHostKindNameSize = 256;

    CGUIConnections() = default;
    // The member initialisers run before the body, so Assign starts from a record of nulls. A
    // member added to this class has to be handled in Assign too, or copies would lose its value
    // without a compile error.
    CGUIConnections(const CGUIConnections& other) : IPluginGUIConnections() { Assign(&other); }
    CGUIConnections& operator=(const CGUIConnections& other)
    {
        // Assigning a record to itself is not filtered out here, so Assign can be called with this
        // object as its own source.
        Assign(&other);
        return *this;
    }

    // Takes every answer of source; null brings back the new-record state. A
    // host-kind name longer than 255 characters is cut.
    void Assign(const IPluginGUIConnections* source);

    // Null until the owner sets the member, as for the other pointer getters, so a caller has to
    // test the result before using it.
    const DSP::IConstFilterProductInfo* GetProductInfo() const override { return productInfo; }
    const IPackageInfo* GetPackageInfo() const override { return packageInfo; }
    const DSP::IProcessInfo* GetProcessInfo() const override { return processInfo; }
    // Points into the record's own array, so the result is never null but is valid only as long as
    // the record, and a later Assign can change the text behind it.
    const char* GetHostKindName() const override { return hostKindName; }
    IIOConfigurationSelection* GetSelectedIOConfiguration() const override { return selectedIOConfiguration; }
    // A pointer to the live counter rather than a number: the reader loads it whenever it needs
    // the count and sees changes without the record being filled again.
    const std::atomic<std::int32_t>* GetInputsCount() const override { return inputsCount; }
    const std::atomic<std::int32_t>* GetOutputsCount() const override { return outputsCount; }
    const std::atomic<std::int32_t>* GetInputBussesCount() const override { return inputBussesCount; }
    const std::atomic<std::int32_t>* GetOutputBussesCount() const override { return outputBussesCount; }
    HostParams* GetInputParams() const override { return inputParams; }
    // Untyped, so the compiler cannot check a cast of the result: the code that fills the member
    // and the code that reads it must agree on the real type.
    void* GetInputStrings() const override { return inputStrings; }
    void* GetInputCurves() const override { return inputCurves; }
    void* GetInputSurfaces() const override { return inputSurfaces; }
    void* GetInputCustomProperties() const override { return inputCustomProperties; }
    HostParams* GetOutputParams() const override { return outputParams; }
    const void* GetOutputStrings() const override { return outputStrings; }
    const void* GetOutputCurves() const override { return outputCurves; }
    const void* GetOutputSurfaces() const override { return outputSurfaces; }
    const void* GetOutputCustomProperties() const override { return outputCustomProperties; }
    const void* GetPrivateOutputs() const override { return privateOutputs; }
    IAudioPluginModel* GetPluginModel() const override { return pluginModel; }
    Serialization::ISerializable* GetPluginState() const override { return pluginState; }
    Serialization::IHistoryManager* GetUndoHistory() const override { return undoHistory; }
    IMIDIController* GetMIDIController() const override { return midiController; }
    const DataModel::IConstObjectInfo* GetMIDIControllerInfo() const override { return midiControllerInfo; }
    IAudioPluginDefaultSettings* GetDefaultSettings() const override { return defaultSettings; }
    // Not const, unlike the counters above: a caller can store through this pointer and so change
    // the owner's flag.
    std::atomic<bool>* GetMIDIInputDefault() const override { return midiInputDefault; }
    std::atomic<bool>* GetMIDIOutputDefault() const override { return midiOutputDefault; }
    std::atomic<std::int32_t>* GetProgramChangeChannel() const override { return programChangeChannel; }
    IPresetsManager* GetPresetsManager() const override { return presetsManager; }
    const IAudioPluginDataPath* GetDataPaths() const override { return dataPaths; }
    const std::atomic<double>* GetSampleRate() const override { return sampleRate; }
    const std::atomic<double>* GetMaxBlockSize() const override { return maxBlockSize; }
    PluginOptions GetOptions() const override { return options; }
    Core::ICommand* GetGUITickCommand() const override { return guiTickCommand; }
    DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const override
    {
        return customPropertyInitFactory;
    }
    ICustomPropertyFactory* GetCustomPropertyFactory() const override { return customPropertyFactory; }
    IAudioEngineControl* GetHostValue() const override { return hostValue; }
    IConnectNotify* GetConnectNotify() const override { return connectNotify; }
    ICpuMeter* GetCpuMeter() const override { return cpuMeter; }

    // The defaulted constructor relies on the initialisers here; a pointer added without one could
    // start with an indeterminate value.
    const DSP::IConstFilterProductInfo* productInfo = nullptr;
    const IPackageInfo* packageInfo = nullptr;
    const DSP::IProcessInfo* processInfo = nullptr;
    char hostKindName[kHostKindNameSize] = {};
    IIOConfigurationSelection* selectedIOConfiguration = nullptr;
    const std::atomic<std::int32_t>* inputsCount = nullptr;
    const std::atomic<std::int32_t>* outputsCount = nullptr;
    const std::atomic<std::int32_t>* inputBussesCount = nullptr;
    const std::atomic<std::int32_t>* outputBussesCount = nullptr;
    HostParams* inputParams = nullptr;
    void* inputStrings = nullptr;
    void* inputCurves = nullptr;
    void* inputSurfaces = nullptr;
    void* inputCustomProperties = nullptr;
    HostParams* outputParams = nullptr;
    const void* outputStrings = nullptr;
    const void* outputCurves = nullptr;
    const void* outputSurfaces = nullptr;
    const void* outputCustomProperties = nullptr;
    const void* privateOutputs = nullptr;
    IAudioPluginModel* pluginModel = nullptr;
    Serialization::ISerializable* pluginState = nullptr;
    Serialization::IHistoryManager* undoHistory = nullptr;
    IMIDIController* midiController = nullptr;
    const DataModel::IConstObjectInfo* midiControllerInfo = nullptr;
    IAudioPluginDefaultSettings* defaultSettings = nullptr;
    std::atomic<bool>* midiInputDefault = nullptr;
    std::atomic<bool>* midiOutputDefault = nullptr;
    std::atomic<std::int32_t>* programChangeChannel = nullptr;
    const IAudioPluginDataPath* dataPaths = nullptr;
    IPresetsManager* presetsManager = nullptr;
    const std::atomic<double>* sampleRate = nullptr;
    const std::atomic<double>* maxBlockSize = nullptr;
    PluginOptions options;
    Core::ICommand* guiTickCommand = nullptr;
    DataModel::Objects::ICustomPropertyInitFactory* customPropertyInitFactory = nullptr;
    ICustomPropertyFactory* customPropertyFactory = nullptr;
    IAudioEngineControl* hostValue = nullptr;
    IConnectNotify* connectNotify = nullptr;
    ICpuMeter* cpuMeter = nullptr;
};

} // namespace Orvex::Audio::Plugin
