/*
 * Opens the whole settings dialog on a test window system and checks its tabs, its result, its
 * stored state and its panes. Make builds the two sides and a dialog in preset or global mode, and
 * Open also creates and shows it. Pages are named by fixed numbers while tabs are counted by
 * position, so the two differ once a page is absent. The dialog works on the fixture's values and
 * sides, which is why it is reset before they are replaced. A reference from an earlier Make or
 * Open is dead after the next one.
 */
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginSettingsDialog.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"

#include "MIDISettingsTestSupport.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/ScopedTempFolder.h"

#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace PluginSettingsDialogTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::Plugin::CGeneralSettingsPane;
using Orvex::Audio::Plugin::CMIDICCMessage;
using Orvex::Audio::Plugin::CMIDICCSetting;
using Orvex::Audio::Plugin::CPluginSettingsDialog;
using Orvex::Audio::Plugin::IMIDICCSetting;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Page = CPluginSettingsDialog::EPage;

using CSide = MIDISettingsTest::CSettingsSide;

class PluginSettingsDialog : public OrvexTest::ControlWidgetTest
{
protected:
    void TearDown() override
    {
        m_dialog.reset();
        ControlWidgetTest::TearDown();
    }
    // Preset mode hands the use-global switches, global mode the rate.
    CPluginSettingsDialog& Make(int inputs, int outputs, bool preset, bool skins)
    {
        // Goes first, because the old dialog still refers to the sides that the next two lines
        // replace.
        m_dialog.reset();
        m_inputs = std::make_unique<CSide>(inputs, inputs);
        m_outputs = std::make_unique<CSide>(outputs, outputs);
        // A null pointer tells the dialog that a value is not offered in this mode. The send value
        // is handed over in both modes.
        m_dialog = std::make_unique<CPluginSettingsDialog>(
            m_message, m_skinPath, m_inputs->paramView, *m_inputs, m_outputs->paramView, *m_outputs, preset ? nullptr : &m_rate,
            preset ? &m_useGlobalSkin : nullptr, preset ? &m_useGlobalInput : nullptr,
            preset ? &m_useGlobalOutput : nullptr, &m_send);
        m_dialog->SetSkinSelectionEnabled(skins);
        return *m_dialog;
    }
    CPluginSettingsDialog& Open(int inputs, int outputs, bool preset, bool skins)
    {
        CPluginSettingsDialog& dialog = Make(inputs, outputs, preset, skins);
        Reopen(dialog);
        return dialog;
    }
    void Reopen(CPluginSettingsDialog& dialog)
    {
        // Hidden before Create and shown after it, so the same steps serve a new dialog and one
        // whose window was destroyed.
        dialog.Show(false);
        EXPECT_TRUE(dialog.Create(m_top));
        dialog.Show(true);
        Pump();
    }

    CMIDICCMessage m_message;
    Orvex::DataModel::CCaptureText m_skinPath;
    Orvex::Core::TValue<double> m_rate{30.0};
    Orvex::Core::TValue<bool> m_useGlobalSkin{false};
    Orvex::Core::TValue<bool> m_useGlobalInput{false};
    Orvex::Core::TValue<bool> m_useGlobalOutput{false};
    Orvex::Core::TValue<bool> m_send{false};
    std::unique_ptr<CSide> m_inputs;
    std::unique_ptr<CSide> m_outputs;
    // Declared last and so destroyed before the values and sides it was built on.
    std::unique_ptr<CPluginSettingsDialog> m_dialog;
};

TEST_F(PluginSettingsDialog, PagesSelectTheirOwnTabs)
{
    struct Case
    {
        const char* name;
        int inputs;
        bool preset;
        bool skins;
        std::vector<Page> pages;
        int page;
        int selected;
    };
    // Here preset mode without skins leaves out the general page, and zero inputs leave out the
    // input page. With both gone the output page, number 2, is tab 0. The two last cases ask for a
    // page that has no tab and stay on tab 0.
    const Case cases[] = {
        {"no general: page 1 is the first tab", 2, true, false, {Page::kInputPage, Page::kOutputPage}, 1, 0},
        {"no general: page 2 is the second tab", 2, true, false, {Page::kInputPage, Page::kOutputPage}, 2, 1},
        {"no inputs: page 2 is the second tab", 0, false, true, {Page::kGeneralPage, Page::kOutputPage}, 2, 1},
        {"no inputs nor general: page 2 is the first", 0, true, false, {Page::kOutputPage}, 2, 0},
        // The page's tab is absent: the selection stays.
        {"no inputs: page 1 selects nothing", 0, false, true, {Page::kGeneralPage, Page::kOutputPage}, 1, 0},
        {"a negative page selects nothing", 2, false, true, {Page::kGeneralPage, Page::kInputPage, Page::kOutputPage},
         -1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The output side has two parameters in every case, so its tab is present throughout.
        CPluginSettingsDialog& dialog = Open(c.inputs, 2, c.preset, c.skins);
        EXPECT_EQ(dialog.GetPresentPages(), c.pages);
        EXPECT_EQ(dialog.GetTabWidget().GetTabCount(), static_cast<int>(c.pages.size()));
        dialog.SelectPage(c.page);
        EXPECT_EQ(dialog.GetTabWidget().GetSelectedTab(), c.selected);
    }
}

TEST_F(PluginSettingsDialog, OnlyOkGivesTrue)
{
    struct Case
    {
        const char* name;
        bool ok;
    };
    // Three ways to close the dialog: either button, or the close message a window frame sends.
    // All of them destroy the window, but the result is true for OK alone.
    for (const Case& c : {Case{"ok", true}, Case{"cancel", false}, Case{"frame", false}})
    {
        SCOPED_TRACE(c.name);
        CPluginSettingsDialog& dialog = Open(1, 1, true, true);
        // Made a std::string so that the comparisons below look at the text and not at pointers.
        const std::string name = c.name;
        if (name == "ok")
            dialog.GetOkButton().Click();
        else if (name == "cancel")
            dialog.GetCancelButton().Click();
        else
            m_system.Send(dialog.GetNativeHandle(), W::WM_CLOSE, 0, 0);
        Pump();
        EXPECT_EQ(dialog.GetResult(), c.ok);
        EXPECT_FALSE(dialog.HasNativeHandle());
    }
}

TEST_F(PluginSettingsDialog, StoredTabReopensAndAnUnknownOneChangesNothing)
{
    // Outlives both dialogs, as the first writes the state and the second reads it.
    Orvex::Serialization::CMemDataObject memory;
    {
        CPluginSettingsDialog& dialog = Open(1, 1, false, true);
        dialog.SelectPage(2);
        ASSERT_TRUE(dialog.SerializeTo(memory));
        dialog.DestroyNative();
    }
    // Destroys the first dialog and builds a new one, so the tab can come only from the stored
    // data.
    CPluginSettingsDialog& reopened = Open(1, 1, false, true);
    ASSERT_TRUE(reopened.DeSerializeFrom(memory));
    EXPECT_EQ(reopened.GetTabWidget().GetSelectedTab(), 2);

    Orvex::Serialization::CMemDataObject beyond;
    beyond.WriteInt("v", 0);
    // The dialog has three tabs, 0 to 2, so a stored 7 points past the last.
    beyond.WriteInt("tab", 7);
    // Moves away from tab 2 first, so a selection that stays at 1 shows that reading changed
    // nothing.
    reopened.SelectPage(1);
    // An unknown tab still counts as a successful read, while the empty object below, without any
    // entries, does not.
    EXPECT_TRUE(reopened.DeSerializeFrom(beyond));
    EXPECT_EQ(reopened.GetTabWidget().GetSelectedTab(), 1);
    Orvex::Serialization::CMemDataObject empty;
    EXPECT_FALSE(reopened.DeSerializeFrom(empty));
}

TEST_F(PluginSettingsDialog, PagesBuildWhenFirstShown)
{
    CPluginSettingsDialog& dialog = Open(3, 3, true, true);
    // The general page is in front, so the input pane has no rows yet although its side has three
    // parameters.
    EXPECT_EQ(dialog.GetInputPane().GetParameterRowCount(), 0);
    dialog.SelectPage(Page::kInputPage);
    Pump();
    EXPECT_EQ(dialog.GetInputPane().GetParameterRowCount(), 3);
    // Showing the input page builds that page alone. The output pane already knows its direction
    // before it has any rows.
    EXPECT_EQ(dialog.GetOutputPane().GetParameterRowCount(), 0);
    EXPECT_TRUE(dialog.GetOutputPane().IsOutput());
}

TEST_F(PluginSettingsDialog, GeneralPaneRowsFollowTheMode)
{
    struct Case
    {
        bool preset;
        bool checkBox;
        bool rate;
    };
    // Preset mode shows the use-global check box and no refresh rate; global mode has it the other
    // way round.
    for (const Case& c : {Case{true, true, false}, Case{false, false, true}})
    {
        SCOPED_TRACE(c.preset ? "preset" : "global");
        CPluginSettingsDialog& dialog = Open(1, 1, c.preset, true);
        CGeneralSettingsPane& general = dialog.GetGeneralPane();
        EXPECT_EQ(general.HasUseGlobalSkin(), c.checkBox);
        EXPECT_EQ(general.HasRefreshRate(), c.rate);
        EXPECT_TRUE(general.GetSkinPathBox().HasNativeHandle());
        if (c.rate)
        {
            // The rate of 30.0 is shown without decimals. The box is read only in the mode that
            // has one.
            EXPECT_STREQ(general.GetRefreshRateBox()->GetText(), "30");
        }
    }
}

TEST_F(PluginSettingsDialog, UseGlobalSkinGreysThePathAlsoAfterReopening)
{
    CPluginSettingsDialog& dialog = Open(1, 1, true, true);
    // Stays valid through DestroyNative and Reopen, because those replace the window and not the
    // dialog object.
    CGeneralSettingsPane& general = dialog.GetGeneralPane();
    EXPECT_TRUE(general.GetSkinPathBox().IsEnabled());
    m_useGlobalSkin.SetValue(true);
    EXPECT_FALSE(general.GetSkinPathBox().IsEnabled());
    EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
    dialog.DestroyNative();
    Pump();
    Reopen(dialog);
    // The value was not touched while the window was gone, so the new controls must take their
    // state from it when they are created.
    EXPECT_FALSE(general.GetSkinPathBox().IsEnabled());
    EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
    // Shows that the rebuilt controls still follow the value and do not merely start from it.
    m_useGlobalSkin.SetValue(false);
    EXPECT_TRUE(general.GetBrowseButton().IsEnabled());
}

TEST_F(PluginSettingsDialog, BrowseStartsOnThePathOnlyWhenTheFileExists)
{
    // The cast gives null if the backend has another kind of file dialogs, and the assertion then
    // ends the test.
    auto* sink = dynamic_cast<W::HeadlessFileDialogSink*>(&m_system.Backend()->FileDialogs());
    ASSERT_NE(sink, nullptr);
    const Halvane::Testing::ScopedTempFolder temp;
    const std::filesystem::path& folder = temp.Path();
    const std::string existing = (folder / "skin.xml").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog looks for it.
    std::ofstream(existing) << "<SKIN/>";
    CPluginSettingsDialog& dialog = Open(1, 1, true, true);
    struct Case
    {
        std::string path;
        bool startsThere;
    };
    for (const Case& c : {Case{existing, true}, Case{(folder / "missing.xml").string(), false}})
    {
        // Forgets the dialog of the case before, so the count of 1 below belongs to this click.
        sink->Clear();
        m_skinPath.SetValue(c.path.c_str());
        dialog.GetGeneralPane().GetBrowseButton().Click();
        ASSERT_EQ(sink->ShownCount(), 1U);
        // For the missing file the offered name must not contain "skin.xml" either, so the first
        // case's path may not carry over.
        EXPECT_EQ(sink->Shown().front().fileName.find("skin.xml") != std::string::npos, c.startsThere) << c.path;
        // Cancelled: the path stays.
        EXPECT_EQ(m_skinPath.GetValue(), c.path);
    }
}

TEST_F(PluginSettingsDialog, TheControlInputPaneIsTheReferencePicture)
{
    // Two inputs in preset mode, matching the state in which the reference picture was drawn.
    CPluginSettingsDialog& dialog = Open(2, 2, true, true);
    dialog.SelectPage(Page::kInputPage);
    Pump();
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(dialog.GetInputPane().GetNativeHandle(), image));
    // When regenerating, the new picture is written first, so the comparison below reads what was
    // just saved.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(image, MIDISettingsTest::CCPaneReference()));
    }
    // The limit is 0, so a difference of one step in a single colour channel fails the test.
    EXPECT_EQ(HalvaneTests::LargestChannelDifference(image, MIDISettingsTest::CCPaneReference()), 0);
}

} // namespace
} // namespace PluginSettingsDialogTest
