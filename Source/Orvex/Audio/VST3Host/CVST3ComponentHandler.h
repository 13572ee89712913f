#pragma once

#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3FObject.h"

namespace Orvex::Audio::VST3Host
{

class CVST3AudioProcessor;

// The component handler given to a hosted controller: its edits become
// changes of the hosted parameters (stored for the processor, notified to
// the listeners), a changed MIDI controller assignment refreshes the
// processor's tables. After Detach every call answers kResultOk and does
// nothing. On the controller's (GUI) thread.
class CVST3ComponentHandler : public Steinberg::FObject,
                              public Steinberg::Vst::IComponentHandler,
                              public Steinberg::Vst::IUnitHandler,
                              public Steinberg::Vst::IComponentHandler2
{
public:
    explicit CVST3ComponentHandler(CVST3AudioProcessor* processor) : m_processor(processor) {}

    void Detach() { m_processor = nullptr; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    static constexpr const Steinberg::char8* kClassName = "CVST3ComponentHandler";
    Steinberg::FIDString isA() const override { return kClassName; }
    bool isTypeOf(Steinberg::FIDString name, bool askBaseClass = true) const override
    {
        return IsTypeOfClass(name, kClassName, askBaseClass);
    }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API startGroupEdit() override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API finishGroupEdit() override { return Steinberg::kResultOk; }

private:
    CVST3AudioProcessor* m_processor;
};

} // namespace Orvex::Audio::VST3Host
