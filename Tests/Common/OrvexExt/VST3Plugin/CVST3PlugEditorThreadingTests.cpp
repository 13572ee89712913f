// The view's life on the host's UI thread while the audio thread runs
// blocks: views attach, resize and go, skin edits reach the host as
// automation on that thread. Then a thread renames a parameter while the
// timer thread takes the restart flag: the host's titles follow the last
// name. (Names are read on the UI thread only after the renames: a
// description has no lock of its own.) For the ThreadSanitizer build.
#include "Common/OrvexExt/VST3Plugin/VST3ViewFixture.h"
#include "Orvex/Audio/Plugin/IPluginGUIConnections.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace
{

using namespace OrvexTest::VST3Plugin;

TEST_F(VST3ViewTest, ViewsComeAndGoWhileBlocksRunAndDescriptionsChange)
{
    MakePlugWithGUI();
    Controller().setComponentHandler(&Handler());
    Activate(64);
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        CHostBlock host(64);
        while (!stop.load())
        {
            host.FillSine(64);
            plug->process(host.Block(64));
        }
    });
    for (int round = 0; round < 20; ++round)
    {
        Steinberg::IPlugView* view = CreateView();
        ASSERT_NE(view, nullptr);
        view->setFrame(&Frame());
        Steinberg::ViewRect rect{};
        ASSERT_EQ(view->getSize(&rect), Steinberg::kResultOk);
        ASSERT_EQ(view->attached(HostParent(), Steinberg::kPlatformTypeX11EmbedWindowID), Steinberg::kResultOk);
        gui->GetSkinWidget().SetSize(Orvex::Core::C2DSize(kWidth + 1 + round, kHeight + 1 + round));
        // A skin edit: the host hears of it as automation on this thread.
        Orvex::DataModel::ICaptureParam* param = gui->GetConnections().GetInputParams()->GetAt(1);
        ASSERT_NE(param, nullptr);
        param->BeginCapture();
        param->SetValue(round % 2 == 0 ? 0.25 : 0.75);
        param->EndCapture();
        Frame().timers.at(0).first->onTimer();
        ASSERT_EQ(view->removed(), Steinberg::kResultOk);
        view->release();
    }
    std::atomic<bool> renaming{true};
    std::thread renamer([&] {
        for (int turn = 0; turn < 200; ++turn)
            filter->Params().GetStorage()[0].SetName(turn % 2 == 0 ? "Drive" : "Tone");
        renaming = false;
    });
    std::thread timer([&] {
        while (renaming.load())
            plug->CheckRestarts();
        plug->CheckRestarts();
    });
    renamer.join();
    timer.join();
    stop = true;
    audio.join();
    plug->RunMainThreadWork();
    int edits = 0;
    bool titlesRestarted = false;
    for (const CRecordingHandler::Call& call : Handler().Calls())
    {
        edits += call.name == "perform" ? 1 : 0;
        titlesRestarted = titlesRestarted || (call.name == "restart" && call.value == Vst::kParamTitlesChanged);
        EXPECT_EQ(call.thread, std::this_thread::get_id()) << call.name << " off the UI thread";
    }
    EXPECT_GE(edits, 20);
    EXPECT_TRUE(titlesRestarted);
    Vst::ParameterInfo info{};
    Controller().getParameterInfo(1, info);
    EXPECT_EQ(Text128(info.title), "Tone") << "the last name";
    EXPECT_EQ(Frame().resizes.size(), 20U);
}

} // namespace
