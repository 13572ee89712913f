#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CNullWindow.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <atomic>

namespace Orvex::Audio::Plugin
{
class IPluginGUI;
}

namespace OrvexExt::VST3Plugin
{

class CVST3Plug;

// The player's editor view: the instance's skin GUI inside the X11 window a
// host gives to attached ("X11EmbedWindowID"), its size reported and the
// host's frame asked to follow the skin's size. Before the host attaches the
// view (a host asking getSize first), the GUI opens in a hidden null window.
//
// Threads: every call comes on the host's UI thread, which is the GUI's
// thread. The instance's views share one GUI: a view closes it (removed, or
// its last release) and resizes its frame only while the GUI was last opened
// through it. While attached, the host's run loop wakes the view on the GUI's
// message queue descriptor and on a timer; both run the instance's main
// thread work (the GUI's messages among it) and go at removed. A handler
// call, or a skin size change, after removed does nothing.
class CVST3PlugEditor : public Steinberg::IPlugView,
                        public Steinberg::Linux::IEventHandler,
                        public Steinberg::Linux::ITimerHandler
{
public:
    // How often the run loop's timer runs the GUI's timers and paints.
    static constexpr Steinberg::Linux::TimerInterval kTimerMs = 10;

    // gui is not owned and outlives the view; plug gets one reference, held
    // until the view goes. The host receives the view with one reference.
    CVST3PlugEditor(Orvex::Audio::Plugin::IPluginGUI& gui, CVST3Plug& plug);
    virtual ~CVST3PlugEditor();
    CVST3PlugEditor(const CVST3PlugEditor&) = delete;
    CVST3PlugEditor& operator=(const CVST3PlugEditor&) = delete;

    // FUnknown: the view and its two run-loop handlers; the last release
    // deletes the view.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16, Steinberg::int16) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    // Not resizable by the host.
    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect*) override
    {
        return Steinberg::kNotImplemented;
    }

    // The run loop's handlers: the instance's main-thread work.
    void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;
    void PLUGIN_API onTimer() override;

    // Whether the run loop's handlers are registered (tests).
    bool IsRunLoopRegistered() const { return m_runLoop != nullptr; }
    const Orvex::GUI::CNullWindow& GetNullWindow() const { return m_nullWindow; }

private:
    void OnGUIResized();
    // Closes the GUI when it was last opened through this view.
    void CloseIfOwner();
    void ReleaseRunLoop();
    void RunMainThreadWork();

    std::atomic<Steinberg::uint32> m_refCount{1};
    Orvex::Core::TCommand<CVST3PlugEditor> m_resizeCommand{this, &CVST3PlugEditor::OnGUIResized};
    Orvex::Audio::Plugin::IPluginGUI& m_gui;
    CVST3Plug& m_plug;
    Steinberg::IPlugFrame* m_frame = nullptr;
    Orvex::GUI::CNullWindow m_nullWindow;
    // Held from attached to removed.
    Steinberg::Linux::IRunLoop* m_runLoop = nullptr;
    bool m_attached = false;
};

} // namespace OrvexExt::VST3Plugin
