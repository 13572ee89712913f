/*
 * Checks what the GUI puts at a skin's disposal: actions, their enabled values, the zoom and the
 * factories for custom action types. Connecting registers the factories and the undo and redo
 * actions, and loading a skin then adds just those named objects it requires. A test therefore
 * sets its connections first, attaches a skin that names the ids under test and looks them up in
 * the loaded model. Detaching has to take the registrations back, which is tested by trying to
 * remove them again.
 */
#include "FakePresets.h"
#include "SkinGUITestSupport.h"

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/AppEngine/SkinHost/SkinHostTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace SkinGUITest
{
namespace
{

using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureString;
using Orvex::DataModel::Objects::IConstAction;

const char* const kPresetIds[] = {"current_preset.name", "current_preset.absolute_path", "current_preset.path",
                                  "current_preset.modified"};

// Connects presets and an undo history but no MIDI controller. SetConnections is left to the test,
// so that the presets can be removed before.
struct COfferFixture : CGUIFixture
{
    COfferFixture()
    {
        connections.presetsManager = &presets;
        connections.undoHistory = &history;
    }
    // The presets and the history die before the GUI in the base, so it must be detached first.
    ~COfferFixture()
    {
        if (gui)
            gui->SetConnections(nullptr);
    }
    // Null when the loaded skin has no action with this id, which is how the tests tell that
    // something is not offered.
    IConstAction* Action(const char* id) { return Find<IConstAction>(id); }

    CFakePresets presets;
    SkinHostTest::CRecordingHistory history;
    Orvex::Audio::Plugin::CGUIConnections connections;
};

// The skin names one action, so only this one may exist. Even its own enabled value is missing,
// because the skin did not ask for it.
TEST(SkinGUIOffers, ASkinGetsOnlyWhatItRequires)
{
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    ASSERT_TRUE(f.AttachWith("<SKIN><INVISIBLE_ACTION_BUTTON action_id=\"OpenMenu\"/></SKIN>"));
    EXPECT_NE(f.Action("OpenMenu"), nullptr);
    EXPECT_EQ(f.Find<IConstCaptureParam>("OpenMenu.enabled"), nullptr);
    for (const char* id : {"OpenPresetsMenu", "DisplayAbout", "Undo", "Redo", "LoadPreset", "NextPreset"})
        EXPECT_EQ(f.Action(id), nullptr) << id;
    // Looked up in the dictionary without a type, so an object of any kind under these ids would
    // be noticed.
    for (const char* id : kPresetIds)
        EXPECT_EQ(f.gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id), nullptr) << id;
    EXPECT_EQ(f.Find<ICaptureParam>("gui.zoom"), nullptr);
}

// An action and its enabled value are two objects, each named by the skin. With an empty history
// "Undo" is disabled and its value is 0.
TEST(SkinGUIOffers, ActionsComeWithTheirEnabledValues)
{
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    ASSERT_TRUE(f.AttachWith("<SKIN><INVISIBLE_ACTION_BUTTON action_id=\"Undo\"/><PARAM_TEXT param_id=\"Undo.enabled\"/>"
                             "<INVISIBLE_ACTION_BUTTON action_id=\"SaveCurrentPreset\"/>"
                             "<PARAM_TEXT param_id=\"SaveCurrentPreset.enabled\"/></SKIN>"));
    IConstAction* undo = f.Action("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_STREQ(undo->GetInfo().GetName(), "Undo");
    const IConstCaptureParam* undoEnabled = f.Find<IConstCaptureParam>("Undo.enabled");
    ASSERT_NE(undoEnabled, nullptr);
    EXPECT_EQ(undoEnabled->GetValue(), 0.0);
    EXPECT_STREQ(undoEnabled->GetInfo().GetName(), "Undo.enabled");
    // No writable preset yet: Save is greyed.
    const IConstCaptureParam* saveEnabled = f.Find<IConstCaptureParam>("SaveCurrentPreset.enabled");
    ASSERT_NE(saveEnabled, nullptr);
    EXPECT_EQ(saveEnabled->GetValue(), 0.0);
    f.presets.currentName = "Mine";
    f.presets.currentPath = "/user/Mine.preset";
    // The fake presets were changed directly, so the GUI is told to read them again. The pointer
    // fetched earlier then shows the new value, so the object is updated and not replaced.
    f.gui->RefreshCurrentPresetInfo();
    EXPECT_EQ(saveEnabled->GetValue(), 1.0);
}

// Each id is tried with and without a presets manager, in a fixture of its own. Without one the
// action is missing, the skin does not load and the factory for loading preset files is not
// registered.
TEST(SkinGUIOffers, WithoutPresetsManagerNoPresetOffers)
{
    for (const char* id : {"LoadPreset", "SavePreset", "SaveCurrentPreset", "RevertCurrentPreset",
                           "SaveAsDefaultPreset", "NextPreset", "PreviousPreset"})
    {
        for (const bool withPresets : {true, false})
        {
            COfferFixture f;
            if (!withPresets)
                f.connections.presetsManager = nullptr;
            f.gui->SetConnections(&f.connections);
            // The result is not checked here, as half of the cases are meant to fail.
            f.AttachWith(std::string("<SKIN><INVISIBLE_ACTION_BUTTON action_id=\"") + id + "\"/></SKIN>");
            // A skin that names an object the GUI does not offer does not load.
            EXPECT_EQ(f.Action(id) != nullptr, withPresets) << id;
            EXPECT_EQ(f.gui->GetSkinWidget().IsLoaded(), withPresets) << id;
            Orvex::AppEngine::CSkinModelFactory& factory =
                f.gui->GetSkinWidget().GetSkinUIFactory().GetElementsHandler().GetModelFactory();
            // Removing returns true only if the factory was registered, so the call serves as a
            // test of that. It also takes the factory away, so it comes last.
            EXPECT_EQ(factory.RemoveCustomActionFactory("LoadPresetFile"), withPresets) << id;
        }
    }
}

// Undo and redo exist as soon as the GUI is connected, before any skin is attached, and go when it
// is detached.
TEST(SkinGUIOffers, DetachingLeavesNoFactoryUndoOrRedo)
{
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    EXPECT_NE(f.gui->GetUndoAction(), nullptr);
    EXPECT_NE(f.gui->GetRedoAction(), nullptr);
    f.gui->SetConnections(nullptr);
    EXPECT_EQ(f.gui->GetUndoAction(), nullptr);
    EXPECT_EQ(f.gui->GetRedoAction(), nullptr);
    Orvex::AppEngine::CSkinModelFactory& factory =
        f.gui->GetSkinWidget().GetSkinUIFactory().GetElementsHandler().GetModelFactory();
    // Returns false because detaching has already removed the factory.
    EXPECT_FALSE(factory.RemoveCustomActionFactory("LoadPresetFile"));
    // Attached again: the factory is there once more.
    f.gui->SetConnections(&f.connections);
    EXPECT_TRUE(factory.RemoveCustomActionFactory("LoadPresetFile"));
}

// A hosted-plug-in action type, as that library fills the table in.
struct CNothing : Orvex::AppEngine::CBaseCustomAction
{
    // Accepts any model, since the test needs only an action that can be created and found.
    bool Connect(Orvex::AppEngine::IAppModelConnect&) override { return true; }
    void Disconnect() override {}
    void Execute() override {}
};
// Keeps no state, so a clone is simply a new factory.
struct CNothingFactory : Orvex::AppEngine::CBaseCustomActionFactory
{
    ICustomActionFactory* Clone() const override { return new CNothingFactory; }
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes&) override
    {
        return new CNothing;
    }
};

TEST(SkinGUIOffers, HostedPluginActionTypesComeFromTheirTable)
{
    namespace P = Orvex::Audio::Plugin;
    // The table takes makers only for the type names it knows; any other is refused.
    EXPECT_FALSE(P::SetHostedActionFactoryMaker("PluginHost::Unknown", nullptr));
    // Static, so that the lambda can count without a capture.
    static int made = 0;
    // The maker has to be in place before SetConnections, which runs it to get a factory to
    // register.
    ASSERT_TRUE(P::SetHostedActionFactoryMaker("PluginHost::ShowPluginMenu",
                                               [](Orvex::AppEngine::ISkinWidget&, Orvex::Core::ILock&, Orvex::Core::ICommand&)
                                                   -> Orvex::AppEngine::ICustomActionFactory* {
                                                   ++made;
                                                   return new CNothingFactory;
                                               }));
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(f.AttachWith("<SKIN><ACTION id=\"m\" type=\"PluginHost::ShowPluginMenu\"/>"
                             "<INVISIBLE_ACTION_BUTTON action_id=\"m\"/></SKIN>"));
    EXPECT_NE(f.Action("m"), nullptr);
    EXPECT_EQ(f.Boxes(), 0U);
    // Detaching must unregister the hosted type as well, so the removal below finds nothing.
    f.gui->SetConnections(nullptr);
    EXPECT_FALSE(
        f.gui->GetSkinWidget().GetSkinUIFactory().GetElementsHandler().GetModelFactory().RemoveCustomActionFactory(
            "PluginHost::ShowPluginMenu"));
    // The table outlives the fixture, so the maker is cleared for the tests that follow.
    P::SetHostedActionFactoryMaker("PluginHost::ShowPluginMenu", nullptr);
}

// The parameter is in percent while the GUI keeps a factor: 150 becomes 1.5, and the skin's width
// of 40 becomes 60.
TEST(SkinGUIOffers, ZoomIsStoredAndReloadsOnceWhenItChanges)
{
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    ASSERT_TRUE(f.AttachWith("<SKIN width=\"40\" height=\"30\"><PARAM_TEXT param_id=\"gui.zoom\"/></SKIN>"));
    ICaptureParam* zoom = f.Find<ICaptureParam>("gui.zoom");
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(zoom->GetValue(), 100.0);
    EXPECT_EQ(zoom->GetInfo().GetMin(), 70.0);
    EXPECT_EQ(zoom->GetInfo().GetMax(), 200.0);
    // Writing the value it already has must not cause a reload.
    zoom->SetValue(100.0);
    EXPECT_FALSE(f.gui->IsReloadPending());
    // Counted before the change; the undo step is checked only after the messages have run.
    const int steps = f.history.steps;
    zoom->SetValue(150.0);
    EXPECT_EQ(f.gui->GetZoom(), 1.5);
    // The change only requests the reload, which is carried out when the messages are dispatched.
    EXPECT_TRUE(f.gui->IsReloadPending());
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.gui->GetSkinWidget().GetLoadedScale(), 1.5);
    // One undo step for the change, posted.
    EXPECT_EQ(f.history.steps, steps + 1);
    Orvex::Core::C2DSize size;
    EXPECT_EQ(f.gui->GetSize(size).width, 60);
}

TEST(SkinGUIOffers, ZoomAndEnabledValuesShowTheirTexts)
{
    COfferFixture f;
    f.gui->SetConnections(&f.connections);
    ASSERT_TRUE(f.AttachWith("<SKIN><PARAM_TEXT param_id=\"gui.zoom\"/><INVISIBLE_ACTION_BUTTON action_id=\"Undo\"/>"
                             "<PARAM_TEXT param_id=\"Undo.enabled\"/></SKIN>"));
    // Zoom texts are rounded to the nearest whole number, so 125.4 gives 125 and 199.6 gives 200.
    // Enabled values show a word instead.
    const struct
    {
        const char* id;
        double value;
        const char* text;
    } cases[] = {{"gui.zoom", 125.4, "125"}, {"gui.zoom", 70.0, "70"},       {"gui.zoom", 199.6, "200"},
                 {"Undo.enabled", 0.0, "disabled"}, {"Undo.enabled", 1.0, "enabled"}};
    for (const auto& c : cases)
    {
        const IConstCaptureParam* param = f.Find<IConstCaptureParam>(c.id);
        ASSERT_NE(param, nullptr) << c.id;
        char* text = nullptr;
        param->GetInfo().GetValueToText().ValueToText(c.value, &text);
        // The converter hands over a character array that the caller must free, so it is owned at
        // once and released even if the check fails.
        const std::unique_ptr<char[]> owned(text);
        EXPECT_STREQ(owned.get(), c.text) << c.id << " at " << c.value;
    }
}

} // namespace
} // namespace SkinGUITest
