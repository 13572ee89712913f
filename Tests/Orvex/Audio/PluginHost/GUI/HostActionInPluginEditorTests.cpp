// The host action in a plug-in's own editor: a skin of the plug-in skin GUI
// naming it, over an instance whose data folder holds no global model.
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinScene.h"

#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include "Support/HostActionSkin.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace HostActionInPluginEditorTests
{
namespace
{

namespace W = Platform::Windowing;

struct HostActionInPluginEditor : ::testing::Test, SkinGUITest::CPluginSkinScene
{
    // The instance (one input custom property) with its GUI, shown in a
    // window, its default skin the given text.
    void Open(const std::string& skin)
    {
        std::ofstream(data + "/Skins/default.xml") << skin;
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        gui.reset(Orvex::Audio::Plugin::CreateSkinGUI());
        OrvexTest::Audio::COfflinePluginDriver::Options options;
        options.shape.customProperties = 1;
        options.gui = gui.get();
        driver = std::make_unique<OrvexTest::Audio::COfflinePluginDriver>(*settings, options);
        driver->Setup();
        driver->Block(64);
        window.Create(W::WindowHandle());
        window.SetSize(Orvex::Core::C2DSize(100, 100));
        window.Show(true);
        ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(window.GetNativeHandle().Value())));
        HalvaneTests::DispatchPendingMessages();
    }
    void TearDown() override { CloseAndDrain(); }
    Orvex::Runtime::IDynamicObject* ModelObject(const char* id)
    {
        return GUI().GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
    }

    Orvex::GUI::CFrameWindow window;
};

// The action and the impulse capture under it look "global" up: without a
// global model the skin GUI offers an empty one, and the skin loads as it
// stands instead of failing over to its fallbacks.
TEST_F(HostActionInPluginEditor, LoadsWithoutAGlobalModel)
{
    for (const char* type : {"load_plugin_action", "PluginHost::ShowPluginMenu"})
    {
        SCOPED_TRACE(type);
        Open(std::string("<SKIN><ACTION id=\"host\" type=\"") + type +
             "\" plugin_property_id=\"dsp.input_property0\"/>"
             "<INVISIBLE_ACTION_BUTTON action_id=\"host\" width=\"20\" height=\"12\"/></SKIN>");
        Orvex::Audio::Plugin::CAudioPluginSkinGUI& editor = GUI();
        EXPECT_TRUE(editor.GetSkinWidget().IsLoaded());
        EXPECT_STREQ(editor.GetSkinWidget().GetLoadedPath(), (data + "/Skins/default.xml").c_str());
        Orvex::Runtime::IDynamicObject* global = ModelObject("global");
        ASSERT_NE(global, nullptr);
        auto* factory = static_cast<Orvex::Runtime::INamedObjectsFactory*>(
            global->GetObject(Orvex::Runtime::GUIDs::Interface::INamedObjectsFactory));
        ASSERT_NE(factory, nullptr);
        EXPECT_EQ(factory->CreateObject("anything", Orvex::Runtime::GUIDs::Interface::INamedObjectsFactory, nullptr),
                  nullptr);
        CloseAndDrain();
        driver.reset();
        gui.reset();
    }
}

// The skin the players' tests show: the host action and the six small
// actions over a property of the skin's own, all made and connected.
TEST_F(HostActionInPluginEditor, TheHostActionsOverASkinsOwnPropertyLoad)
{
    Open(HalvaneTests::HostActionSkin());
    Orvex::Audio::Plugin::CAudioPluginSkinGUI& editor = GUI();
    EXPECT_TRUE(editor.GetSkinWidget().IsLoaded());
    EXPECT_STREQ(editor.GetSkinWidget().GetLoadedPath(), (data + "/Skins/default.xml").c_str());
    Orvex::Core::C2DSize size;
    editor.GetSize(size);
    EXPECT_EQ(size, Orvex::Core::C2DSize(HalvaneTests::kHostActionSkinWidth, HalvaneTests::kHostActionSkinHeight));
    for (const char* id : {"host", "fx_menu", "fx_load_preset", "fx_names", "fx_to_text", "fx_from_text", "fx_learn",
                           "fx_assign"})
        EXPECT_NE(ModelObject(id), nullptr) << id;
}

} // namespace
} // namespace HostActionInPluginEditorTests
