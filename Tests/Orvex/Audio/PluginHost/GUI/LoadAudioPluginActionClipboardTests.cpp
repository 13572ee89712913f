/*
 * Checks copy, cut, paste and the preset commands of the plug-in action against the process-wide
 * clipboard and the headless windowing backend. CClipValue is the hosted value: a copy writes out
 * its name and parameter count, and a paste reads them back and builds a new fake plug-in. The
 * fixture clears the clipboard, message boxes and file dialogs around a test and keeps the
 * connected actions until it ends. The last test swaps the fixture's invoker for the widget's own,
 * because a second thread posts to it and those posts must be pumped as window messages.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "HostMappingTestSupport.h"

#include "Orvex/DataModel/Objects/CEmptyDynamicPropertyValue.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace OrvexTest::HostAction
{

// A hosted value that travels through the clipboard: it saves its plug-in's
// name and parameter count and makes a new fake plug-in from them.
class CClipValue : public CFakeValue
{
public:
    static const char* GetStaticTypeGUID() { return "{6E0D4B7A-93C1-4F25-A8B6-1C2D3E4F5A6B}"; }

    CClipValue() : CFakeValue("", nullptr) {}
    CClipValue(const char* name, int parameters) : CFakeValue(name, nullptr), m_plugin(name), m_parameters(parameters)
    {
        SetFakePlugin(new CFakePlugin(name, parameters, true));
    }
    DMO::IDynamicPropertyValue* Clone() const override { return new CClipValue(*this); }
    const char* GetClassGUID() const override { return GetStaticTypeGUID(); }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteString("Plugin", m_plugin.c_str()) && stream.WriteInt("Parameters", m_parameters);
    }
    // Reports false for a missing name, a missing count or a count outside 0 to 64. No new plug-in
    // is set in those cases, though the members may already have changed.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        if (!stream.ReadString("Plugin", name))
            return false;
        // ReadString hands over an array that the caller must free; taking it before the next read
        // lets the early returns below release it too.
        const std::unique_ptr<char[]> owned(name);
        if (!stream.ReadInt("Parameters", m_parameters))
            return false;
        m_plugin = owned.get();
        // Bounds the count before a plug-in is built from it: 64 passes, 65 and -1 do not.
        if (m_parameters < 0 || m_parameters > 64)
            return false;
        SetFakePlugin(new CFakePlugin(m_plugin.c_str(), m_parameters, true));
        return true;
    }
    Orvex::Core::CCharString GetPluginName() const override { return Orvex::Core::CCharString(m_plugin.c_str()); }

private:
    std::string m_plugin;
    std::int32_t m_parameters = 0;
};

} // namespace OrvexTest::HostAction

// Pairs CClipValue with the plug-in value interface. The instantiation has to stand in a namespace
// that encloses the template, so the test namespace is closed before it and opened again after.
template struct Orvex::Runtime::TStaticFactory<OrvexTest::HostAction::CClipValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;

namespace OrvexTest::HostAction
{
namespace
{

namespace W = Platform::Windowing;
using Entries = std::vector<std::vector<std::pair<int, int>>>;
using Orvex::System::CClipboard;

std::string Format(const char* type, const char* context)
{
    Orvex::Core::CCharString name;
    Orvex::Serialization::MakeFormatName(type, context, name);
    return name.GetString();
}

// The plug-in entry has a type but no context, the name entry has both and the map entry has a
// context only.
const std::string kPluginFormat = Format("{1CB9A905-C305-400d-8779-1D74B17255AB}", "");
const std::string kNameFormat = Format("{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}", "PluginName");
const std::string kMapFormat = Format("", "PluginParamsMap");

// Lists the format names in the clipboard's own order; without an iterator the list is empty.
// Tests compare whole lists, so order and extra entries count as well.
std::vector<std::string> Formats()
{
    std::vector<std::string> names;
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> formats(CClipboard::GetInstance().GetFormats());
    if (formats == nullptr)
        return names;
    for (formats->First(); !formats->IsDone(); formats->Next())
        names.emplace_back(formats->GetValue());
    return names;
}

// Stores exactly the bytes of the string. No terminating NUL is added, so callers append one
// themselves or leave it out to test an unterminated entry.
void Put(const std::string& format, const std::string& bytes)
{
    CClipboard::GetInstance().SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), format.c_str());
}

// A preset loader and saver that record the files they are given.
class CPresetFiles : public Orvex::System::IFileLoader, public Orvex::System::IFileSaver
{
public:
    const char* GetFileTypes() const override { return types; }
    const char* GetDefaultFolder() const override { return folder.c_str(); }
    bool LoadFile(const char* path) override
    {
        loaded.emplace_back(path);
        return true;
    }
    bool SaveFile(const char* path) override
    {
        saved.emplace_back(path);
        return true;
    }
    const char* types = "*.fxp;*.fxb";
    std::string folder = "/presets";
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
};

// Offers one CPresetFiles as both loader and saver. It is held by reference, so calls are recorded
// in the test's own object and changes made there reach the next dialog.
class CPresetPlugin : public CFakePlugin
{
public:
    explicit CPresetPlugin(CPresetFiles& files) : CFakePlugin("Echo", 2, true), m_files(files) {}
    Orvex::System::IFileLoader* GetPresetLoader() override { return &m_files; }
    Orvex::System::IFileSaver* GetPresetSaver() override { return &m_files; }

private:
    CPresetFiles& m_files;
};

class LoadAudioPluginActionClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* backend = dynamic_cast<W::HeadlessBackend*>(W::WindowSystem::Instance().Backend());
        ASSERT_NE(backend, nullptr);
        // Both sinks belong to the backend and outlast a single test, hence the clearing here and
        // in TearDown.
        boxes = &backend->MessageBoxes();
        dialogs = &backend->FileDialogs();
        boxes->Clear();
        dialogs->Clear();
        CClipboard::GetInstance().Clear();
    }
    void TearDown() override
    {
        // Actions are disconnected first; the calls still queued then run while the action objects
        // exist, since the vector is destroyed only with the fixture.
        for (auto& action : actions)
            action->Disconnect();
        m.invoker.RunAll();
        boxes->Clear();
        dialogs->Clear();
        CClipboard::GetInstance().Clear();
    }

    // Takes ownership and returns a reference that stays valid when the vector grows, since only
    // the unique_ptr moves and not the action. Clearing the vector ends it.
    CLoadAudioPluginAction& Connect(std::unique_ptr<CLoadAudioPluginAction> action)
    {
        action->Connect(m.model);
        actions.push_back(std::move(action));
        return *actions.back();
    }

    void Answer(const std::string& path)
    {
        W::FileDialogAnswer answer;
        answer.outcome = W::FileDialogOutcome::Chosen;
        answer.path = path;
        dialogs->QueueAnswer(answer);
    }

    CMappingModel m;
    W::HeadlessMessageBoxSink* boxes = nullptr;
    W::HeadlessFileDialogSink* dialogs = nullptr;
    std::vector<std::unique_ptr<CLoadAudioPluginAction>> actions;
};

TEST_F(LoadAudioPluginActionClipboardTest, ACopyWithoutNameOrAssignmentsHoldsOnlyThePluginAndPasteClearsTheName)
{
    m.Hold(CClipValue("Echo", 4));
    // Made with an empty list, unlike the full action below: its copy carries neither name nor
    // assignments.
    auto source = m.MakeAction({});
    CLoadAudioPluginAction& from = Connect(std::move(source));
    from.OnCopy();
    EXPECT_EQ(Formats(), (std::vector<std::string>{kPluginFormat}));

    m.property.SetValue(DMO::CEmptyDynamicPropertyValue());
    m.customName.SetValue("Lead");
    CLoadAudioPluginAction& to = Connect(m.MakeFullAction());
    from.Disconnect();
    to.OnPaste();
    ASSERT_NE(to.GetLoadedPlugin(), nullptr);
    EXPECT_STREQ(to.GetLoadedPlugin()->GetProductInfo().GetName(), "Echo");
    // The clipboard has no name entry, so the old custom name goes and the shown name falls back
    // to the product name.
    EXPECT_STREQ(m.customName.GetValue(), "");
    EXPECT_STREQ(m.name.GetValue(), "Echo");
}

TEST_F(LoadAudioPluginActionClipboardTest, PasteWithMapTakesTheFirstFreeControlsInTheCopysOrder)
{
    m.Hold(CClipValue("Echo", 8));
    // Entry 2 holds parameter 6, entry 5 parameter 1; another plug-in's
    // target is not copied.
    m.SetTable({{}, {}, {{kPlugin, 6}}, {{9, 0}}, {}, {{kPlugin, 1}}});
    m.customName.SetValue("Lead");
    CLoadAudioPluginAction& from = Connect(m.MakeMappingAction());
    from.OnCopy();
    EXPECT_EQ(Formats(), (std::vector<std::string>{kPluginFormat, kNameFormat, kMapFormat}));
    from.Disconnect();

    m.property.SetValue(DMO::CEmptyDynamicPropertyValue());
    // With an empty table, entries 0 and 1 are the first free ones: parameter 6, copied from entry
    // 2, lands in entry 0, and parameter 1, from entry 5, in entry 1.
    m.SetTable({});
    m.customName.SetValue("");
    CLoadAudioPluginAction& to = Connect(m.MakeMappingAction());
    to.OnPasteWithMap();
    EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 6}}, {{kPlugin, 1}}}));
    EXPECT_STREQ(m.customName.GetValue(), "Lead");
    EXPECT_EQ(to.GetMappedParametersCount(), 2U);
    EXPECT_EQ(boxes->ShownCount(), 0U);
}

TEST_F(LoadAudioPluginActionClipboardTest, AShortageStoresWhatFittedThenSaysSo)
{
    m.Hold(CClipValue("Echo", 8));
    m.SetTable({{{kPlugin, 3}}, {{kPlugin, 4}}, {{kPlugin, 5}}});
    CLoadAudioPluginAction& from = Connect(m.MakeMappingAction());
    from.OnCopy();
    from.Disconnect();
    // Entry 0 belongs to another plug-in, and the action made with 2 fills no further than entry
    // 1. Of parameters 3, 4 and 5 only 3 finds a place; the other two give one message together.
    m.SetTable({{{9, 0}}});
    CLoadAudioPluginAction& to = Connect(m.MakeMappingAction(2));
    to.OnPasteWithMap();
    EXPECT_EQ(m.Table(), (Entries{{{9, 0}}, {{kPlugin, 3}}}));
    ASSERT_EQ(boxes->ShownCount(), 1U);
    EXPECT_EQ(boxes->Shown()[0].title, "Incomplete Parameter Mapping");
    EXPECT_EQ(boxes->Shown()[0].text, "Could not map all parameters: all controls are already assigned.");
}

TEST_F(LoadAudioPluginActionClipboardTest, CutEmptiesThePropertyAndFillsTheClipboard)
{
    m.Hold(CClipValue("Echo", 2));
    CLoadAudioPluginAction& action = Connect(m.MakeFullAction());
    action.OnCut();
    EXPECT_EQ(action.GetLoadedPlugin(), nullptr);
    EXPECT_FALSE(action.HasPluginValue());
    EXPECT_EQ(Formats().front(), kPluginFormat);
    action.OnPaste();
    ASSERT_NE(action.GetLoadedPlugin(), nullptr);
}

// Clipboard entries come from any program.
TEST_F(LoadAudioPluginActionClipboardTest, ForeignEntriesChangeNothingOrAreReadWithinTheirSize)
{
    m.Hold(CClipValue("Echo", 4));
    m.SetTable({{{kPlugin, 0}}});
    CLoadAudioPluginAction& action = Connect(m.MakeMappingAction());
    const auto* before = action.GetLoadedPlugin();
    // Four ways for the plug-in entry to fail: incomplete XML, an unknown type, a missing type,
    // and a known type whose data lacks Parameters, which makes DeSerializeFrom return false.
    const struct
    {
        const char* what;
        std::string bytes;
    } unusable[] = {
        {"not XML", "<ClipboardData"},
        {"unknown DataType", "<ClipboardData DataType=\"{00000000-0000-0000-0000-000000000000}\"><Data/></ClipboardData>"},
        {"no DataType", "<ClipboardData><Data Plugin=\"X\" Parameters=\"1\"/></ClipboardData>"},
        {"unreadable data", std::string("<ClipboardData DataType=\"") + CClipValue::GetStaticTypeGUID() +
                                "\"><Data Plugin=\"X\"/></ClipboardData>"},
    };
    for (const auto& c : unusable)
    {
        CClipboard::GetInstance().Clear();
        Put(kPluginFormat, c.bytes + '\0');
        action.OnPasteWithMap();
        EXPECT_EQ(action.GetLoadedPlugin(), before) << c.what;
        EXPECT_EQ(m.Table(), (Entries{{{kPlugin, 0}}})) << c.what;
    }

    const std::string plugin = std::string("<ClipboardData DataType=\"") + CClipValue::GetStaticTypeGUID() +
                               "\"><Data Plugin=\"Pasted\" Parameters=\"4\"/></ClipboardData>";
    // The first and last case hold a usable item0 of 1, yet no parameter is assigned: a list whose
    // count does not match its items is dropped as a whole, not used as far as it goes.
    const struct
    {
        const char* what;
        std::string map;
    } maps[] = {
        {"a missing item", "<ClipboardData><Data itemCount=\"2\" item0=\"1\"/></ClipboardData>"},
        {"a word", "<ClipboardData><Data itemCount=\"1\" item0=\"two\"/></ClipboardData>"},
        {"a negative item", "<ClipboardData><Data itemCount=\"1\" item0=\"-1\"/></ClipboardData>"},
        {"a huge count", "<ClipboardData><Data itemCount=\"100000000\" item0=\"1\"/></ClipboardData>"},
    };
    for (const auto& c : maps)
    {
        CClipboard::GetInstance().Clear();
        Put(kPluginFormat, plugin + '\0');
        Put(kMapFormat, c.map + '\0');
        // A name without NUL: read within its block.
        Put(kNameFormat, "Lead");
        action.OnPasteWithMap();
        ASSERT_NE(action.GetLoadedPlugin(), nullptr);
        EXPECT_STREQ(action.GetLoadedPlugin()->GetProductInfo().GetName(), "Pasted") << c.what;
        EXPECT_STREQ(m.customName.GetValue(), "Lead") << c.what;
        // The paste unassigned the old plug-in's parameters; the list adds none.
        EXPECT_EQ(m.Table(), (Entries{{}})) << c.what;
    }
}

TEST_F(LoadAudioPluginActionClipboardTest, PresetDialogsUseTheHandlersTypesFoldersAndTheLastFile)
{
    CPresetFiles files;
    auto* plugin = new CPresetPlugin(files);
    m.Hold(CFakeValue("Echo", plugin));
    CLoadAudioPluginAction& action = Connect(m.MakeFullAction());
    Halvane::Testing::ScopedTempFolder folder;
    const std::string kept = folder.Text() + "/kept.fxp";
    // The temporary stream closes at the end of this statement, so the file is on disk before a
    // dialog looks for it.
    std::ofstream(kept) << "x";
    // Never created: SaveFile only records the path, so as a last file it counts as missing.
    const std::string gone = folder.Text() + "/gone.fxp";

    // An answer is queued before the command that uses it. The last file is then the missing one
    // for the second dialog, the existing one for the third and the missing one again for the
    // fourth.
    Answer(gone);
    action.OnSavePresetAs();
    Answer(kept);
    action.OnLoadPreset();
    EXPECT_EQ(files.saved, (std::vector<std::string>{gone}));
    EXPECT_EQ(files.loaded, (std::vector<std::string>{kept}));
    // The last file exists: preselected.
    files.types = "presets";
    Answer(gone);
    action.OnSavePresetAs();
    // The last file is gone: the handler's folder.
    action.OnLoadPreset();

    const auto shown = dialogs->Shown();
    ASSERT_EQ(shown.size(), 4U);
    EXPECT_EQ(shown[0].kind, W::FileDialogKind::Save);
    EXPECT_EQ(shown[0].title, "Save Preset File");
    // Taken from the first pattern of "*.fxp;*.fxb". The word "presets" used for the third dialog
    // is no pattern and serves as the extension unchanged.
    EXPECT_EQ(shown[0].defaultExtension, "fxp");
    EXPECT_EQ(shown[0].initialDirectory, "/presets");
    EXPECT_EQ(shown[0].filters,
              (std::vector<std::pair<std::string, std::string>>{{"*.fxp;*.fxb", "*.fxp;*.fxb"}}));
    EXPECT_EQ(shown[1].title, "Open Preset File");
    EXPECT_TRUE(shown[1].fileMustExist);
    EXPECT_EQ(shown[1].initialDirectory, "/presets");
    EXPECT_EQ(shown[2].defaultExtension, "presets");
    EXPECT_NE(shown[2].fileName.find("kept.fxp"), std::string::npos);
    EXPECT_EQ(shown[3].fileName, "");
    EXPECT_EQ(shown[3].initialDirectory, "/presets");
}

} // namespace
} // namespace OrvexTest::HostAction

namespace OrvexTest::HostAction
{
namespace
{

// Bounded: the plug-in thread never stops posting.
void PumpGUIThread()
{
    W::Message message;
    // The count is tested before Peek removes a message, so reaching the limit never takes one out
    // of the queue without dispatching it.
    for (int n = 0; n < 5000 && W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove); ++n)
        W::WindowSystem::Instance().Dispatch(message);
}

// A plug-in thread automates 16 parameters in gestures without pause while
// the GUI thread maps, learns, pastes other plug-ins over it and
// disconnects: every listener is deleted behind its queued posts.
TEST_F(LoadAudioPluginActionClipboardTest, APluginThreadAutomatesWhileTheModelThreadMapsLearnsPastesAndDisconnects)
{
    m.model.invoker = &m.skin.widget->GetThreadInvoker();
    m.Hold(CClipValue("Echo", 16));
    // Keeps the automated plug-in alive while pastes replace it.
    const std::unique_ptr<DMO::IDynamicPropertyValue> held(m.property.GetValue().Clone());
    // GetObject returns an untyped pointer, so the first cast relies on the key being the GUID of
    // CFakeValue. The second relies on CClipValue having made the plug-in as a CFakePlugin.
    auto* plugin = static_cast<CFakeValue*>(held->GetObject(CFakeValue::kClassGUID))->GetPlugin()->Get();
    auto& processor = static_cast<CFakePlugin*>(plugin)->processor;
    std::atomic<bool> stop{false};
    // Captures by reference, so the thread has to be joined before stop and held leave scope.
    std::thread automation([&stop, &processor] {
        for (int n = 0; !stop.load(); ++n)
            processor.Gesture(n % 16, 2);
    });
    for (int round = 0; round < 20; ++round)
    {
        m.property.SetValue(*held);
        CLoadAudioPluginAction& action = Connect(m.MakeMappingAction());
        action.MapParameterAndStore(round % 16);
        action.OnToggleLearnMode();
        PumpGUIThread();
        action.OnMapAllParams();
        PumpGUIThread();
        action.OnCopy();
        action.OnPasteWithMap();
        PumpGUIThread();
        // Puts the automated plug-in back under the still connected action, so that the disconnect
        // happens while gestures keep arriving.
        m.property.SetValue(*held);
        PumpGUIThread();
        // Disconnect, then deletion, then the pump: posts still queued from before the disconnect
        // are handled when the action is already gone.
        action.Disconnect();
        actions.clear();
        PumpGUIThread();
    }
    // The thread must be finished before the loop below, which has no limit and could otherwise
    // keep finding new posts.
    stop.store(true);
    automation.join();
    W::Message message;
    while (W::WindowSystem::Instance().Peek(message, W::PeekMode::Remove))
        W::WindowSystem::Instance().Dispatch(message);
    m.property.SetValue(DMO::CEmptyDynamicPropertyValue());
}

} // namespace
} // namespace OrvexTest::HostAction
