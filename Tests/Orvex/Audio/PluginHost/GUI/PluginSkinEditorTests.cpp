/*
 * Checks the editor that shows a hosted plug-in through a skin. Setting a plug-in fills a
 * connection record with the plug-in's own objects, the skin reads from that record, and
 * exchanging or removing the plug-in changes what the record points to. A skin path is given first
 * and the skin itself appears once a window opens the editor. The window and the plug-in doubles
 * belong to the fixture while the editors are locals of the tests, so an editor that was shown is
 * taken out of the window before the test ends.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"

#include "HostedPluginDouble.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"

#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/PluginHost/Plugin/IPluginEditor.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::PluginHost::CPluginSkinEditor;

// Counts the connections the skin GUI is given after construction.
class CCountingSkinEditor final : public CPluginSkinEditor
{
public:
    using CPluginSkinEditor::CPluginSkinEditor;
    // The connection passed decides which counter goes up, then the call goes on to the base class
    // so the editor behaves as usual. A call made while the base class is being constructed would
    // not reach this override.
    void SetConnections(const Orvex::Audio::Plugin::IPluginGUIConnections* connections) override
    {
        ++(connections != nullptr ? connects : disconnects);
        CPluginSkinEditor::SetConnections(connections);
    }
    int connects = 0;
    int disconnects = 0;
};

class PluginSkinEditorTest : public ::testing::Test
{
protected:
    PluginSkinEditorTest()
    {
        m_plugin.processor.parameters.Add("Gain", 0.25);
        m_plugin.processor.parameters.Add("Mix", 0.75);
    }

    // A skin of 90 by 60 loaded into the editor, shown in m_window; its path.
    std::string ShowSkin(CPluginSkinEditor& editor)
    {
        const std::string skin = (m_folder.Path() / "Generic.xml").string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the editor is told of it.
        std::ofstream(skin) << "<SKIN width=\"90\" height=\"60\"/>";
        EXPECT_TRUE(editor.LoadSkin(skin.c_str()));
        EXPECT_TRUE(m_window.SetEditor(editor.GetEditor(), &m_plugin, Platform::Windowing::WindowHandle()));
        return skin;
    }

    CHostedPluginDouble m_plugin{"Delay", 2, 2};
    CHostedPluginDouble m_other{"Reverb", 1, 2};
    Halvane::Testing::ScopedTempFolder m_folder;
    // Outlives the editors, which are locals of the tests; hence the SetEditor call with null
    // pointers at the end of those that show a skin.
    Orvex::Audio::PluginHost::CPluginEditorWindow m_window;
};

TEST_F(PluginSkinEditorTest, SamePluginTwiceConnectsOnceAndNullDisconnects)
{
    CCountingSkinEditor editor(nullptr);
    EXPECT_EQ(editor.GetPlugin(), nullptr);
    EXPECT_EQ(editor.GetConnections().GetProductInfo(), nullptr);

    editor.SetPlugin(&m_plugin);
    editor.SetPlugin(&m_plugin);
    EXPECT_EQ(editor.connects, 1);
    EXPECT_EQ(editor.GetPlugin(), &m_plugin);
    // Going straight from one plug-in to another is one more connect and no disconnect, as the
    // count of 1 after the later null shows.
    editor.SetPlugin(&m_other);
    EXPECT_EQ(editor.connects, 2);
    EXPECT_STREQ(editor.GetConnections().GetProductInfo()->GetName(), "Reverb");

    editor.SetPlugin(nullptr);
    EXPECT_EQ(editor.disconnects, 1);
    EXPECT_EQ(editor.GetPlugin(), nullptr);
    EXPECT_EQ(editor.GetConnections().GetProductInfo(), nullptr);
    EXPECT_EQ(editor.GetConnections().GetProcessInfo(), nullptr);
    EXPECT_EQ(editor.GetConnections().GetOutputParams(), nullptr);
    // Removing the plug-in a second time has no effect, just as setting the same one twice does
    // not.
    editor.SetPlugin(nullptr);
    EXPECT_EQ(editor.disconnects, 1);
}

TEST_F(PluginSkinEditorTest, RecordCarriesProductIOConfigurationsAndParametersAsOutputs)
{
    CPluginSkinEditor editor(&m_plugin);
    const Orvex::Audio::Plugin::CGUIConnections& record = editor.GetConnections();
    // Addresses are compared, here and below, because the record must refer to the plug-in's own
    // objects: the skin then sees their current values instead of a copy.
    EXPECT_EQ(record.GetProductInfo(), &m_plugin.GetProductInfo());
    EXPECT_STREQ(record.GetProductInfo()->GetVersion(), "1.2.3");
    ASSERT_EQ(record.GetProcessInfo(), &m_plugin.processor.GetIOConfigurations());
    EXPECT_EQ(record.GetProcessInfo()->GetIOConfigurations().GetCount(), 2);
    EXPECT_EQ(record.GetInputParams(), nullptr) << "a skin cannot write the hosted parameters";

    // The skin reads the parameters as outputs: shown, never written.
    Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>* params = record.GetOutputParams();
    ASSERT_EQ(params, &m_plugin.processor.GetParameters());
    ASSERT_EQ(params->GetCount(), 2);
    EXPECT_STREQ(params->GetAt(1)->GetInfo().GetName(), "Mix");
    EXPECT_DOUBLE_EQ(params->GetAt(1)->GetValue(), 0.75);
}

TEST_F(PluginSkinEditorTest, IsAHostedEditorOfferedAsAnEditor)
{
    CPluginSkinEditor editor(&m_plugin);
    EXPECT_TRUE(editor.IsHostedEditor());
    Orvex::Audio::Plugin::IPluginEditor* view = editor.GetEditor();
    ASSERT_NE(view, nullptr);
    // Asking again gives the same view, so a caller can compare or keep the pointer while the
    // editor exists.
    EXPECT_EQ(view, editor.GetEditor());
    Orvex::Core::C2DSize size;
    EXPECT_EQ(view->GetSize(), editor.GetSize(size));
    // The view passes on the editor's own event, so a listener connected through either one hears
    // the same size changes.
    EXPECT_EQ(&view->GetSizeChangedEvent(), &editor.GetSizeChangedEvent());
    EXPECT_FALSE(view->Open(0, 0, 0)) << "no parent, nothing opens";
}

TEST_F(PluginSkinEditorTest, SkinFileIsTheOneShownWhenTheEditorOpens)
{
    CPluginSkinEditor editor(&m_plugin);
    // The test creates no file at this path, yet LoadSkin succeeds: it takes note of the path, and
    // the result says nothing about whether the skin can be read.
    EXPECT_TRUE(editor.LoadSkin("/skins/generic/Generic.xml"));
    EXPECT_STREQ(editor.GetSkinPath(), "/skins/generic/Generic.xml");
    EXPECT_FALSE(editor.UsesGlobalSkin());
}

// The editor window shows the skin: the skin is loaded when the editor
// opens, and the window's client area takes the skin's size.
TEST_F(PluginSkinEditorTest, EditorWindowShowsTheSkinAtItsSize)
{
    CPluginSkinEditor editor(&m_plugin);
    const std::string skin = ShowSkin(editor);
    EXPECT_TRUE(editor.GetSkinWidget().HasNativeHandle());
    EXPECT_STREQ(editor.GetSkinPath(), skin.c_str());
    EXPECT_EQ(m_window.GetClientSize(), Orvex::Core::C2DSize(90, 60));
    EXPECT_STREQ(m_window.GetTitle(), "Delay");
    // Taking the editor out of the window destroys the skin's native window while the editor
    // object lives on.
    m_window.SetEditor(nullptr, nullptr, Platform::Windowing::WindowHandle());
    EXPECT_FALSE(editor.GetSkinWidget().HasNativeHandle());
}

// The skin shown reads the hosted plug-in's objects: a record without a
// plug-in model (as a hosted editor's) replaced by another leaves no skin
// over the old one's objects.
TEST_F(PluginSkinEditorTest, AnotherPluginUnloadsTheSkinOfTheOldOne)
{
    CPluginSkinEditor editor(&m_plugin);
    ShowSkin(editor);
    ASSERT_TRUE(editor.GetSkinWidget().IsLoaded());
    editor.SetPlugin(&m_other);
    EXPECT_FALSE(editor.GetSkinWidget().IsLoaded());
    m_window.SetEditor(nullptr, nullptr, Platform::Windowing::WindowHandle());
}

} // namespace
} // namespace OrvexTest
