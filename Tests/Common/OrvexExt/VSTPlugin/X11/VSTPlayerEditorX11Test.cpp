// The VST 2 player over the gain package in the cases both players' editors
// run on X11: the host hands its X window to effEditOpen (after asking the
// size, as hosts do) and hears of edits through its callback. In another X
// client's window (a foreign host's) the editor's windows run on an editor
// thread of the player's own: a drag shows on the screen with the host
// never calling in, and the host's close, from its main thread or a GUI
// thread of its own, is safe while that thread paints.
#include "Common/OrvexExt/VSTPlugin/CVSTPlug.h"
#include "Common/OrvexExt/VSTPlugin/VSTPlugEditor.h"
#include "Common/OrvexExt/VSTPlugin/VSTRecordingHost.h"
#include "Support/PlayerEditorX11Cases.h"
#include "Support/TimerTestDoubles.h"
#include "Support/PendingMessages.h"
#include "Support/X11HostErrors.h"

#include <gtest/gtest.h>

#include <atomic>

namespace PlayerEditorsTest
{
namespace
{

class CVST2Host : public CHostedPlayer
{
public:
    ~CVST2Host() override { m_plug.reset(); }

    void Make(T::CRenamablePlayer* player, Orvex::Audio::Plugin::IPluginGUI* gui,
              Orvex::Audio::Plugin::IStaticSettings& settings) override
    {
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = player;
        definition.gui = gui;
        OrvexExt::VSTPlugin::VSTPlugEnvironment environment;
        environment.settings = &settings;
        environment.timers = &m_timers;
        m_plug = std::make_unique<OrvexExt::VSTPlugin::CVSTPlug>(&VSTTesting::CRecordingHost::Callback, definition,
                                                                 environment);
        Dispatch(effOpen);
        Dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0F);
        Dispatch(effSetBlockSize, 0, kBlock);
        Dispatch(effMainsChanged, 0, 1);
        for (VstInt32 index = 0; index < m_plug->getAeffect()->numParams && m_gain < 0; ++index)
        {
            char name[256] = {};
            Dispatch(effGetParamName, index, 0, name);
            if (std::string(name) == "Gain")
                m_gain = index;
        }
        EXPECT_GE(m_gain, 0);
    }
    bool Open(unsigned long window) override
    {
        // As hosts do: the size first.
        ERect* rect = nullptr;
        Dispatch(effEditGetRect, 0, 0, &rect);
        return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))) == 1;
    }
    void Close() override { Dispatch(effEditClose); }
    void Idle() { Dispatch(effEditIdle); }
    bool AskSize()
    {
        ERect* rect = nullptr;
        return Dispatch(effEditGetRect, 0, 0, &rect) == 1 && rect != nullptr && rect->right > 0;
    }
    // The host's automation of Gain (0..1), as from its audio thread.
    void SetGain(float position)
    {
        AEffect* effect = m_plug->getAeffect();
        effect->setParameter(effect, m_gain, position);
    }
    OrvexExt::VSTPlugin::VSTPlugEditor* Editor() const
    {
        return static_cast<OrvexExt::VSTPlugin::VSTPlugEditor*>(m_plug->getEditor());
    }
    void Process(Channels& in, Channels& out) override
    {
        std::vector<float*> inputs;
        std::vector<float*> outputs;
        for (int c = 0; c < kChannels; ++c)
        {
            inputs.push_back(in[c].data());
            outputs.push_back(out[c].data());
        }
        AEffect* effect = m_plug->getAeffect();
        effect->processReplacing(effect, inputs.data(), outputs.data(), kBlock);
    }
    std::vector<HostEdit> GainEdits() override
    {
        std::vector<HostEdit> edits;
        for (const VSTTesting::HostCall& call : m_host.All())
        {
            if (call.index != m_gain)
                continue;
            if (call.opcode == audioMasterBeginEdit)
                edits.push_back(HostEdit{HostEdit::kBegin, 0.0, call.thread});
            else if (call.opcode == audioMasterAutomate)
                edits.push_back(HostEdit{HostEdit::kValue, call.opt, call.thread});
            else if (call.opcode == audioMasterEndEdit)
                edits.push_back(HostEdit{HostEdit::kEnd, 0.0, call.thread});
        }
        return edits;
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0F)
    {
        AEffect* effect = m_plug->getAeffect();
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    VSTTesting::CRecordingHost m_host;
    OrvexTest::CManualTimerProvider m_timers;
    std::unique_ptr<OrvexExt::VSTPlugin::CVSTPlug> m_plug;
    VstInt32 m_gain = -1;
};

INSTANTIATE_TEST_SUITE_P(VST2, PlayerEditorOnX11,
                         ::testing::Values(PlayerFormat{"VST2", [] { return std::unique_ptr<CHostedPlayer>(new CVST2Host); }}),
                         FormatName);

// The editor in a window of another X client, as a foreign host gives it.
class VST2EditorInAForeignHost : public PlayerEditorOnX11
{
protected:
    void SetUp() override
    {
        PlayerEditorOnX11::SetUp();
        if (HasFatalFailure())
            return;
        m_errors = std::make_unique<HalvaneTests::CX11HostErrors>(m_client);
        m_foreign = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 400, 300, 300, 200, 0, 0, 0x3050A0);
        XMapWindow(m_client, m_foreign);
        XSync(m_client, False);
        ASSERT_TRUE(m_input.WaitViewable(m_foreign));
    }
    void TearDown() override
    {
        if (m_client != nullptr)
        {
            m_input.Button(false);
            m_input.PointerTo(1900, 1000);
            m_player.reset();
            if (m_foreign != 0)
                XDestroyWindow(m_client, m_foreign);
            XSync(m_client, False);
            EXPECT_EQ(m_errors != nullptr ? m_errors->Errors() : 0, 0) << "X errors on the host's connection";
            m_errors.reset();
        }
        PlayerEditorOnX11::TearDown();
    }
    CVST2Host& Host() { return static_cast<CVST2Host&>(*m_player); }

    // Opens the editor in the foreign window; the skin's X window once
    // viewable, 0 when the open failed.
    ::Window OpenInForeignWindow()
    {
        if (!m_player->Open(m_foreign))
            return 0;
        const auto xid = static_cast<::Window>(m_gui->GetNativeHandle());
        return xid != 0 && m_input.WaitViewable(xid) ? xid : 0;
    }
    HalvaneTests::CRootPicture KnobOnScreen(::Window skin)
    {
        const W::Rect area = HalvaneTests::ScreenRectOf(m_client, skin, T::kKnobSkinWidth, T::kKnobSkinHeight);
        return HalvaneTests::CaptureRoot(
            m_client, W::Rect{area.left + T::kKnobSkinSide, area.top, area.left + T::kKnobSkinSide + T::kKnobSize,
                              area.bottom});
    }
    // Waits without any host call until the server shows the headless
    // picture over the skin's place.
    bool ScreenShowsTheSkin(::Window skin)
    {
        const std::string reference = std::string(HALVANE_TEST_DATA_DIR "/Graphics/") + T::kKnobSkinPicture;
        return HalvaneTests::WaitUntil([&] {
            const W::Rect area = HalvaneTests::ScreenRectOf(m_client, skin, T::kKnobSkinWidth, T::kKnobSkinHeight);
            const int shown = HalvaneTests::LargestChannelDifference(
                HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(m_client, area)), reference);
            return shown >= 0 && shown <= 1;
        });
    }

    std::unique_ptr<HalvaneTests::CX11HostErrors> m_errors;
    ::Window m_foreign = 0;
};

// Nothing of the host calls in between (no idle, no message pump on its
// thread): the editor's own thread takes the drag and paints it.
TEST_P(VST2EditorInAForeignHost, ADragShowsOnTheScreenWithTheHostNeverIdling)
{
    const ::Window skin = OpenInForeignWindow();
    ASSERT_NE(skin, 0U);
    EXPECT_TRUE(Host().Editor()->RunsOnEditorThread());
    ASSERT_TRUE(ScreenShowsTheSkin(skin)) << "the first paint, without host calls";
    const HalvaneTests::CRootPicture before = KnobOnScreen(skin);
    ASSERT_FALSE(before.pixels.empty());
    const W::Rect area = HalvaneTests::ScreenRectOf(m_client, skin, T::kKnobSkinWidth, T::kKnobSkinHeight);
    const int x = area.left + T::kKnobSkinSide + T::kKnobSize / 2;
    const int y = area.top + T::kKnobSize / 2;
    // Down from the default gain (the knob's second image) to the first. The
    // drag starts once the press was taken, as a hand's would: the knob
    // measures the drag from where the pointer is then. (These instances'
    // internals have no main-thread invoker: the host hears the editor's
    // gestures at once, on the editor's thread.)
    m_input.PointerTo(x, y);
    m_input.Button(true);
    ASSERT_TRUE(HalvaneTests::WaitUntil([&] { return CountOf(HostEdit::kBegin) >= 1; }));
    m_input.PointerTo(x, y + 40);
    m_input.Button(false);
    EXPECT_TRUE(HalvaneTests::WaitUntil([&] { return KnobOnScreen(skin).pixels != before.pixels; }))
        << "the knob's new image reached the screen";
    EXPECT_TRUE(HalvaneTests::WaitUntil([&] { return CountOf(HostEdit::kEnd) >= 1; }));
    EXPECT_EQ(CountOf(HostEdit::kBegin), 1);
    m_player->Close();
    EXPECT_FALSE(Host().Editor()->RunsOnEditorThread());
    EXPECT_EQ(m_gui->GetNativeHandle(), 0U) << "the close returned with the windows gone";
}

// The skin built for the size the host asks before the open is the one its
// window shows: it moves there on the editor thread rather than being built
// again. (A skin destroyed just after it was made leaves the window layer's
// reader with news of windows already gone, and that reader's failed
// requests can fail a request the open makes at the same time.)
TEST_P(VST2EditorInAForeignHost, TheSkinBuiltForTheSizeIsTheOneTheHostsWindowShows)
{
    ASSERT_TRUE(Host().AskSize());
    const W::WindowHandle parked = m_gui->GetSkinWidget().GetNativeHandle();
    ASSERT_FALSE(parked.IsNull());
    const ::Window skin = OpenInForeignWindow();
    ASSERT_NE(skin, 0U);
    EXPECT_EQ(m_gui->GetSkinWidget().GetNativeHandle(), parked);
    EXPECT_TRUE(ScreenShowsTheSkin(skin));
    m_player->Close();
    EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(parked));
}

// The host closes while the editor's thread handles a stream of drag
// motion and paints, from the thread that made the effect or from a GUI
// thread of its own (Ardour's shape), over and over, with its audio thread
// automating Gain and running blocks all the while: each close returns with
// the editor's windows gone, the host's window is destroyed at once after
// some, and no X error reaches the host.
TEST_P(VST2EditorInAForeignHost, ACloseWhileTheEditorPaintsIsSafe)
{
    constexpr int kRounds = 12;
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        Channels in = m_in;
        Channels out = m_out;
        for (int block = 0; !audioDone.load(); ++block)
        {
            Host().SetGain(static_cast<float>(block % 100) / 100.0F);
            m_player->Process(in, out);
            std::this_thread::yield();
        }
    });
    struct AudioJoin
    {
        std::atomic<bool>& done;
        std::thread& thread;
        ~AudioJoin()
        {
            done = true;
            thread.join();
        }
    } audioJoin{audioDone, audio};
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        const bool ownGUIThread = (round % 2) == 1;
        std::atomic<bool> showing{false};
        std::atomic<bool> closed{false};
        W::WindowHandle skin;
        const auto session = [&] {
            const ::Window xid = OpenInForeignWindow();
            skin = m_gui->GetSkinWidget().GetNativeHandle();
            showing = xid != 0 && ScreenShowsTheSkin(xid);
            // The motion below is under way when the close comes.
            HalvaneTests::WaitUntil([&] { return !showing.load() || closed.load(); },
                                    std::chrono::milliseconds(5 + round));
            m_player->Close();
            closed = true;
            if (ownGUIThread)
                W::WindowSystem::Instance().EndQueue();
        };
        std::thread host;
        if (ownGUIThread)
            host = std::thread(session);
        // The drag: a press on the knob, then moves until the close is back.
        std::thread mover([&] {
            HalvaneTests::CXTestInput input;
            if (!HalvaneTests::WaitUntil([&] { return showing.load() || closed.load(); }) || closed.load())
                return;
            input.PointerTo(400 + T::kKnobSkinSide + T::kKnobSize / 2, 300 + T::kKnobSize / 2);
            input.Button(true);
            for (int step = 0; !closed.load() && step < 2000; ++step)
                input.PointerTo(400 + T::kKnobSkinSide + T::kKnobSize / 2, 300 + T::kKnobSize / 2 - step % 40);
            input.Button(false);
        });
        if (!ownGUIThread)
            session();
        if (host.joinable())
            host.join();
        mover.join();
        EXPECT_TRUE(showing.load());
        EXPECT_FALSE(W::WindowSystem::Instance().IsWindow(skin)) << "the close returned with the window gone";
        EXPECT_EQ(m_gui->GetNativeHandle(), 0U);
        if (round % 3 == 2)
        {
            // The host's window goes right after the close.
            XDestroyWindow(m_client, m_foreign);
            m_foreign = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 400, 300, 300, 200, 0, 0, 0x3050A0);
            XMapWindow(m_client, m_foreign);
            XSync(m_client, False);
            ASSERT_TRUE(m_input.WaitViewable(m_foreign));
        }
        XSync(m_client, False);
        EXPECT_EQ(m_errors->Errors(), 0);
        // A size asked on the other thread retired this thread's dummy
        // window: it goes at this thread's turn.
        HalvaneTests::DispatchPendingMessages();
    }
}

INSTANTIATE_TEST_SUITE_P(VST2, VST2EditorInAForeignHost,
                         ::testing::Values(PlayerFormat{"VST2", [] { return std::unique_ptr<CHostedPlayer>(new CVST2Host); }}),
                         FormatName);

} // namespace
} // namespace PlayerEditorsTest
