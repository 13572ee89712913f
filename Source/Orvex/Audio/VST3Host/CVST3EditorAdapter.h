#pragma once

#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/Audio/VST3Host/CVST3RunLoop.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3FObject.h"

#include <cstdint>

namespace Orvex::Audio::VST3Host
{

// A hosted VST3 view as our editor, embedded in an X11 window of the hosting
// side ("X11EmbedWindowID"), the frame the view asks to resize, and the run
// loop it gets its timers and descriptor events from (on the GUI thread;
// dropped when the view is closed). GUI thread.
class CVST3EditorAdapter : public Steinberg::FObject,
                           public Steinberg::IPlugFrame,
                           public Steinberg::Linux::IRunLoop,
                           public Plugin::IPluginEditor
{
public:
    // Takes a reference on the view and becomes its frame.
    explicit CVST3EditorAdapter(Steinberg::IPlugView* view);
    ~CVST3EditorAdapter() override;
    CVST3EditorAdapter(const CVST3EditorAdapter&) = delete;
    CVST3EditorAdapter& operator=(const CVST3EditorAdapter&) = delete;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    static constexpr const Steinberg::char8* kClassName = "CVST3EditorAdapter";
    Steinberg::FIDString isA() const override { return kClassName; }
    bool isTypeOf(Steinberg::FIDString name, bool askBaseClass = true) const override
    {
        return IsTypeOfClass(name, kClassName, askBaseClass);
    }

    // Removes the view from a previous parent first.
    bool Open(std::uintptr_t parent, std::intptr_t argument1, std::intptr_t argument2) override;
    void Close() override;
    bool SetScale(double) override { return false; }
    std::int32_t Idle() override { return 0; }
    // The view runs on the host's run loop.
    bool WantsIdle() const override { return false; }
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }

    // A different view or no rectangle: kInvalidArgument. The same size calls no onSize.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        return m_runLoop.RegisterEventHandler(handler, fd);
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        return m_runLoop.UnregisterEventHandler(handler);
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override
    {
        return m_runLoop.RegisterTimer(handler, milliseconds);
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        return m_runLoop.UnregisterTimer(handler);
    }

    // Closes and releases the view (the plug-in adapter before it terminates the plug-in).
    void Detach();
    Steinberg::IPlugView* GetView() const { return m_view; }

private:
    void ReadSize();
    void UpdateSize(Core::C2DSize size);

    Steinberg::IPlugView* m_view;
    CVST3RunLoop m_runLoop;
    mutable Core::CEventProvider m_sizeChanged;
    Core::C2DSize m_size{0, 0};
    std::uintptr_t m_parentWindow = 0;
};

} // namespace Orvex::Audio::VST3Host
