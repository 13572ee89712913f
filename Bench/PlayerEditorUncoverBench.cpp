// How long a player's editor takes to show its whole picture again when a
// window that covered it goes away (see Support/UncoverMeasure.h), against a
// plain Xlib window of the same size in the same run, on an Xvfb server of
// its own. The editors are the built players as a host loads them: renamed
// copies beside an exported gain package with the default skin, driven from
// a host UI thread of the bench's own that embeds the editor in a window of
// its own X connection, as Linux hosts do. The VST 2 host sends effEditIdle
// every 10 ms; the VST3 host's run loop watches the descriptors the view
// registers and fires its timers. Between the measurements the editors are
// left alone: no block runs, so no meter moves.
#include "Support/UncoverMeasure.h"
#include "Support/XvfbBenchMain.h"

#include "Common/OrvexExt/VST3Plugin/VST3ModuleFixture.h"
#include "Common/OrvexExt/VST3Plugin/VST3TestHost.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Platform/PluginFormats/Vst2.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
namespace Vst = Steinberg::Vst;
using HalvaneBench::ScreenArea;

constexpr int kHostX = 40;
constexpr int kHostY = 40;
constexpr std::chrono::milliseconds kEditIdlePeriod{10};
constexpr std::int32_t kBlock = 64;
// Long enough for the package's script to load and the editor to show it.
constexpr std::chrono::milliseconds kSettleTime{1500};

// The exported gain package beside a renamed copy of a built player: the
// gain script, its record (the script's own parameters, stereo and mono, no
// meters) and the default skin with its pictures, as the export lays it out.
class CExportedGain
{
public:
    CExportedGain(const fs::path& folder, const char* builtModule)
        : m_builder(folder, "Gain")
    {
        m_builder.CopyModule(builtModule);
        m_builder.CopyScript(OrvexTest::VST3Plugin::kModuleScripts + "/gain.cxx");
        PluginsFilters::CHlvPlayerProject record = Halvane::Testing::CPlayerPackageBuilder::Record();
        record.config.useCustomParameters = true;
        record.config.hideUnusedParameters = true;
        record.config.enableMeters = false;
        const Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
        const Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
        const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo, &mono};
        record.config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(2, list, 0);
        m_written = m_builder.WritePackage(record);
        std::error_code error;
        fs::copy(HALVANE_SOURCE_DIR "/Resources/Skins", m_builder.DataFolder() / "Skins",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        m_written = m_written && !error;
    }

    bool IsWritten() const { return m_written; }
    std::string ModulePath() const { return m_builder.ModulePath(); }

private:
    Halvane::Testing::CPlayerPackageBuilder m_builder;
    bool m_written = false;
};

// A temporary folder, removed with the object.
class CBenchFolder
{
public:
    CBenchFolder()
    {
        char name[] = "/tmp/halvane-editor-uncover-XXXXXX";
        if (mkdtemp(name) != nullptr)
            m_path = name;
    }
    ~CBenchFolder()
    {
        std::error_code error;
        if (!m_path.empty())
            fs::remove_all(m_path, error);
    }
    CBenchFolder(const CBenchFolder&) = delete;
    CBenchFolder& operator=(const CBenchFolder&) = delete;

    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

// The host's UI thread: runs the work handed to it; between work it waits
// on the descriptors registered with it and wakes for its timers, as a
// host's run loop does. Registration happens on the thread itself (the
// editor registers from the calls the host makes there).
class CHostUIThread
{
public:
    CHostUIThread() : m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), m_thread([this] { Run(); }) {}
    ~CHostUIThread()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        Wake();
        m_thread.join();
        close(m_wake);
    }
    CHostUIThread(const CHostUIThread&) = delete;
    CHostUIThread& operator=(const CHostUIThread&) = delete;

    // Runs the work on the thread and waits for it.
    template <typename TWork>
    auto Call(TWork work) -> decltype(work())
    {
        using Result = decltype(work());
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        std::future<Result> done = task->get_future();
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_work.push_back([task] { (*task)(); });
        }
        Wake();
        return done.get();
    }

    // UI thread only. The descriptor's callback runs when it is readable.
    void Watch(const void* owner, int fd, std::function<void()> ready)
    {
        m_watches.push_back(SWatch{owner, fd, std::move(ready)});
    }
    // UI thread only. The callback runs every period.
    void Every(const void* owner, std::chrono::milliseconds period, std::function<void()> tick)
    {
        m_timers.push_back(STimer{owner, period, Clock::now() + period, std::move(tick)});
    }
    // UI thread only: the owner's watches and timers go.
    void Forget(const void* owner)
    {
        m_watches.erase(std::remove_if(m_watches.begin(), m_watches.end(),
                                       [&](const SWatch& watch) { return watch.owner == owner; }),
                        m_watches.end());
        m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                      [&](const STimer& timer) { return timer.owner == owner; }),
                       m_timers.end());
    }

private:
    using Clock = std::chrono::steady_clock;
    struct SWatch
    {
        const void* owner;
        int fd;
        std::function<void()> ready;
    };
    struct STimer
    {
        const void* owner;
        std::chrono::milliseconds period;
        Clock::time_point due;
        std::function<void()> tick;
    };

    void Wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
    }

    void Run()
    {
        for (;;)
        {
            std::deque<std::function<void()>> work;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop)
                    return;
                work.swap(m_work);
            }
            for (std::function<void()>& item : work)
                item();
            // Copies: a callback may register or forget.
            const std::vector<SWatch> watches = m_watches;
            std::vector<pollfd> descriptors{pollfd{m_wake, POLLIN, 0}};
            for (const SWatch& watch : watches)
                descriptors.push_back(pollfd{watch.fd, POLLIN, 0});
            Clock::time_point next = Clock::now() + std::chrono::seconds(1);
            for (const STimer& timer : m_timers)
                next = std::min(next, timer.due);
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
            poll(descriptors.data(), descriptors.size(), static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
            if ((descriptors[0].revents & POLLIN) != 0)
            {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read_ = read(m_wake, &count, sizeof count);
            }
            for (std::size_t index = 0; index < watches.size(); ++index)
                if ((descriptors[index + 1].revents & POLLIN) != 0)
                    watches[index].ready();
            const Clock::time_point now = Clock::now();
            std::vector<std::function<void()>> due;
            for (STimer& timer : m_timers)
                if (timer.due <= now)
                {
                    due.push_back(timer.tick);
                    timer.due = now + timer.period;
                }
            for (std::function<void()>& tick : due)
                tick();
        }
    }

    int m_wake;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
    bool m_stop = false;
    // UI thread only.
    std::vector<SWatch> m_watches;
    std::vector<STimer> m_timers;
    std::thread m_thread;
};

// The host's window the editor goes into: a top-level of the host's own X
// connection at a fixed place, without a background of its own (only the
// editor paints there), sized to the editor.
class CHostWindow
{
public:
    CHostWindow() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixmap = Platform::Windowing::X11::kXNone;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), kHostX, kHostY, 100, 100, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap,
                                 &attributes);
        XMapRaised(m_display, m_window);
        XSync(m_display, False);
    }
    ~CHostWindow()
    {
        if (m_display != nullptr)
        {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    CHostWindow(const CHostWindow&) = delete;
    CHostWindow& operator=(const CHostWindow&) = delete;

    bool IsOpen() const { return m_display != nullptr; }
    ::Window Window() const { return m_window; }
    void Resize(int width, int height)
    {
        m_area = ScreenArea{kHostX, kHostY, width, height};
        XResizeWindow(m_display, m_window, static_cast<unsigned>(std::max(width, 1)),
                      static_cast<unsigned>(std::max(height, 1)));
        XSync(m_display, False);
    }
    const ScreenArea& Area() const { return m_area; }

private:
    ::Display* m_display;
    ::Window m_window = 0;
    ScreenArea m_area;
};

// --- VST 2 -------------------------------------------------------------------

CHostWindow* g_vst2Window = nullptr;

VstIntPtr Vst2Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
    switch (opcode)
    {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterSizeWindow:
        if (g_vst2Window != nullptr)
            g_vst2Window->Resize(index, static_cast<int>(value));
        return 1;
    default:
        return 0;
    }
}

void BM_Vst2PlayerEditorUncoverToDamageEnd(benchmark::State& state)
{
    HalvaneBench::UncoverObserver observer;
    CBenchFolder folder;
    const CExportedGain package(folder.Path(), HALVANE_VST_PLAYER_MODULE);
    CHostWindow host;
    if (!observer.IsReady() || !package.IsWritten() || !host.IsOpen())
    {
        state.SkipWithError("no DAMAGE extension, package or host window");
        return;
    }
    void* module = dlopen(package.ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
    auto entry = module != nullptr ? reinterpret_cast<VstPluginMainProc>(dlsym(module, "VSTPluginMain")) : nullptr;
    if (entry == nullptr)
    {
        state.SkipWithError("the VST 2 player did not load");
        return;
    }
    g_vst2Window = &host;
    {
        CHostUIThread ui;
        AEffect* effect = ui.Call([&] {
            AEffect* made = entry(&Vst2Host);
            if (made == nullptr)
                return made;
            made->dispatcher(made, effOpen, 0, 0, nullptr, 0.0F);
            made->dispatcher(made, effSetSampleRate, 0, 0, nullptr, 48000.0F);
            made->dispatcher(made, effSetBlockSize, 0, kBlock, nullptr, 0.0F);
            made->dispatcher(made, effMainsChanged, 0, 1, nullptr, 0.0F);
            ERect* rect = nullptr;
            made->dispatcher(made, effEditGetRect, 0, 0, &rect, 0.0F);
            if (rect != nullptr)
                host.Resize(rect->right - rect->left, rect->bottom - rect->top);
            made->dispatcher(made, effEditOpen, 0, 0,
                             reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.Window())), 0.0F);
            ui.Every(made, kEditIdlePeriod,
                     [made] { made->dispatcher(made, effEditIdle, 0, 0, nullptr, 0.0F); });
            return made;
        });
        if (effect == nullptr || host.Area().width <= 0)
        {
            state.SkipWithError("the VST 2 player made no editor");
        }
        else
        {
            // Blocks on this thread, the host's audio thread, until the
            // script loaded and the editor shows it.
            std::vector<float> in(kBlock, 0.1F);
            std::vector<float> out(kBlock);
            float* inputs[2] = {in.data(), in.data()};
            float* outputs[2] = {out.data(), out.data()};
            const auto settled = std::chrono::steady_clock::now() + kSettleTime;
            while (std::chrono::steady_clock::now() < settled)
            {
                effect->processReplacing(effect, inputs, outputs, kBlock);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            HalvaneBench::MeasureUncoverAgainstPlainWindow(state, observer, host.Area());
            state.counters["idle ms"] = static_cast<double>(kEditIdlePeriod.count());
        }
        if (effect != nullptr)
            ui.Call([&] {
                ui.Forget(effect);
                effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0F);
                effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0F);
                effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0F);
                return true;
            });
    }
    g_vst2Window = nullptr;
    dlclose(module);
}
BENCHMARK(BM_Vst2PlayerEditorUncoverToDamageEnd)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// --- VST3 --------------------------------------------------------------------

// The host's plug frame: resizes go to the host's window, the run loop is
// the host UI thread's.
class CBenchFrame : public Steinberg::FObject, public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop
{
public:
    CBenchFrame(CHostUIThread& ui, CHostWindow& window) : m_ui(ui), m_window(window) {}

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return Steinberg::QueryListedInterfaces<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>(this, iid, obj);
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* rect) override
    {
        m_window.Resize(rect->getWidth(), rect->getHeight());
        view->onSize(rect);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override
    {
        m_ui.Watch(handler, fd, [handler, fd] { handler->onFDIsSet(fd); });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
    {
        m_ui.Forget(handler);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override
    {
        // One owner key per kind: a handler object may be both.
        m_ui.Every(reinterpret_cast<const char*>(handler) + 1,
                   std::chrono::milliseconds(std::max<Steinberg::Linux::TimerInterval>(milliseconds, 1)),
                   [handler] { handler->onTimer(); });
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
    {
        m_ui.Forget(reinterpret_cast<const char*>(handler) + 1);
        return Steinberg::kResultOk;
    }

private:
    CHostUIThread& m_ui;
    CHostWindow& m_window;
};

void BM_Vst3PlayerEditorUncoverToDamageEnd(benchmark::State& state)
{
    HalvaneBench::UncoverObserver observer;
    CBenchFolder folder;
    const fs::path binary = folder.Path() / "Gain.vst3" / "Contents" / "x86_64-linux";
    const CExportedGain package(binary, HALVANE_VST3_PLAYER_MODULE);
    CHostWindow host;
    if (!observer.IsReady() || !package.IsWritten() || !host.IsOpen())
    {
        state.SkipWithError("no DAMAGE extension, package or host window");
        return;
    }
    {
        OrvexTest::VST3Plugin::CTestHostModule module((folder.Path() / "Gain.vst3").string());
        CHostUIThread ui;
        OrvexTest::VST3Plugin::CTestHostInstance instance;
        CBenchFrame* frame = new CBenchFrame(ui, host);
        Steinberg::IPlugView* view = nullptr;
        const bool made = module.IsLoaded() && ui.Call([&] {
            if (module.entry != nullptr && !module.entry(nullptr))
                return false;
            Steinberg::IPluginFactory* factory = module.getFactory();
            if (factory == nullptr || !instance.Create(*factory))
                return false;
            factory->release();
            instance.component->initialize(nullptr);
            instance.component->activateBus(Vst::kAudio, Vst::kInput, 0, 1);
            instance.component->activateBus(Vst::kAudio, Vst::kOutput, 0, 1);
            Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, kBlock, 48000.0};
            instance.processor->setupProcessing(setup);
            instance.component->setActive(1);
            instance.processor->setProcessing(1);
            view = instance.controller->createView(Vst::ViewType::kEditor);
            if (view == nullptr)
                return false;
            view->setFrame(frame);
            Steinberg::ViewRect rect{};
            if (view->getSize(&rect) != Steinberg::kResultOk)
                return false;
            host.Resize(rect.getWidth(), rect.getHeight());
            return view->attached(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.Window())),
                                  Steinberg::kPlatformTypeX11EmbedWindowID) == Steinberg::kResultOk;
        });
        if (!made || host.Area().width <= 0)
        {
            state.SkipWithError("the VST3 player made no editor");
        }
        else
        {
            OrvexTest::VST3Plugin::CModuleBlock block;
            const auto settled = std::chrono::steady_clock::now() + kSettleTime;
            while (std::chrono::steady_clock::now() < settled)
            {
                instance.processor->process(block.Block(kBlock));
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            HalvaneBench::MeasureUncoverAgainstPlainWindow(state, observer, host.Area());
        }
        ui.Call([&] {
            if (view != nullptr)
            {
                view->removed();
                view->setFrame(nullptr);
                view->release();
            }
            if (instance.processor != nullptr)
                instance.processor->setProcessing(0);
            if (instance.component != nullptr)
            {
                instance.component->setActive(0);
                instance.component->terminate();
            }
            instance.Release();
            if (module.exit != nullptr)
                module.exit();
            return true;
        });
        frame->release();
    }
}
BENCHMARK(BM_Vst3PlayerEditorUncoverToDamageEnd)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The plain window is shown and hidden from the measuring thread while
    // the host's thread resizes its own.
    XInitThreads();
    return HalvaneBench::RunBenchmarksOnXvfb(argc, argv, "player editor uncover benchmarks");
}
