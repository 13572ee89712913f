/*
 * Drives a plug-in's skin GUI through a native window: the fixture attaches the GUI to a frame
 * window, and the tests press, drag, undo and read the picture back. A level of 0 draws the knob
 * red and 1 draws it green, so one pixel at its centre tells which frame is shown. Painting and
 * reloading need dispatched messages, so results are polled with PumpUntil or read after a
 * dispatch. The last test carries the state into a second instance with its own window.
 */
#include "PluginSkinScene.h"

#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "FakePluginFolders.h"
#include "Support/CapturedPictureFixture.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <gtest/gtest.h>

namespace SkinGUITest
{
namespace
{

namespace W = Platform::Windowing;

struct PluginSkinGUI : ::testing::Test, CPluginSkinScene
{
    void SetUp() override
    {
        Start();
        window.Create(W::WindowHandle());
        window.SetSize(Orvex::Core::C2DSize(100, 100));
        window.Show(true);
        // Attaching takes the native handle, so the window has to be created first. The dispatch
        // that follows handles the messages this leaves behind before a test looks at the skin.
        ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(window.GetNativeHandle().Value())));
        HalvaneTests::DispatchPendingMessages();
    }
    // Closes the GUI while the window member it is attached to still exists, then handles what
    // closing left in the queue.
    void TearDown() override
    {
        gui->Close();
        HalvaneTests::DispatchPendingMessages();
    }
    std::uint32_t KnobPixel()
    {
        HalvaneTests::DispatchPendingMessages();
        W::CapturedImage image;
        // A failed capture or one narrower than the knob gives 0, so a polling caller goes on
        // trying.
        if (!W::WindowSystem::Instance().CaptureWindow(window.GetNativeHandle(), image) || image.width < kKnob)
            return 0;
        return image.At(kKnob / 2, kKnob / 2);
    }
    Orvex::DataModel::ICaptureParam* Level()
    {
        return Find<Orvex::DataModel::ICaptureParam>("level");
    }
    template <typename T>
    T* Find(const char* id)
    {
        auto* object = GUI().GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        // Null for an unknown id and for an object without interface T. The cast holds only
        // because the GUID asked for is that of T itself.
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    const char* PresetName()
    {
        auto* name = Find<Orvex::DataModel::IConstCaptureString>("current_preset.name");
        return name != nullptr ? name->GetValue() : "(none)";
    }
    void Drag(int dy)
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        W::Point point{kKnob / 2, kKnob / 2};
        system.ClientToScreen(GUI().GetSkinWidget().GetNativeHandle(), point);
        system.InputPointerMove(point, m_time);
        HalvaneTests::DispatchPendingMessages();
        system.InputPointerButton(point, W::PointerButton::Left, true, m_time += 10);
        HalvaneTests::DispatchPendingMessages();
        for (int step = 1; step <= 4; ++step)
        {
            // Multiplying before dividing makes the last step land exactly on dy: -200 gives -50,
            // -100, -150 and -200. The time grows with each event, and the 1000 added after the
            // release keeps a later press well apart from this one.
            system.InputPointerMove({point.x, point.y + dy * step / 4}, m_time += 10);
            HalvaneTests::DispatchPendingMessages();
        }
        system.InputPointerButton({point.x, point.y + dy}, W::PointerButton::Left, false, m_time += 10);
        m_time += 1000;
        HalvaneTests::DispatchPendingMessages();
    }

    Orvex::GUI::CFrameWindow window;
    std::uint32_t m_time = 1000;
};

TEST_F(PluginSkinGUI, TheDefaultSkinShowsTheKnobAtItsValuesFrame)
{
    EXPECT_TRUE(GUI().UsesGlobalSkin());
    EXPECT_EQ(std::string(GUI().GetSkinWidget().GetLoadedPath()), data + "/Skins/default.xml");
    ASSERT_NE(Level(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return KnobPixel() == kRed; })) << std::hex << KnobPixel();
    Level()->SetValue(1.0);
    EXPECT_TRUE(PumpUntil([&] { return KnobPixel() == kGreen; })) << std::hex << KnobPixel();
}

TEST_F(PluginSkinGUI, APresetFromTheMenuReachesTheNextBlockAndAKnobDragIsOneUndoStep)
{
    Orvex::GUI::CPopupMenu menu;
    GUI().FillPresetsMenu(menu);
    ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "B")) << DescribeMenu(menu);
    EXPECT_EQ(BlockParam(), 7.0);
    EXPECT_TRUE(PumpUntil([&] { return std::string(PresetName()) == "B"; })) << PresetName();
    EXPECT_FALSE(GUI().IsChangedSincePresetLoaded());

    ASSERT_TRUE(PumpUntil([&] { return KnobPixel() == kRed; }));
    // Counted after the preset has arrived, so the difference below is the drag's alone: its four
    // moves between press and release must add one step, not four.
    const std::int32_t steps = driver->internals->GetUndoHistory().GetCount();
    Drag(-200);
    ASSERT_TRUE(PumpUntil([&] { return KnobPixel() == kGreen; })) << std::hex << KnobPixel();
    EXPECT_TRUE(PumpUntil([&] { return GUI().IsChangedSincePresetLoaded(); }));
    EXPECT_EQ(driver->internals->GetUndoHistory().GetCount(), steps + 1);
    EXPECT_TRUE(driver->internals->GetUndoHistory().CanUndo());
    ASSERT_NE(GUI().GetUndoAction(), nullptr);
    GUI().GetUndoAction()->Execute();
    EXPECT_TRUE(PumpUntil([&] { return KnobPixel() == kRed; })) << std::hex << KnobPixel();
    EXPECT_TRUE(PumpUntil([&] { return Level() != nullptr && Level()->GetValue() == 0.0; }));
}

TEST_F(PluginSkinGUI, TheSkinAtPresetBIsTheReferencePicture)
{
    Orvex::GUI::CPopupMenu menu;
    GUI().FillPresetsMenu(menu);
    ASSERT_TRUE(RunMenuItem(menu.GetNativeHandle(), "B"));
    ASSERT_TRUE(PumpUntil([&] { return std::string(PresetName()) == "B" && KnobPixel() == kRed; }));
    Orvex::Core::C2DSize size;
    GUI().GetSize(size);
    W::CapturedImage image;
    ASSERT_TRUE(W::WindowSystem::Instance().CaptureWindow(window.GetNativeHandle(), image));
    // The capture covers the window, which is larger than the skin, so it is cut to the size the
    // GUI reports before comparing.
    const W::CapturedImage skin = Crop(image, size.width, size.height);
    EXPECT_EQ(skin.width, kKnob);
    // When regenerating, the picture is written first and the comparison below reads back what was
    // just written.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(skin, PluginSkinReference()));
    }
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(skin, PluginSkinReference()), 0);
}

TEST_F(PluginSkinGUI, TheStateCarriesSkinZoomFlagAndPersistentValueToAnotherInstance)
{
    const std::string own = WriteAt(data + "/Skins/own.xml",
                                    "<SKIN><IMAGE_PARAM_KNOB param_id=\"level\" image=\"knob.png\" images_count=\"2\"/></SKIN>");
    GUI().SetPresetSkinPath(own.c_str());
    GUI().SetZoomPercent(150.0);
    // Zoom 150 percent becomes scale 1.5. Level() is fetched only after this reload, so the value
    // is written to the model that is then serialized.
    ASSERT_TRUE(PumpUntil([&] { return GUI().GetSkinWidget().GetLoadedScale() == 1.5; }));
    ASSERT_NE(Level(), nullptr);
    Level()->SetValue(1.0);
    ASSERT_TRUE(PumpUntil([&] { return KnobPixel() == kGreen; }));
    Orvex::Serialization::CMemDataObject state;
    ASSERT_TRUE(driver->internals->SerializeTo(state));

    CPluginSkinScene second;
    second.Start();
    ASSERT_TRUE(second.driver->internals->DeSerializeFrom(state));
    Orvex::Audio::Plugin::CAudioPluginSkinGUI& other = second.GUI();
    EXPECT_FALSE(other.UsesGlobalSkin());
    // The path is expected under the second instance's data folder, and path, zoom and changed
    // flag must be there before this GUI has a window.
    EXPECT_STREQ(other.GetSkinPath(), (second.data + "/Skins/own.xml").c_str());
    EXPECT_EQ(other.GetZoom(), 1.5);
    EXPECT_TRUE(other.IsChangedSincePresetLoaded());
    Orvex::GUI::CFrameWindow otherWindow;
    otherWindow.Create(W::WindowHandle());
    ASSERT_TRUE(other.AttachToParent(static_cast<std::uintptr_t>(otherWindow.GetNativeHandle().Value())));
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(other.GetSkinWidget().GetLoadedScale(), 1.5);
    auto* object = other.GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject("level");
    ASSERT_NE(object, nullptr);
    auto* level = static_cast<Orvex::DataModel::ICaptureParam*>(
        object->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    EXPECT_TRUE(PumpUntil([&] { return level != nullptr && level->GetValue() == 1.0; }));
    // otherWindow is declared after second and so destroyed before it; closing here ends the GUI
    // while its parent still exists.
    other.Close();
}

} // namespace
} // namespace SkinGUITest
