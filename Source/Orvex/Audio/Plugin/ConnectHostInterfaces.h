#pragma once

namespace Orvex::Runtime
{
class IDynamicObject;
class INamedObjectsFactory;
} // namespace Orvex::Runtime

namespace Orvex::DataModel
{
class IConstObjectInfo;
}

namespace Orvex::Audio::DSP
{
struct AudioInitParams;
}

namespace Orvex::Audio::Plugin
{

// Hands a value (a custom property value, typically one standing for a hosted
// plug-in) what its host offers, through the interfaces the value answers:
// - the metadata of metadataSource (the info of the property that holds the
//   value) to IMetadataConnect;
// - preferences to IPreferencesConnect;
// - settings: the sample rate to IAudioSampleRate when it differs, a copy of
//   the settings to IAudioInit.
// Every argument but the target may be null, which skips that step; a value
// answering none of the interfaces is left alone. The metadata and the
// preferences are not owned and must outlive the connection.
void ConnectHostInterfaces(Runtime::IDynamicObject& target, const DataModel::IConstObjectInfo* metadataSource,
                           Runtime::INamedObjectsFactory* preferences, const DSP::AudioInitParams* settings);

// Undoes the preferences connection (and, with metadata set, the metadata
// connection) of a value, before what it was connected to goes away.
void DisconnectHostInterfaces(Runtime::IDynamicObject& target, bool metadata);

} // namespace Orvex::Audio::Plugin
