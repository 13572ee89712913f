// The default skin as the gain player's editor on an X display: the X
// server shows what the editor paints, its Gain knob among it.
#include "../GainEditor.h"

#include "Platform/Windowing/X11/X11Backend.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace
{

namespace W = Platform::Windowing;

// Compares two captures of one area, the editor window's own content and the X root window, and
// repeats until they agree or ten seconds pass, since the server may show a paint later than the
// window holds it.
TEST(PlayerEditorSkinOnX11, TheServerShowsTheEditorWithItsGainKnob)
{
    HalvaneTests::CWatchdog watchdog;
    W::WindowSystem& system = W::WindowSystem::Instance();
    // The concrete backend is needed for more than the check: the root capture below uses its
    // display connection.
    auto* x11 = dynamic_cast<W::X11::X11Backend*>(system.Backend());
    ASSERT_NE(x11, nullptr) << "the GUI library did not choose X11 with a display";
    Halvane::Testing::ScopedTempFolder temp;
    PlayerEditorsTest::CGainEditor made(temp.Path() / "export", true);
    Halvane::Testing::CDefaultSkinEditor* editor = made.editor.get();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RunUntilTheScriptRuns());
    ASSERT_TRUE(editor->Open());
    EXPECT_STREQ(editor->GUI().GetSkinWidget().GetLoadedPath(), editor->skinPath.c_str());
    // Waits for the script's output to arrive before anything is compared, so the picture is that
    // of a running player.
    ASSERT_TRUE(editor->BlocksUntil([&] { return editor->Value("dsp.private_output1") == 1.0; }));
    const auto knobs = editor->Knobs();
    ASSERT_EQ(knobs.size(), 1U);
    EXPECT_EQ(knobs[0]->GetBinding().GetParam(), editor->Find<Orvex::DataModel::ICaptureParam>("dsp.input1"));

    // What the server shows over the editor: what the editor's window holds,
    // and not one colour.
    const W::WindowHandle skin = editor->GUI().GetSkinWidget().GetNativeHandle();
    Orvex::Core::C2DSize size;
    editor->GUI().GetSize(size);
    // The root capture wants screen coordinates, so the window's client corner is translated
    // first; the rectangle then runs from that corner to corner plus size.
    W::Point origin{0, 0};
    system.ClientToScreen(skin, origin);
    const W::Rect area{origin.x, origin.y, origin.x + size.width, origin.y + size.height};
    // Stays -1 while no comparison has taken place, which tells a failed or wrongly sized capture
    // from a real difference of 0 to 255 in the message below.
    int difference = -1;
    // Kept outside the lambda because the last capture is checked and saved after the wait.
    W::CapturedImage shown;
    const bool same = HalvaneTests::PumpMessagesUntil(
        [&] {
            editor->Block();
            W::CapturedImage own;
            if (!system.CaptureWindow(skin, own) || own.width != size.width || own.height != size.height)
                return false;
            shown = HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(x11->Connection().Display(), area));
            if (shown.width != own.width || shown.height != own.height)
                return false;
            // Restarted on each pass, so the value reported is that of the latest comparison and
            // not the worst of them all.
            difference = 0;
            // Equal sizes make the index mean the same pixel in both. The three low bytes are
            // compared one by one and the top byte is ignored: 0x102030 against 0x112030 gives a
            // difference of 1, which still passes.
            for (std::size_t i = 0; i < own.pixels.size(); ++i)
                for (const int bits : {0, 8, 16})
                    difference = std::max(difference, std::abs(static_cast<int>((own.pixels[i] >> bits) & 0xFF) -
                                                               static_cast<int>((shown.pixels[i] >> bits) & 0xFF)));
            return difference <= 1;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(same) << "largest channel difference " << difference;
    // Must come before the next check, which reads the first pixel. That check rejects a picture
    // of one colour, since two blank captures would agree as well.
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_NE(std::count(shown.pixels.begin(), shown.pixels.end(), shown.pixels.front()),
              static_cast<std::ptrdiff_t>(shown.pixels.size()));
    EXPECT_TRUE(HalvaneTests::WritePicture(shown, std::string(HALVANE_TEST_BUILD_DIR) + "/player-skin-x11.png"));
}

} // namespace
