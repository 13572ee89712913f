#pragma once

// The player's VST3 view over a component whose GUI shows a sized skin, in a
// host window of the headless back end, with a recording plug frame that
// offers (or not) a run loop.
#include "Common/OrvexExt/VST3Plugin/CVST3PlugEditor.h"
#include "Common/OrvexExt/VST3Plugin/VST3PlugFixture.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Platform/PluginFormats/Vst3View.h"
#include "Support/PendingMessages.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::VST3Plugin
{

// A host's plug frame: the resizes asked for, and a run loop that keeps the
// registered handlers (offered only when told).
class CRecordingFrame : public Steinberg::FObject,
                        public Steinberg::IPlugFrame,
                        public Steinberg::Linux::IRunLoop
{
public:
    explicit CRecordingFrame(bool offersRunLoop = true) : m_offersRunLoop(offersRunLoop) {}

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        // The class implements IRunLoop either way, so it has to be refused before the general
        // lookup for the frame to look like one without a run loop.
        if (!m_offersRunLoop && Steinberg::Linux::IRunLoop::iid.equals(iid))
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return Steinberg::QueryListedInterfaces<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>(this, iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    // Accepts the resize but does not call the view's onSize, so a test has to play that half of
    // the exchange itself.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView*, Steinberg::ViewRect* rect) override
    {
        resizes.push_back(*rect);
        return Steinberg::kResultOk;
    }
    // Keeps the bare pointer and takes no reference; nothing here calls the handler, so a test
    // fires it through watches.
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler, int fd) override
    {
        watches.emplace_back(handler, fd);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        // Drops every entry of the handler, whatever its descriptor. An unknown handler removes
        // nothing and still gets kResultOk.
        watches.erase(std::remove_if(watches.begin(), watches.end(), [&](const auto& w) { return w.first == handler; }),
                      watches.end());
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override
    {
        timers.emplace_back(handler, milliseconds);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const auto& t) { return t.first == handler; }),
                     timers.end());
        return Steinberg::kResultOk;
    }

    std::vector<Steinberg::ViewRect> resizes;
    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> watches;
    std::vector<std::pair<Steinberg::Linux::ITimerHandler*, Steinberg::Linux::TimerInterval>> timers;

private:
    bool m_offersRunLoop;
};

inline std::string SizedSkinText(int width, int height)
{
    return "<SKIN width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
}

class VST3ViewTest : public VST3PlugTest
{
protected:
    static constexpr int kWidth = 220;
    static constexpr int kHeight = 140;

    // A component whose GUI shows a skin of kWidth x kHeight.
    void MakePlugWithGUI()
    {
        // The old plug goes before the gui pointer and the settings are replaced. The new plug
        // takes over gui and filter, so the raw pointers here must not be deleted.
        ReleasePlug();
        gui = new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        filter = new CMIDIRecordingFilter(DefaultShape());
        MakePlugOver(filter, true, gui);
        // After the instance's connections, which choose the default skin.
        gui->SetPresetSkinPath(skinFolder.WriteFile("skin.xml", SizedSkinText(kWidth, kHeight)).c_str());
    }
    // The caller receives a reference to the view and has to release it.
    Steinberg::IPlugView* CreateView(const char* name = "editor")
    {
        return Controller().createView(name);
    }
    void* HostParent()
    {
        // The window is created on first use and then reused. Its native handle is a number, so it
        // is widened to pointer size before it becomes a void pointer.
        if (!host.HasNativeHandle())
        {
            host.SetSize(Orvex::Core::C2DSize(400, 300));
            host.Create(Platform::Windowing::WindowHandle());
        }
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.GetNativeHandle().Value()));
    }
    // The GUI's window, or null.
    Platform::Windowing::WindowHandle GUIWindow()
    {
        return gui != nullptr ? Platform::Windowing::WindowHandle::FromValue(gui->GetNativeHandle())
                              : Platform::Windowing::WindowHandle();
    }
    void TearDown() override
    {
        if (frame != nullptr)
            frame->release();
        frame = nullptr;
        // The base releases the plug that took gui over, and only then is gui cleared. The host
        // window follows, as the GUI's window may be its child, and messages still pending are
        // dispatched last.
        VST3PlugTest::TearDown();
        gui = nullptr;
        if (host.HasNativeHandle())
            host.DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }
    // offersRunLoop counts on the first call only; later calls return the same frame whatever they
    // pass.
    CRecordingFrame& Frame(bool offersRunLoop = true)
    {
        if (frame == nullptr)
            frame = new CRecordingFrame(offersRunLoop);
        return *frame;
    }

    Halvane::Testing::ScopedTempFolder skinFolder;
    Orvex::Audio::Plugin::CAudioPluginSkinGUI* gui = nullptr;
    Orvex::GUI::CFrameWindow host;
    CRecordingFrame* frame = nullptr;
};

} // namespace OrvexTest::VST3Plugin
