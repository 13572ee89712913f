/*
 * Attaches the editor to a window that belongs to a second X connection and judges it from that
 * side: by the window tree, the pixels on the screen and the X errors collected there. The fixture
 * builds the host's windows, and the derived fixture adds a chosen skin and stretches the editor's
 * window beyond it. Waiting with PumpMessagesUntil lets the editor handle its messages, while a
 * plain WaitUntil does not, and the cover test depends on that difference.
 */
#include "../PluginSkinScene.h"

#include "Platform/Windowing/X11/X11Backend.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/TestSync.h"
#include "Support/TickWindow.h"
#include "Support/X11HostErrors.h"
#include "Support/X11RootCapture.h"
#include "Support/X11TestDisplay.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <thread>

// The plug-in's editor attached to a window of another X client, as a host
// hands it: a plain Xlib window of a connection of the test's own, a child at
// an offset inside that client's top-level window.
namespace SkinGUITest
{
namespace
{

namespace W = Platform::Windowing;

// Also serves as a marker: where a capture shows this colour, the host's own window is seen and
// not the editor.
constexpr unsigned long kHostBackground = 0x3050A0;
constexpr int kHostWidth = 120;
constexpr int kHostHeight = 90;


// Holds the host's side in m_client, m_hostTop and m_host and takes the editor's side from
// CPluginSkinScene. SetUp does not call Start, so a test can still change the skin files before
// the editor is made.
class PluginSkinGUIInForeignWindow : public ::testing::Test, public CPluginSkinScene
{
protected:
    void SetUp() override
    {
        ASSERT_NE(dynamic_cast<W::X11::X11Backend*>(m_system.Backend()), nullptr)
            << "the GUI library did not choose X11 with a display";
        m_client = XOpenDisplay(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_NE(m_client, nullptr);
        // Made before the first window, so that errors from building the host's windows are
        // counted too.
        m_errors = std::make_unique<HalvaneTests::CX11HostErrors>(m_client);
        // The top window is 120 + 60 = 180 by 90 + 40 = 130. The host at 25, 18 ends at 145, 108
        // and so lies wholly inside it.
        m_hostTop = XCreateSimpleWindow(m_client, DefaultRootWindow(m_client), 150, 60, kHostWidth + 60,
                                        kHostHeight + 40, 0, 0, 0);
        m_host = XCreateSimpleWindow(m_client, m_hostTop, 25, 18, kHostWidth, kHostHeight, 0, 0, kHostBackground);
        // A mapped child is not viewable until its parent is mapped too, so both windows appear
        // together with the next call.
        XMapWindow(m_client, m_host);
        XMapWindow(m_client, m_hostTop);
        // Xlib buffers requests. The editor uses another connection and could otherwise be given a
        // window that the server does not know yet.
        XSync(m_client, False);
        ASSERT_TRUE(m_input.WaitViewable(m_host));
        m_ticks.Start(std::chrono::milliseconds(10));
    }
    void TearDown() override
    {
        // The editor goes first, because destroying the host's top window destroys every window
        // inside it as well.
        CloseAndDrain();
        // GoogleTest calls TearDown even when an assertion ended SetUp early, and m_client may
        // then still be null.
        if (m_client != nullptr)
        {
            XDestroyWindow(m_client, m_hostTop);
            XSync(m_client, False);
            m_errors.reset();
            XCloseDisplay(m_client);
        }
    }

    // The X windows between the window and the root, nearest first.
    std::vector<::Window> Ancestors(::Window xid)
    {
        std::vector<::Window> chain;
        // Climbs one parent at a time and ends at the root, which is the last entry. For an editor
        // in a frame in the host, the chain is frame, host, top window, root.
        while (xid != 0 && xid != DefaultRootWindow(m_client))
        {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            // A failed query ends the climb, and the caller gets the part found so far.
            if (!XQueryTree(m_client, xid, &root, &parent, &children, &count))
                break;
            XFree(children);
            chain.push_back(parent);
            xid = parent;
        }
        return chain;
    }
    unsigned HostChildren()
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // The largest unsigned value stands for a failed query, so it cannot pass for 0, which
        // means that the editor has left.
        if (!XQueryTree(m_client, m_host, &root, &parent, &children, &count))
            return ~0u;
        XFree(children);
        return count;
    }
    W::Rect ScreenRect(::Window xid, int width, int height)
    {
        return HalvaneTests::ScreenRectOf(m_client, xid, width, height);
    }

    HalvaneTests::CWatchdog m_watchdog;
    HalvaneTests::CXTestInput m_input;
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    ::Display* m_client = nullptr;
    // Held by pointer because it can be made only when m_client is open, and TearDown ends it
    // before closing that connection.
    std::unique_ptr<HalvaneTests::CX11HostErrors> m_errors;
    ::Window m_hostTop = 0;
    ::Window m_host = 0;
    HalvaneTests::CTickWindow m_ticks;
};

// Three stages: attached, the editor must lie below m_host in the window tree; with preset B, its
// picture must match the reference; closed, it must leave the host empty and unchanged.
TEST_F(PluginSkinGUIInForeignWindow, ShowsTheHeadlessPictureInsideAndLeavesTheHostWindowAsItWas)
{
    Start();
    ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(m_host)));
    ASSERT_TRUE(GUI().GetSkinWidget().HasNativeHandle());
    const auto editor = static_cast<::Window>(gui->GetNativeHandle());
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(m_input.WaitViewable(editor));
    const std::vector<::Window> ancestors = Ancestors(editor);
    // The editor's window need not be a direct child of the host, so the whole chain is searched.
    EXPECT_NE(std::find(ancestors.begin(), ancestors.end(), m_host), ancestors.end()) << "not inside the host";

    ASSERT_TRUE(GUI().LoadPresetFile((data + "/Presets/B.preset").c_str(), nullptr));
    // The name may follow the load only after further messages, so it is waited for instead of
    // read once.
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return std::string(GUI().GetCurrentPresetName()) == "B"; }));
    EXPECT_EQ(BlockParam(), 7.0);

    const std::string reference = PluginSkinReference();
    Orvex::Core::C2DSize size;
    GUI().GetSize(size);
    int captured = -1;
    int shown = -1;
    const bool same = HalvaneTests::PumpMessagesUntil([&] {
        W::CapturedImage capture;
        // The screen shows the editor where the window layer has it.
        W::Point origin{0, 0};
        if (!m_system.CaptureWindow(GUI().GetSkinWidget().GetNativeHandle(), capture) ||
            !m_system.ClientToScreen(GUI().GetSkinWidget().GetNativeHandle(), origin))
            return false;
        // The capture is cut to the size the GUI reports, so that it covers the same area as the
        // picture read from the screen.
        captured = HalvaneTests::LargestChannelDifference(Crop(capture, size.width, size.height), reference);
        const W::Rect onScreen{origin.x, origin.y, origin.x + size.width, origin.y + size.height};
        shown = HalvaneTests::LargestChannelDifference(
            HalvaneTests::AsCapture(HalvaneTests::CaptureRoot(m_client, onScreen)), reference);
        // Both values must be 0 or 1 in the same attempt; the starting -1 means that nothing has
        // been compared yet.
        return captured >= 0 && captured <= 1 && shown >= 0 && shown <= 1;
    });
    EXPECT_TRUE(same) << "largest channel difference " << captured << " captured, " << shown << " on the screen";

    gui->Close();
    XSync(m_client, False);
    EXPECT_FALSE(GUI().GetSkinWidget().HasNativeHandle());
    // The editor's windows are removed over another connection, so the host may see them go a
    // little later.
    EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return HostChildren() == 0; }));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(m_client, m_host, &attributes)) << "the host's window is gone";
    // IsViewable also requires every ancestor to be mapped, so this covers the host's top window
    // too.
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, kHostWidth);
    EXPECT_EQ(attributes.height, kHostHeight);
    // Nothing of the editor is left on the host's picture.
    const HalvaneTests::CRootPicture after =
        HalvaneTests::CaptureRoot(m_client, ScreenRect(m_host, kHostWidth, kHostHeight));
    ASSERT_FALSE(after.pixels.empty());
    // The host has 120 * 90 = 10800 pixels. Each one that was read must have the background
    // colour, so a single leftover pixel fails the test.
    EXPECT_EQ(std::count(after.pixels.begin(), after.pixels.end(), kHostBackground),
              static_cast<std::ptrdiff_t>(after.pixels.size()));
    // X errors arrive after the request that caused them; the round trip brings in those still on
    // their way before they are counted.
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

// A host that makes the editor's window wider than its skin (as Ardour
// does to fit its own window): the strip beside the skin shows the skin's
// background colour, or the window layer's face colour beside a skin that
// fills itself with none, on the screen, and not what nobody painted.
struct WidenedStripCase
{
    // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // The SKIN element's background attribute.
    std::string backgroundAttribute;
    // The colour expected on the strip as 0xRRGGBB, with the top byte zero because the comparison
    // masks that byte out.
    std::uint32_t shown;
};

// Runs its tests once for each WidenedStripCase. ShowWidened must come first: it fills m_skinSize,
// from which Whole and StripOthers work out their areas.
class PluginSkinGUIWidenedByTheHost : public PluginSkinGUIInForeignWindow,
                                      public ::testing::WithParamInterface<WidenedStripCase>
{
protected:
    // Shows the editor in the host, waits for its skin on the screen, then
    // widens our window in the host to the host's width: that window.
    ::Window ShowWidened()
    {
        // Written before Start so that the editor loads this skin. The stream is a temporary, so
        // the file is complete and closed at the end of the statement.
        std::ofstream(data + "/Skins/default.xml")
            << "<SKIN " << GetParam().backgroundAttribute
            << "><IMAGE_PARAM_KNOB param_id=\"level\" image=\"knob.png\" images_count=\"2\"/></SKIN>";
        Start();
        // GoogleTest's ASSERT macros need a function that returns void, so a failure is returned
        // as 0 and the caller asserts on it.
        if (!gui->AttachToParent(static_cast<std::uintptr_t>(m_host)))
            return 0;
        const auto editor = static_cast<::Window>(gui->GetNativeHandle());
        if (editor == 0 || !m_input.WaitViewable(editor))
            return 0;
        GUI().GetSize(m_skinSize);
        EXPECT_GT(m_skinSize.width, 0);
        // In a host 120 wide the skin must be narrower than 100, which leaves a strip of more than
        // 20 pixels.
        EXPECT_LT(m_skinSize.width, kHostWidth - 20) << "no room for a strip in the host's window";
        // Our window that the host holds: the editor's ancestor right under it.
        const std::vector<::Window> ancestors = Ancestors(editor);
        const auto host = std::find(ancestors.begin(), ancestors.end(), m_host);
        if (host == ancestors.end())
            return 0;
        // The chain runs outwards, so the entry before m_host is the window right under it. With
        // frame, host, top, root that is the frame; when the host comes first, the editor itself
        // is the host's child.
        const ::Window embedded = host == ancestors.begin() ? editor : *(host - 1);
        // The skin has to cover the host's background before the window is widened; otherwise a
        // slow first drawing could be taken for a fault of the widening.
        EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] {
            const HalvaneTests::CRootPicture skin =
                HalvaneTests::CaptureRoot(m_client, ScreenRect(embedded, m_skinSize.width, m_skinSize.height));
            return !skin.pixels.empty() &&
                   std::count(skin.pixels.begin(), skin.pixels.end(), kHostBackground) == 0;
        })) << "the skin does not show";
        // Sent over the host's connection, so the editor learns of its new width from the server
        // and not from a call.
        XResizeWindow(m_client, embedded, kHostWidth, static_cast<unsigned>(m_skinSize.height));
        XSync(m_client, False);
        return embedded;
    }

    W::Rect Whole(::Window embedded) { return ScreenRect(embedded, kHostWidth, m_skinSize.height); }

    // The strip's pixels on the screen that are not the expected colour
    // (-1 when the server gave no picture), and one of them.
    std::ptrdiff_t StripOthers(::Window embedded, std::uint32_t& sample)
    {
        const W::Rect whole = Whole(embedded);
        // From the skin's right edge to the window's. A window at 175 and a skin 64 wide give 175
        // + 64 = 239 to 175 + 120 = 295, a strip of 56 pixels.
        const W::Rect strip{whole.left + m_skinSize.width, whole.top, whole.right, whole.bottom};
        const HalvaneTests::CRootPicture shown = HalvaneTests::CaptureRoot(m_client, strip);
        if (shown.pixels.empty())
            return -1;
        const std::uint32_t expected = GetParam().shown;
        // The top byte is not part of the colour and is masked out, so it cannot make equal
        // colours differ.
        const auto other = [expected](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != expected; };
        const auto first = std::find_if(shown.pixels.begin(), shown.pixels.end(), other);
        sample = first == shown.pixels.end() ? expected : (*first & 0xFFFFFF);
        return std::count_if(shown.pixels.begin(), shown.pixels.end(), other);
    }

    Orvex::Core::C2DSize m_skinSize;
};

TEST_P(PluginSkinGUIWidenedByTheHost, PaintsTheStripBesideTheSkin)
{
    const ::Window embedded = ShowWidened();
    ASSERT_NE(embedded, 0u) << "the editor does not show inside the host";
    std::ptrdiff_t others = -1;
    std::uint32_t sample = 0;
    // The assignment keeps the last count for the failure message. A missing picture gives -1,
    // which is not 0, so the wait goes on.
    const bool painted = HalvaneTests::PumpMessagesUntil([&] { return (others = StripOthers(embedded, sample)) == 0; });
    EXPECT_TRUE(painted) << others << " pixels of the strip are not the background, one of them 0x" << std::hex
                         << sample;
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

// Covered by another client's window and uncovered while the host makes no
// call into the editor (no message of ours runs): the whole window, skin and
// strip, shows again what it showed before, with nothing of the cover and
// nothing unpainted left.
TEST_P(PluginSkinGUIWidenedByTheHost, ComesBackWholeWhenACoverGoesWithoutACallFromTheHost)
{
    const ::Window embedded = ShowWidened();
    ASSERT_NE(embedded, 0u) << "the editor does not show inside the host";
    std::uint32_t sample = 0;
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return StripOthers(embedded, sample) == 0; }))
        << "the strip is not painted, one pixel 0x" << std::hex << sample;
    // Whatever else was asked for is done before the picture is taken.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    // The condition looks only at the clock, so messages are handled for the full 200 ms and a
    // late repaint still gets into the picture taken next.
    HalvaneTests::PumpMessagesUntil([&] { return std::chrono::steady_clock::now() >= settled; });
    const W::Rect whole = Whole(embedded);
    const HalvaneTests::CRootPicture before = HalvaneTests::CaptureRoot(m_client, whole);
    ASSERT_FALSE(before.pixels.empty());

    constexpr std::uint32_t kCover = 0x00FFFF;
    XSetWindowAttributes attributes{};
    // Keeps a window manager from moving or framing the cover, which has to lie exactly where it
    // is placed.
    attributes.override_redirect = True;
    attributes.background_pixel = kCover;
    // Starts 10 pixels further left and up and is 20 larger each way, so it reaches 10 pixels past
    // the window on every side.
    const ::Window cover = XCreateWindow(m_client, DefaultRootWindow(m_client), whole.left - 10, whole.top - 10,
                                         static_cast<unsigned>(whole.Width() + 20),
                                         static_cast<unsigned>(whole.Height() + 20), 0, CopyFromParent, InputOutput,
                                         CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_client, cover);
    XSync(m_client, False);
    // The cover must be seen on every pixel first; otherwise the later comparison could succeed
    // without anything having been covered.
    ASSERT_TRUE(HalvaneTests::WaitUntil([&] {
        const HalvaneTests::CRootPicture covered = HalvaneTests::CaptureRoot(m_client, whole);
        return !covered.pixels.empty() &&
               std::count(covered.pixels.begin(), covered.pixels.end(), kCover) ==
                   static_cast<std::ptrdiff_t>(covered.pixels.size());
    })) << "the cover does not show";
    XDestroyWindow(m_client, cover);
    XSync(m_client, False);

    std::ptrdiff_t differing = -1;
    std::ptrdiff_t coverLeft = -1;
    // Waits without handling messages, so a repaint that needed the editor's message loop would
    // not come and the wait would fail.
    const bool back = HalvaneTests::WaitUntil([&] {
        const HalvaneTests::CRootPicture after = HalvaneTests::CaptureRoot(m_client, whole);
        // An empty or cut picture is tried again; equal sizes also keep the index below within
        // both pictures.
        if (after.pixels.size() != before.pixels.size())
            return false;
        coverLeft = std::count(after.pixels.begin(), after.pixels.end(), kCover);
        differing = 0;
        for (std::size_t index = 0; index < after.pixels.size(); ++index)
            differing += after.pixels[index] != before.pixels[index] ? 1 : 0;
        return differing == 0;
    });
    EXPECT_TRUE(back) << differing << " pixels differ from the picture before the cover, " << coverLeft
                      << " of them the cover's";
    // The pictures above are compared only with each other; this checks the strip once more
    // against the expected colour itself.
    EXPECT_EQ(StripOthers(embedded, sample), 0) << "one pixel 0x" << std::hex << sample;
    XSync(m_client, False);
    EXPECT_EQ(m_errors->Errors(), 0);
}

// Two backgrounds: the skin's own, where #204060 in the attribute is 0x204060 on the screen, and a
// transparent skin beside which 0xF0F0F0 is expected. The function at the end turns each case's
// name into the last part of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, PluginSkinGUIWidenedByTheHost,
    ::testing::Values(WidenedStripCase{"TheSkinsColour", "background_color=\"#204060\"", 0x204060},
                      WidenedStripCase{"TheFaceColourBesideATransparentSkin", "transparent=\"true\"", 0xF0F0F0}),
    [](const ::testing::TestParamInfo<WidenedStripCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace SkinGUITest
