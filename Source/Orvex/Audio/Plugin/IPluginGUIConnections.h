#pragma once

#include "Orvex/Audio/Plugin/PluginOptions.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::DataModel
{
class IConstObjectInfo;
namespace Objects
{
class ICustomPropertyInitFactory;
}
} // namespace Orvex::DataModel

namespace Orvex::Serialization
{
class ISerializable;
class IHistoryManager;
} // namespace Orvex::Serialization

namespace Orvex::Audio::DSP
{
class IConstFilterProductInfo;
class IProcessInfo;
} // namespace Orvex::Audio::DSP

namespace Orvex::Audio::Plugin
{
class IAudioEngineControl;
class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;
class IAudioPluginModel;
class IIOConfigurationSelection;
class IConnectNotify;
class ICpuMeter;
class ICustomPropertyFactory;
class IMIDIController;
class IPackageInfo;
class IPresetsManager;

// How a plug-in GUI (and the plug-in model) reaches the objects of one plug-in
// instance. Every accessor answers null when the instance has no such object.
// Nothing handed out is owned by the reader.
class IPluginGUIConnections
{
public:
    using HostParams = Containers::IVector<DataModel::ICaptureParam>;

    virtual const DSP::IConstFilterProductInfo* GetProductInfo() const = 0;
    virtual const IPackageInfo* GetPackageInfo() const = 0;
    virtual const DSP::IProcessInfo* GetProcessInfo() const = 0;
    // The kind of host the instance runs in ("App" in the standalone
    // application); never null.
    virtual const char* GetHostKindName() const = 0;
    // Null unless the instance lets its I/O configuration be chosen.
    virtual IIOConfigurationSelection* GetSelectedIOConfiguration() const = 0;
    virtual const std::atomic<std::int32_t>* GetInputsCount() const = 0;
    virtual const std::atomic<std::int32_t>* GetOutputsCount() const = 0;
    virtual const std::atomic<std::int32_t>* GetInputBussesCount() const = 0;
    virtual const std::atomic<std::int32_t>* GetOutputBussesCount() const = 0;
    virtual HostParams* GetInputParams() const = 0;
    // The input and output object collections are the internals' own types;
    // readers that know them cast back.
    virtual void* GetInputStrings() const = 0;
    virtual void* GetInputCurves() const = 0;
    virtual void* GetInputSurfaces() const = 0;
    virtual void* GetInputCustomProperties() const = 0;
    virtual HostParams* GetOutputParams() const = 0;
    virtual const void* GetOutputStrings() const = 0;
    virtual const void* GetOutputCurves() const = 0;
    virtual const void* GetOutputSurfaces() const = 0;
    virtual const void* GetOutputCustomProperties() const = 0;
    virtual const void* GetPrivateOutputs() const = 0;
    virtual IAudioPluginModel* GetPluginModel() const = 0;
    virtual Serialization::ISerializable* GetPluginState() const = 0;
    virtual Serialization::IHistoryManager* GetUndoHistory() const = 0;
    virtual IMIDIController* GetMIDIController() const = 0;
    virtual const DataModel::IConstObjectInfo* GetMIDIControllerInfo() const = 0;
    virtual IAudioPluginDefaultSettings* GetDefaultSettings() const = 0;
    virtual std::atomic<bool>* GetMIDIInputDefault() const = 0;
    virtual std::atomic<bool>* GetMIDIOutputDefault() const = 0;
    virtual std::atomic<std::int32_t>* GetProgramChangeChannel() const = 0;
    virtual IPresetsManager* GetPresetsManager() const = 0;
    virtual const IAudioPluginDataPath* GetDataPaths() const = 0;
    virtual const std::atomic<double>* GetSampleRate() const = 0;
    virtual const std::atomic<double>* GetMaxBlockSize() const = 0;
    virtual PluginOptions GetOptions() const = 0;
    // Executed periodically by the GUI on its own thread.
    virtual Core::ICommand* GetGUITickCommand() const = 0;
    virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() const = 0;
    // Present only when the filter has an internal state.
    virtual ICustomPropertyFactory* GetCustomPropertyFactory() const = 0;
    // What the deliverable put in its plug-in definition for its host side.
    virtual IAudioEngineControl* GetHostValue() const = 0;
    virtual IConnectNotify* GetConnectNotify() const = 0;
    virtual ICpuMeter* GetCpuMeter() const = 0;
    virtual ~IPluginGUIConnections() = default;
};

} // namespace Orvex::Audio::Plugin
