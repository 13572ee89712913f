/*
 * Tests what CLoadAudioPluginAction does when the user loads, replaces, removes or relocates a
 * plug-in, on a headless window backend that records dialogs and message boxes. A test sets `make`
 * to the value a load shall yield, queues a dialog answer and calls the action, which asks the
 * metadata store for a loader by file extension. That loader records the path and calls `make`,
 * and the result ends up in the model's property. The test then reads the model's strings and
 * numbers, the capture counters and the recorded boxes. Both `make` and the answer must be in
 * place before the action is called, because the load runs inside that call.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "../../../DataModel/Support/CTestMetadataStore.h"
#include "HostActionTestSupport.h"
#include "PluginEditorDouble.h"

#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Audio::PluginHost::CPluginEditorWindow;

// Makes the value the test asks for and records the files it was given.
class CTestLoader : public DMO::IDynamicPropertyValueLoader
{
public:
    CTestLoader(std::vector<std::string>& paths, std::function<DMO::IDynamicPropertyValue*()> make)
        : m_paths(paths), m_make(std::move(make))
    {
    }
    DMO::IDynamicPropertyValue* Load(const char* path) override
    {
        // The path is recorded before the value is made, so a load that yields null still shows
        // which file was asked for.
        m_paths.emplace_back(path);
        return m_make();
    }

private:
    // The list belongs to the fixture and not to the loader, because a loader is made on demand
    // and the record must still be there when the test reads it.
    std::vector<std::string>& m_paths;
    std::function<DMO::IDynamicPropertyValue*()> m_make;
};

// A value still loading in the background: its handler is kept for the
// test, which finishes the load by handing it the loaded value.
class CLoadingValue : public CFakeValue, public virtual DMO::IDelayedPropertyValue
{
public:
    using Handler = Orvex::Core::TIArgCommand<DMO::IDynamicPropertyValue*>;

    // Takes the address of the test's pointer: ConnectHandler fills that slot and a disconnect
    // sets it back to null. The slot must outlive this value, its clones and their connections.
    explicit CLoadingValue(Handler** waiting) : CFakeValue("Echo", nullptr), m_waiting(waiting) {}
    // The copy carries the same slot address, so the test gets the handler whichever copy the
    // action connects to.
    DMO::IDynamicPropertyValue* Clone() const override { return new CLoadingValue(*this); }
    Orvex::Core::IDisconnect* ConnectHandler(Handler& handler) override
    {
        *m_waiting = &handler;
        // The returned connection clears the slot when told to disconnect and also when it is
        // deleted, so the test holds no handler past its connection.
        return new CDisconnect(m_waiting);
    }
    bool IsLoading() const override { return true; }
    const void* GetObject(const char* key) const override
    {
        // The cast to the interface comes before the conversion to void, because a virtual base
        // can lie at another address than the object itself. The receiver casts the void pointer
        // straight back to the interface, so a plain `this` could give it a wrong pointer.
        if (std::strcmp(key, Orvex::Runtime::GUIDs::Interface::IDelayedPropertyValue) == 0)
            return static_cast<const DMO::IDelayedPropertyValue*>(this);
        return CFakeValue::GetObject(key);
    }
    void* GetObject(const char* key) override
    {
        if (std::strcmp(key, Orvex::Runtime::GUIDs::Interface::IDelayedPropertyValue) == 0)
            return static_cast<DMO::IDelayedPropertyValue*>(this);
        return CFakeValue::GetObject(key);
    }

private:
    class CDisconnect : public Orvex::Core::IDisconnect
    {
    public:
        explicit CDisconnect(Handler** waiting) : m_waiting(waiting) {}
        // Disconnecting twice is harmless to the slot: an explicit call followed by the destructor
        // writes null both times.
        ~CDisconnect() override { Disconnect(); }
        void Disconnect() override { *m_waiting = nullptr; }

    private:
        Handler** m_waiting;
    };

    Handler** m_waiting;
};

class LoadAudioPluginActionLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* backend = dynamic_cast<W::HeadlessBackend*>(W::WindowSystem::Instance().Backend());
        ASSERT_NE(backend, nullptr);
        dialogs = &backend->FileDialogs();
        boxes = &backend->MessageBoxes();
        // The backend is shared by all tests of the process, so answers and boxes left by an
        // earlier one would otherwise count here.
        dialogs->Clear();
        boxes->Clear();
        auto* metadata = new DataModelSupport::CTestMetadataStore();
        // The first letter picks the record: "so_file_loader" writes to soPaths,
        // "vst3_file_loader" to vst3Paths. The inner lambda reads `make` at the time of the load,
        // so a test can replace it after SetUp.
        for (const char* name : {"so_file_loader", "vst3_file_loader"})
            metadata->Register<DMO::IDynamicPropertyValueLoader>(
                name, Orvex::Runtime::GUIDs::Interface::IDynamicPropertyValueLoader,
                [this, name] { return new CTestLoader(name[0] == 's' ? soPaths : vst3Paths, [this] { return make(); }); });
        m.property.GetEditableInfo().SetMetadata(metadata, true);
        // The counters are connected before the action, so a capture begun by connecting would be
        // counted too. Tests that expect exactly 0 or 1 runs rely on Connect beginning none.
        m.property.GetBeginCaptureEvent().Connect(propertyCaptures);
        m.hPosition.GetBeginCaptureEvent().Connect(hCaptures);
        m.vPosition.GetBeginCaptureEvent().Connect(vCaptures);
        action = m.MakeFullAction();
        ASSERT_TRUE(action->Connect(m.model));
    }
    void TearDown() override
    {
        action->Disconnect();
        // The counters are destroyed before the model, which is declared ahead of them, so the
        // events must let go of them here.
        m.property.GetBeginCaptureEvent().DisconnectAll(&propertyCaptures);
        m.hPosition.GetBeginCaptureEvent().DisconnectAll(&hCaptures);
        m.vPosition.GetBeginCaptureEvent().DisconnectAll(&vCaptures);
        dialogs->Clear();
        boxes->Clear();
        W::Message message;
        // Messages left in the shared window system are taken out and dispatched now, so that they
        // do not reach the next test.
        while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
            W::WindowSystem::Instance().Dispatch(message);
    }

    // Queues one accepted dialog. A dialog that finds no answer in the queue ends as cancelled,
    // which tests use to stop a load or a relocation.
    void Answer(const std::string& path)
    {
        W::FileDialogAnswer answer;
        answer.outcome = W::FileDialogOutcome::Chosen;
        answer.path = path;
        dialogs->QueueAnswer(answer);
    }

    // Loads a new fake plug-in through "Load VST...".
    CFakePlugin* LoadThroughDialog(const char* name, bool notifies = true, bool withEditor = false)
    {
        auto* plugin = new CFakePlugin(name, 2, notifies);
        if (withEditor)
            plugin->editor = &editor;
        // `make` keeps this plug-in after the call returns, so a test must set it anew before it
        // loads a different value.
        make = [plugin, name] { return new CFakeValue(name, plugin); };
        // The ".so" ending is what leads to the first loader: "Echo" becomes "/plugins/Echo.so"
        // and is handled by "so_file_loader".
        Answer(std::string("/plugins/") + name + ".so");
        action->OnLoadVST();
        return plugin;
    }

    CHostModel m;
    W::HeadlessFileDialogSink* dialogs = nullptr;
    W::HeadlessMessageBoxSink* boxes = nullptr;
    std::vector<std::string> soPaths;
    std::vector<std::string> vst3Paths;
    // Until a test sets it, a load yields null, which the action takes as nothing to store.
    std::function<DMO::IDynamicPropertyValue*()> make = [] { return nullptr; };
    CCounter propertyCaptures;
    CCounter hCaptures;
    CCounter vCaptures;
    CPluginEditorDouble editor;
    // Declared last so that it is destroyed first, while the model, the editor and the counters
    // still exist.
    std::unique_ptr<CLoadAudioPluginAction> action;
};

TEST_F(LoadAudioPluginActionLoadingTest, TheDialogsAskForTheFormatsFiles)
{
    Halvane::Testing::ScopedTempFolder vst;
    // The path setting is a list split at semicolons, and its first folder is where the dialog is
    // expected to open.
    m.vstPath.SetValue((vst.Text() + ";/second").c_str());
    // No answer is queued, so both dialogs end as cancelled and just their requests are compared.
    action->OnLoadVST();
    action->OnLoadVST3();
    const auto shown = dialogs->Shown();
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].title, "Open VST (64-bit)");
    EXPECT_EQ(shown[0].initialDirectory, vst.Text());
    EXPECT_TRUE(shown[0].fileMustExist);
    EXPECT_EQ(shown[0].filters, (std::vector<std::pair<std::string, std::string>>{{"VST Plug-In", "*.so"}}));
    EXPECT_EQ(shown[1].title, "Open VST3 (64-bit)");
    EXPECT_EQ(shown[1].filters, (std::vector<std::pair<std::string, std::string>>{{"VST3 Plug-In", "*.vst3"}}));
    EXPECT_EQ(shown[0].owner, m.skin.child);
}

TEST_F(LoadAudioPluginActionLoadingTest, TheExtensionNamesTheLoaderInLowerCase)
{
    // The extension is lowered for the lookup alone: "SO" finds "so_file_loader", while the path
    // arrives with its capitals. The second answer has no extension and so reaches no loader,
    // which leaves one recorded path for two calls.
    Answer("/plugins/Foo.SO");
    Answer("/plugins/NoExtension");
    action->OnLoadVST();
    action->OnLoadVST();
    EXPECT_EQ(soPaths, (std::vector<std::string>{"/plugins/Foo.SO"}));
    EXPECT_EQ(propertyCaptures.runs, 0) << "the loader made nothing";
}

TEST_F(LoadAudioPluginActionLoadingTest, ABundleFolderIsReturnedAsTheFileItIs)
{
    Halvane::Testing::ScopedTempFolder folder;
    // A VST3 plug-in can be a folder with a Contents folder inside. The path chosen must reach the
    // loader as it is, not as a file within the bundle.
    std::filesystem::create_directories(folder.Path() / "Echo.vst3" / "Contents");
    auto* plugin = new CFakePlugin("Echo", 2, true);
    make = [plugin] { return new CFakeValue("Echo", plugin); };
    Answer(folder.Text() + "/Echo.vst3");
    action->OnLoadVST3();
    EXPECT_EQ(vst3Paths, (std::vector<std::string>{folder.Text() + "/Echo.vst3"}));
    EXPECT_EQ(action->GetLoadedPlugin(), plugin);
}

TEST_F(LoadAudioPluginActionLoadingTest, ALoadMirrorsTheStateAndClearsTheCustomName)
{
    // Both start with values that a successful load must reset, so the checks below cannot pass on
    // defaults.
    m.customName.SetValue("Lead");
    m.error.SetValue(1.0);
    CFakePlugin* plugin = LoadThroughDialog("Echo");
    EXPECT_EQ(action->GetLoadedPlugin(), plugin);
    EXPECT_EQ(propertyCaptures.runs, 1);
    EXPECT_STREQ(m.customName.GetValue(), "");
    EXPECT_STREQ(m.name.GetValue(), "Echo");
    EXPECT_EQ(m.loaded.GetValue(), 1.0);
    EXPECT_EQ(m.error.GetValue(), 0.0);
    EXPECT_EQ(boxes->ShownCount(), 0U);
}

TEST_F(LoadAudioPluginActionLoadingTest, ANewPluginRemovesOnlyThisPluginsMappings)
{
    using Orvex::Audio::PluginHost::CParamsMappingTable;
    DMO::CCaptureCustomProperty mapping;
    DMO::CCaptureParam control;
    m.model.AddProperty("map", mapping);
    m.model.AddParam("c0", control);
    CParamsMappingTable table(2);
    // The first number of a record tells the plug-ins apart and this action's is 3. Entry 0 goes
    // from {3,1}, {7,1} to {7,1}, and entry 1 loses its one record but stays in the table, so the
    // later entries keep their controls.
    table.GetEntries()[0].records = {{3, 1}, {7, 1}};
    table.GetEntries()[1].records = {{3, 0}};
    mapping.SetValue(table);
    // The attributes are changed while disconnected, and the new Connect picks them up.
    action->Disconnect();
    action->GetAttributes().paramMappingPropertyId = "map";
    action->GetAttributes().mappingParametersIds = {"c0", "c0"};
    ASSERT_TRUE(action->Connect(m.model));
    LoadThroughDialog("Echo");
    const auto* stored =
        static_cast<const CParamsMappingTable*>(mapping.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->GetEntries().size(), 2U);
    EXPECT_EQ(stored->GetEntries()[0].records, (std::vector<CParamsMappingTable::PluginParamIndex>{{7, 1}}));
    EXPECT_TRUE(stored->GetEntries()[1].IsEmpty());
    // The mapping and the control are locals that end before TearDown runs, so the action must let
    // go of them here. The second Disconnect in TearDown then has to be harmless.
    action->Disconnect();
}

TEST_F(LoadAudioPluginActionLoadingTest, AnEqualValueChangesNothing)
{
    CFakePlugin* plugin = LoadThroughDialog("Echo");
    m.customName.SetValue("Lead");
    const auto* held = static_cast<const CFakeValue*>(m.property.GetValue().GetObject(CFakeValue::kClassGUID));
    ASSERT_NE(held, nullptr);
    // A copy of the held value compares equal to it, so the action begins no second capture and
    // leaves the custom name alone.
    make = [held] { return new CFakeValue(*held); };
    Answer("/plugins/Echo.so");
    action->OnLoadVST();
    EXPECT_EQ(propertyCaptures.runs, 1);
    EXPECT_STREQ(m.customName.GetValue(), "Lead");
    EXPECT_EQ(action->GetLoadedPlugin(), plugin);
}

TEST_F(LoadAudioPluginActionLoadingTest, ANewReferenceKeepsTheEditorWindowAndNoneClosesIt)
{
    LoadThroughDialog("Echo", true, true);
    CPluginEditorWindow* window = action->GetEditorWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m.showEditor.GetValue(), 1.0);
    LoadThroughDialog("Delay", true, true);
    // The same pointer means the window was kept and given the new editor, not closed and opened
    // again.
    EXPECT_EQ(action->GetEditorWindow(), window);
    EXPECT_STREQ(m.name.GetValue(), "Delay");
    // Resets the counts so that what follows measures the removal alone: one capture for each
    // position.
    hCaptures.runs = 0;
    vCaptures.runs = 0;
    action->OnRemovePlugin();
    EXPECT_EQ(action->GetEditorWindow(), nullptr);
    EXPECT_EQ(m.hPosition.GetValue(), CLoadAudioPluginAction::kNoEditorPosition);
    EXPECT_EQ(m.vPosition.GetValue(), CLoadAudioPluginAction::kNoEditorPosition);
    EXPECT_EQ(hCaptures.runs, 1);
    EXPECT_EQ(vCaptures.runs, 1);
    EXPECT_EQ(m.showEditor.GetValue(), 0.0);
}

TEST_F(LoadAudioPluginActionLoadingTest, WithoutABypassNotifierOneTimerPollsUntilTheRelease)
{
    CFakePlugin* plugin = LoadThroughDialog("Echo", false);
    Orvex::Core::ICommand* timer = action->GetBypassPollTimer();
    ASSERT_NE(timer, nullptr);
    plugin->processor.SetBypass(true);
    // Running the command by hand stands for one tick of the timer, so the test need not wait.
    timer->Execute();
    EXPECT_EQ(m.bypass.GetValue(), 1.0);
    action->OnRemovePlugin();
    EXPECT_EQ(action->GetBypassPollTimer(), nullptr);
    EXPECT_EQ(m.bypass.GetValue(), 0.0);
    LoadThroughDialog("Notifying", true);
    EXPECT_EQ(action->GetBypassPollTimer(), nullptr);
}

TEST_F(LoadAudioPluginActionLoadingTest, AMissingPluginShowsItsErrorBox)
{
    // The value has a name but no plug-in behind it. That differs from a loader returning null:
    // this value is stored, and then reported as missing.
    make = [] { return new CFakeValue("Echo", nullptr); };
    Answer("/plugins/Echo.so");
    action->OnLoadVST();
    EXPECT_EQ(m.error.GetValue(), 1.0);
    EXPECT_EQ(m.loaded.GetValue(), 0.0);
    EXPECT_STREQ(m.name.GetValue(), "Plug-In Missing!");
    EXPECT_EQ(m.showEditor.GetValue(), 0.0);
    const auto shown = boxes->Shown();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].title, "Error Loading Echo");
    EXPECT_EQ(shown[0].text, "Could not load the following plug-in:\nEcho\n\nPlease check that your plug-in is "
                             "properly installed and 64-bit Intel compatible.\n");
    EXPECT_EQ(shown[0].icon, W::MessageBoxIcon::Information);
}

TEST_F(LoadAudioPluginActionLoadingTest, ABackgroundLoadShowsLoadingThenOpensTheEditorWhenItEnds)
{
    CLoadingValue::Handler* waiting = nullptr;
    make = [&waiting] { return new CLoadingValue(&waiting); };
    Answer("/plugins/Echo.so");
    action->OnLoadVST();
    EXPECT_STREQ(m.name.GetValue(), "Loading...");
    EXPECT_EQ(m.error.GetValue(), 0.0);
    EXPECT_EQ(m.showEditor.GetValue(), 0.0);
    // While the value says it is loading, the absent plug-in is no error yet, so no box may
    // appear.
    EXPECT_EQ(boxes->ShownCount(), 0U);
    ASSERT_NE(waiting, nullptr);
    auto* plugin = new CFakePlugin("Echo", 1, true);
    // The editor must be set before the handler runs, because finishing the load opens the window
    // within that call.
    plugin->editor = &editor;
    waiting->Execute(new CFakeValue("Echo", plugin));
    EXPECT_EQ(action->GetLoadedPlugin(), plugin);
    EXPECT_STREQ(m.name.GetValue(), "Echo");
    EXPECT_EQ(m.showEditor.GetValue(), 1.0) << "the finished load opens the editor";
    EXPECT_NE(action->GetEditorWindow(), nullptr);
}

TEST_F(LoadAudioPluginActionLoadingTest, RemovingFromAnEmptyPropertyStillWritesOneEmptyValue)
{
    action->OnRemovePlugin();
    EXPECT_EQ(propertyCaptures.runs, 1);
    EXPECT_STREQ(m.name.GetValue(), "No Plug-in");
    // The property ends up holding an explicit empty value, recognised by its class GUID.
    EXPECT_NE(m.property.GetValue().GetObject(Orvex::Runtime::GUIDs::Class::CEmptyDynamicPropertyValue), nullptr);
}

TEST_F(LoadAudioPluginActionLoadingTest, RelocationAsksAgainAfterAFailureUntilCancelled)
{
    Halvane::Testing::ScopedTempFolder folder;
    // Relocation works on a value of the matching format, so an empty VST3 value is put in place
    // first.
    m.property.SetValue(Orvex::Audio::VST3Host::CVST3PluginPropertyValue());
    const std::size_t before = dialogs->ShownCount();
    // The single answer names a file that does not exist, so the reload fails and shows a box. The
    // dialog comes back, finds no answer and counts as cancelled, which makes two dialogs and one
    // box.
    Answer(folder.Text() + "/Nothing.vst3");
    action->OnRelocateVST3();
    const auto shown = dialogs->Shown();
    ASSERT_EQ(shown.size(), before + 2) << "once more after the failure, then cancelled";
    // Searching backwards from position 0 tests for a prefix, so the rest of the title is left
    // open.
    EXPECT_EQ(shown[before].title.rfind("Locate ", 0), 0U);
    EXPECT_EQ(shown[before].filters,
              (std::vector<std::pair<std::string, std::string>>{{"VST3 Plug-In (64-bit)", "*.vst3"}}));
    const auto errors = boxes->Shown();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0].title, "Error Relocating the Plug-In");
    EXPECT_EQ(errors[0].text.rfind("Could not reload \"", 0), 0U);
    EXPECT_NE(errors[0].text.find(" (64-bit)\" from this file.\n\nPlease select a compatible plug-in."),
              std::string::npos);
    // A VST 2 relocation is not offered for a VST3 value.
    action->OnRelocateVST();
    EXPECT_EQ(dialogs->ShownCount(), before + 2);
}

} // namespace
} // namespace OrvexTest::HostAction
