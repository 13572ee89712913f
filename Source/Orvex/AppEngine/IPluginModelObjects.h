#pragma once

namespace Orvex::Containers
{
class INamedAttributes;
}

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::AppEngine
{

class ISkinModel;
class ISkinModelExposure;

// What the loader of a plug-in's own model files needs of the running
// plug-in: its constants and its dsp and midi model objects. The plug-in
// framework implements it; the loader only calls it, on the thread that
// parses the model.
class IPluginModelObjects
{
public:
    // Writes the plug-in's constants (name and value texts) into a model
    // factory's constants table, which become markup variables before a
    // document is read.
    virtual void DefinePluginConstants(Containers::INamedAttributes& constants) = 0;

    // Registers the plug-in's dsp and midi objects in the model, only those
    // whose ids the filter accepts (null: all). The model owns what is
    // registered. The two commands (may be null) are connected to the value
    // changes of the audio-side and the MIDI-side objects made here.
    virtual void RegisterPluginObjects(ISkinModel& model, ISkinModelExposure* filter, Core::ICommand* audioChanged,
                                       Core::ICommand* midiChanged) = 0;

    virtual ~IPluginModelObjects() = default;
};

} // namespace Orvex::AppEngine
