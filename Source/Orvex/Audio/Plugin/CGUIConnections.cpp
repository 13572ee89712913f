/*
 * Takes a snapshot of another connections record by calling its getters one after the other, or
 * empties this record when there is no source. Values such as the sample rate are those of the
 * moment of the call; a later change at the source shows only after another Assign.
 */
#include "Orvex/Audio/Plugin/CGUIConnections.h"

#include <cstring>

namespace Orvex::Audio::Plugin
{

void CGUIConnections::Assign(const IPluginGUIConnections* source)
{
    // Assigning a record to itself must stop here, since strncpy below would otherwise copy the
    // name buffer onto itself, which is undefined.
    if (source == this)
        return;
    if (source == nullptr)
    {
        // Built apart and copied whole, so no member is forgotten.
        const CGUIConnections empty;
        *this = empty;
        return;
    }
    productInfo = source->GetProductInfo();
    packageInfo = source->GetPackageInfo();
    processInfo = source->GetProcessInfo();
    const char* name = source->GetHostKindName();
    if (name != nullptr)
        std::strncpy(hostKindName, name, kHostKindNameSize);
    else
        hostKindName[0] = '\0';
    // strncpy writes no terminator when the name fills the buffer, so the last byte is always set
    // to zero. With a size of 8, "Standalone" would be kept as "Standal".
    hostKindName[kHostKindNameSize - 1] = '\0';
    selectedIOConfiguration = source->GetSelectedIOConfiguration();
    inputsCount = source->GetInputsCount();
    outputsCount = source->GetOutputsCount();
    inputBussesCount = source->GetInputBussesCount();
    outputBussesCount = source->GetOutputBussesCount();
    inputParams = source->GetInputParams();
    inputStrings = source->GetInputStrings();
    inputCurves = source->GetInputCurves();
    inputSurfaces = source->GetInputSurfaces();
    inputCustomProperties = source->GetInputCustomProperties();
    outputParams = source->GetOutputParams();
    outputStrings = source->GetOutputStrings();
    outputCurves = source->GetOutputCurves();
    outputSurfaces = source->GetOutputSurfaces();
    outputCustomProperties = source->GetOutputCustomProperties();
    privateOutputs = source->GetPrivateOutputs();
    pluginModel = source->GetPluginModel();
    pluginState = source->GetPluginState();
    undoHistory = source->GetUndoHistory();
    midiController = source->GetMIDIController();
    midiControllerInfo = source->GetMIDIControllerInfo();
    defaultSettings = source->GetDefaultSettings();
    midiInputDefault = source->GetMIDIInputDefault();
    midiOutputDefault = source->GetMIDIOutputDefault();
    programChangeChannel = source->GetProgramChangeChannel();
    dataPaths = source->GetDataPaths();
    presetsManager = source->GetPresetsManager();
    sampleRate = source->GetSampleRate();
    maxBlockSize = source->GetMaxBlockSize();
    options = source->GetOptions();
    guiTickCommand = source->GetGUITickCommand();
    customPropertyInitFactory = source->GetCustomPropertyInitFactory();
    customPropertyFactory = source->GetCustomPropertyFactory();
    hostValue = source->GetHostValue();
    connectNotify = source->GetConnectNotify();
    // The list is kept by hand: a member added to the record needs its own line here, or it keeps
    // its old value after an Assign from a source. The null branch needs no such care.
    cpuMeter = source->GetCpuMeter();
}

} // namespace Orvex::Audio::Plugin
