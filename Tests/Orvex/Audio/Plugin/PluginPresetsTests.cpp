/*
 * Runs CPluginPresets against real preset files in temporary folders and checks which preset
 * becomes current, what reaches the plug-in and what is announced. The fixture writes small
 * documents carrying an id. A selection or load makes the presets open a file and pass it to the
 * host double, which records the id and context, so a test can tell exactly which file was
 * applied. One index runs over the factory presets first and the user presets after them, each
 * list in scan order. The folders are scanned by Start, so files a test adds directly later need a
 * rescan, while MIDI requests gather in the program change state until ApplyPendingChanges carries
 * them out.
 */
#include "Orvex/Audio/Plugin/CPluginPresets.h"

#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/IPluginPresetsHost.h"
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include "Support/ScopedTempFolder.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Halvane::Testing::ReadWholeFile;
using Halvane::Testing::ScopedTempFolder;
using Orvex::Audio::Plugin::CMIDIProgramChangeState;
using Orvex::Audio::Plugin::CPluginPresets;
using Orvex::Audio::Plugin::IPluginPresetsHost;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// Records what the presets ask of the plug-in: the "id" each read preset
// holds with its context, and writes an "id" of its own.
class HostDouble : public IPluginPresetsHost
{
public:
    // Records the read before running duringRead, so the hook already finds its own read in the
    // list. The answer is returned last, which lets a test make the read fail although the
    // document was well formed.
    bool ReadPresetState(const IReadDataStream& document) override
    {
        // Stays -1 for a document without an id, which is how a preset saved without state is
        // recognised.
        std::int32_t id = -1;
        document.ReadInt("id", id);
        const char* context = document.GetAttributes() != nullptr
                                  ? document.GetAttributes()->GetAttribute("ApplicativeContext")
                                  : nullptr;
        // A missing context is stored as an empty string, because a std::string must not be built
        // from a null pointer.
        reads.push_back({id, context != nullptr ? context : ""});
        if (duringRead)
            duringRead();
        return readAnswer;
    }
    bool WritePresetState(IWriteDataStream& document) override
    {
        // Counted before the answer is looked at, so refused writes count too. With writeAnswer
        // false the && stops early and no id goes into the document.
        ++writes;
        return writeAnswer && document.WriteInt("id", 77);
    }
    void ResetToDefaultValues() override { ++resets; }

    struct Read
    {
        std::int32_t id;
        std::string context;
    };
    std::vector<Read> reads;
    int writes = 0;
    int resets = 0;
    bool readAnswer = true;
    bool writeAnswer = true;
    // Runs inside each state read.
    std::function<void()> duringRead;
};

struct Counter
{
    int count = 0;
    void Add() { ++count; }
};

// Member order matters here. The temporary folder comes first because the two folder paths are
// built from it, and the host and program change state come before the presets that are
// constructed with them, so they are also destroyed after them.
class PluginPresets : public testing::Test
{
protected:
    ScopedTempFolder temp;
    std::string factory = temp / "factory";
    std::string user = temp / "user";

    PluginPresets()
    {
        std::filesystem::create_directories(factory);
        std::filesystem::create_directories(user);
    }

    // A preset file holding an id, in any sub-folder (made when missing).
    void Write(const std::string& folder, const std::string& relative, int id)
    {
        const std::filesystem::path path = std::filesystem::path(folder) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and a scan that follows finds it complete.
        std::ofstream(path) << "<Preset id=\"" << id << "\"/>";
    }

    // Builds fresh presets on the folders as they are now, so a test writes its files first. The
    // returned reference lasts until presets is reset or replaced.
    CPluginPresets& Start(std::int32_t mode = 0)
    {
        presets = std::make_unique<CPluginPresets>(host, programChange, factory.c_str(), user.c_str(), true);
        // Connected before the start, so announcements made while starting are counted as well.
        // Tests therefore compare changed.count with an earlier reading instead of expecting a
        // fixed total.
        presets->GetPresetChangedEvent().Connect(onChanged);
        startedMode = presets->Start(mode);
        return *presets;
    }

    // onChanged is declared after presets and so is destroyed before it. It has to be disconnected
    // here, while both still exist, or the event would keep a command that is gone.
    ~PluginPresets() override
    {
        if (presets)
            presets->GetPresetChangedEvent().DisconnectAll(&onChanged);
    }

    // The name arrives as an array the caller owns, and unique_ptr<char[]> releases it with
    // delete[]. The same holds for the path below.
    std::string Name() const
    {
        std::unique_ptr<char[]> name(presets->GetCurrentPresetName());
        return name.get();
    }
    std::string Path() const
    {
        std::unique_ptr<char[]> path(presets->GetCurrentPresetFilePath());
        return path.get();
    }
    std::vector<std::string> Names(Orvex::Containers::IVector<Orvex::Audio::Plugin::IPreset>& list) const
    {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < list.GetCount(); ++i)
            names.push_back(list.GetAt(i)->GetName());
        return names;
    }
    // -1 has two meanings: nothing was read yet, or the last document read had no id.
    int LastReadId() const { return host.reads.empty() ? -1 : host.reads.back().id; }

    // Three factory presets (ids 0..2) and two user presets (ids 3, 4).
    void ThreeAndTwo()
    {
        // The ids follow the combined order, f0 f1 f2 u0 u1, so with these five files an id equals
        // the preset's index. Adding a file that sorts in between breaks that match.
        Write(factory, "f0.preset", 0);
        Write(factory, "f1.preset", 1);
        Write(factory, "f2.preset", 2);
        Write(user, "u0.preset", 3);
        Write(user, "u1.preset", 4);
    }

    HostDouble host;
    CMIDIProgramChangeState programChange;
    std::unique_ptr<CPluginPresets> presets;
    std::int32_t startedMode = -1;
    Counter changed;
    Orvex::Core::TCommand<Counter> onChanged{&changed, &Counter::Add};
};

TEST_F(PluginPresets, SelectionWrapsAtBothEnds)
{
    ThreeAndTwo();
    CPluginPresets& p = Start();
    // Starting selects nothing: the index is -1 and a fixed name stands in until a preset is
    // chosen.
    EXPECT_EQ(p.GetCurrentPresetIndex(), -1);
    EXPECT_EQ(Name(), "Default Settings");

    // Five presets have indices 0 to 4. An index past the end selects the first, and a negative
    // one selects the last, as -1 does below.
    p.SelectPreset(5);
    EXPECT_EQ(p.GetCurrentPresetIndex(), 0);
    EXPECT_EQ(LastReadId(), 0);
    EXPECT_EQ(host.reads.back().context, "Preset");
    EXPECT_EQ(Name(), "f0");
    EXPECT_EQ(Path(), factory + "/f0.preset");

    p.SelectPreset(-1);
    EXPECT_EQ(p.GetCurrentPresetIndex(), 4);
    EXPECT_EQ(LastReadId(), 4);
    EXPECT_EQ(Name(), "u1");

    // Stepping on from 4 gives 5, which wraps to 0. Stepping back from 0 gives -1, which wraps to
    // 4.
    p.NextPreset();
    EXPECT_EQ(p.GetCurrentPresetIndex(), 0);
    p.PreviousPreset();
    EXPECT_EQ(p.GetCurrentPresetIndex(), 4);
}

TEST_F(PluginPresets, PresetStepsAndProgramChangesApplyOffTheAudioThread)
{
    ThreeAndTwo();
    Write(user, "B/b0.preset", 5);
    CPluginPresets& p = Start();
    // Lists: f0 f1 f2 | B/b0 (bank 1) | u0 u1 (bank 2).
    p.SelectPreset(5);
    ASSERT_EQ(p.GetCurrentPresetIndex(), 5);
    // The three steps add up before they are applied: 5 + 3 = 8 is looked up once among six
    // presets and becomes 0. Applied singly they would pass through 0 and 1 and end at 2.
    for (int i = 0; i < 3; ++i)
        programChange.AddPresetSteps(1);
    p.ApplyPendingChanges();
    EXPECT_EQ(p.GetCurrentPresetIndex(), 0); // 8 is past the end: the first

    struct Case
    {
        int msb;
        int lsb;
        int program;
        int index; // -1: nothing selected
    };
    // The bank number comes from controller 32 and bank 0 is the factory list. Bank 1 with program
    // 1 selects nothing, since B holds one preset, and bank 9 does not exist. Bank 2 with program
    // 1 is u1 at index 5. The last case also sends controller 0 with value 0 and still reaches
    // bank 2, whose program 0 is u0 at index 4. An msb of -1 means that controller 0 is not sent.
    const Case cases[] = {{-1, 0, 2, 2}, {-1, 1, 0, 3}, {-1, 1, 1, -1}, {-1, 2, 1, 5}, {-1, 9, 0, -1}, {0, 2, 0, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.lsb << ":" << c.program);
        // Each case starts from index 1, which no case expects as its result, so a refused request
        // shows as an unchanged index and no further read.
        p.SelectPreset(1);
        const std::size_t reads = host.reads.size();
        if (c.msb >= 0)
            programChange.OnControlChange(0, c.msb);
        programChange.OnControlChange(32, c.lsb);
        programChange.OnProgramChange(c.program);
        p.ApplyPendingChanges();
        if (c.index < 0)
        {
            EXPECT_EQ(host.reads.size(), reads);
            EXPECT_EQ(p.GetCurrentPresetIndex(), 1);
        }
        else
        {
            // Ids by combined index. B/b0 was written with id 5 but sorts ahead of the user root
            // files, so it sits at index 3 and pushes ids 3 and 4 to indices 4 and 5.
            const int idAt[] = {0, 1, 2, 5, 3, 4};
            EXPECT_EQ(p.GetCurrentPresetIndex(), c.index);
            EXPECT_EQ(LastReadId(), idAt[c.index]);
        }
    }
}

TEST_F(PluginPresets, SubFoldersComeFirstAndMakeTheBanks)
{
    Write(factory, "f0.preset", 0);
    Write(user, "z.preset", 1);
    Write(user, "y.preset", 2);
    Write(user, "A/a2.preset", 3);
    Write(user, "A/a1.preset", 4);
    Write(user, "A/Deep/d.preset", 5);
    Write(user, "B/b.preset", 6);
    Write(user, "C/readme.txt", 0);
    Write(user, "B/caps.PRESET", 0);
    Write(user, "notes.txt", 0);
    CPluginPresets& p = Start();

    // In every folder the sub-folders come before the files and both are sorted by name, so Deep's
    // d precedes a1 and a2. The extension must match in case, which leaves caps.PRESET out.
    EXPECT_EQ(Names(p.GetUserPresets()), (std::vector<std::string>{"d", "a1", "a2", "b", "y", "z"}));
    // Starts are combined indices, and the single factory preset takes 0. A with its nested Deep
    // covers 1 to 3, B starts at 4, and C is empty, so it starts at 5 just like the root files
    // after it.
    EXPECT_EQ(p.GetUserBankStarts(), (std::vector<std::int32_t>{1, 4, 5, 5}));
    auto& tree = p.GetUserPresetsFolder();
    EXPECT_STREQ(tree.GetName(), "User Presets");
    EXPECT_STREQ(p.GetFactoryPresetsFolder().GetName(), "Factory Presets");
    ASSERT_EQ(tree.GetSubFolders().GetCount(), 3); // C holds no preset but has its folder
    EXPECT_STREQ(tree.GetSubFolders().GetAt(0)->GetName(), "A");
    EXPECT_EQ(tree.GetSubFolders().GetAt(0)->GetItems().GetCount(), 2);
    // Folder items hold positions in the user list, without the factory presets: d is 0 here,
    // although SelectPreset reaches it as 1.
    EXPECT_EQ(*tree.GetSubFolders().GetAt(0)->GetSubFolders().GetAt(0)->GetItems().GetAt(0), 0);
    EXPECT_EQ(tree.GetSubFolders().GetAt(2)->GetItems().GetCount(), 0);
    ASSERT_EQ(tree.GetItems().GetCount(), 2);
    EXPECT_EQ(*tree.GetItems().GetAt(0), 4); // positions in the user list

    struct Case
    {
        int index;
        int bank;
    };
    // Index 5 is y in the user root and reports bank 4, because the empty folder C still uses up
    // bank 3. Index 3 is a2, and it shares bank 1 with everything below A.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 2}, Case{5, 4}, Case{6, 4}})
    {
        SCOPED_TRACE(c.index);
        p.SelectPreset(c.index);
        EXPECT_EQ(programChange.GetBank(), c.bank);
    }
}

TEST_F(PluginPresets, BanksOfTwoSubFoldersAndRootFiles)
{
    Write(user, "A/a.preset", 0);
    Write(user, "B/b.preset", 1);
    Write(user, "r.preset", 2);
    CPluginPresets& p = Start();
    for (int i = 0; i < 3; ++i)
    {
        p.SelectPreset(i);
        // Bank 0 stays reserved for the factory list even when that is empty, so A is bank 1, B is
        // bank 2 and the root files form bank 3.
        EXPECT_EQ(programChange.GetBank(), i + 1);
    }
}

TEST_F(PluginPresets, LinksAreFollowedOnceAndPipesSkipped)
{
    Write(user, "A/a.preset", 0);
    // Reading a pipe would block the scanning thread.
    ASSERT_EQ(::mkfifo((user + "/pipe.preset").c_str(), 0600), 0);
    Write(temp.Text(), "shared/s.preset", 1);
    std::filesystem::create_directory_symlink(user, std::filesystem::path(user) / "A" / "back");
    std::filesystem::create_directory_symlink(temp / "shared", std::filesystem::path(user) / "Shared");
    std::filesystem::create_directory_symlink(temp / "shared", std::filesystem::path(user) / "Shared2");
    CPluginPresets& p = Start();
    // The link back to the root is not entered; a linked folder outside is
    // taken once, however many links reach it.
    EXPECT_EQ(Names(p.GetUserPresets()), (std::vector<std::string>{"a", "s"}));
}

TEST_F(PluginPresets, DefaultPresetPrefersUserRoot)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> userFiles;
        bool factoryDefault;
        int defaultId; // -1: none
    };
    // The user files get id 10 and the factory file id 20, so the id read shows which folder
    // supplied the default.
    const Case cases[] = {
        {"user root wins", {"Default.preset"}, true, 10},
        {"sub-folder does not count", {"Sub/Default.preset"}, true, 20},
        {"case counts", {"default.preset"}, false, -1},
        {"none", {}, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(factory);
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(factory);
        std::filesystem::create_directories(user);
        for (const std::string& f : c.userFiles)
            Write(user, f, 10);
        if (c.factoryDefault)
            Write(factory, "Default.preset", 20);
        presets.reset();
        // Cleared before the start, so the single read expected below also shows that starting
        // loads no preset by itself.
        host.reads.clear();
        host.resets = 0;
        CPluginPresets& p = Start();
        // Succeeds with or without a default preset. When there is none, the host is asked to
        // reset its values and no document is read.
        EXPECT_TRUE(p.ResetToDefaults());
        if (c.defaultId < 0)
        {
            EXPECT_EQ(p.GetDefaultPreset(), nullptr);
            EXPECT_EQ(host.resets, 1);
            EXPECT_TRUE(host.reads.empty());
        }
        else
        {
            ASSERT_EQ(host.reads.size(), 1u);
            EXPECT_EQ(host.reads[0].id, c.defaultId);
            EXPECT_EQ(host.reads[0].context, "Init");
            EXPECT_EQ(host.resets, 0);
        }
    }
}

TEST_F(PluginPresets, DefaultPresetModeFollowsWhereTheFactoryDefaultLies)
{
    struct Case
    {
        std::vector<std::string> factoryFiles;
        std::int32_t given;
        std::int32_t mode;
    };
    // Mode 2 becomes 1 when the deciding default lies in the sub-folder named Factory Presets, and
    // 0 when it lies elsewhere or is missing. In the third case Other sorts after Factory Presets,
    // so its file decides. A given mode of 0 stays 0 wherever the file lies.
    const Case cases[] = {
        {{"Factory Presets/Default.preset"}, 2, 1},
        {{"Default.preset"}, 2, 0},
        {{"Factory Presets/Default.preset", "Other/Default.preset"}, 2, 0}, // the last one decides
        {{}, 2, 0},
        {{"Factory Presets/Default.preset"}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.factoryFiles.size() << " " << c.given);
        std::filesystem::remove_all(factory);
        std::filesystem::create_directories(factory);
        for (const std::string& f : c.factoryFiles)
            Write(factory, f, 1);
        presets.reset();
        Start(c.given);
        EXPECT_EQ(startedMode, c.mode);
        EXPECT_EQ(presets->GetDefaultPresetMode(), c.mode);
    }
}

TEST_F(PluginPresets, UnreadablePresetChangesNothing)
{
    ThreeAndTwo();
    Write(user, "broken.preset", 0);
    // Replaces the valid file with an unfinished tag. The scan still lists the preset, and the
    // failure appears when it is loaded.
    std::ofstream(user + "/broken.preset") << "<Preset id=";
    CPluginPresets& p = Start();
    p.SelectPreset(1);
    const int events = changed.count;
    const std::size_t reads = host.reads.size();
    // A missing file, a malformed document and a null path all fail before the host is asked, so
    // index, name and event count stay as they were.
    EXPECT_FALSE(p.LoadPresetFile((user + "/missing.preset").c_str(), nullptr));
    EXPECT_FALSE(p.LoadPresetFile((user + "/broken.preset").c_str(), nullptr));
    EXPECT_FALSE(p.LoadPresetFile(nullptr, nullptr));
    EXPECT_EQ(changed.count, events);
    EXPECT_EQ(host.reads.size(), reads);
    EXPECT_EQ(p.GetCurrentPresetIndex(), 1);
    EXPECT_EQ(Name(), "f1");

    // A host that fails the read: the preset is still current.
    host.readAnswer = false;
    EXPECT_FALSE(p.LoadPresetFile((user + "/u0.preset").c_str(), "Custom"));
    EXPECT_EQ(host.reads.back().context, "Custom");
    EXPECT_EQ(p.GetCurrentPresetIndex(), 4); // "broken" sorts first
}

TEST_F(PluginPresets, PathsSyncTheIndex)
{
    ThreeAndTwo();
    CPluginPresets& p = Start();
    struct Case
    {
        std::string path;
        int index;
        const char* name;
    };
    // The index is found by looking the path up in the scanned lists. A path that is not listed
    // gives -1, even inside the user folder, but is kept as the current path and names the preset
    // after its file.
    const Case cases[] = {
        {user + "/u1.preset", 4, "u1"},
        {factory + "/f2.preset", 2, "f2"},
        {temp / "elsewhere/x.preset", -1, "x"},
        {user + "/gone.preset", -1, "gone"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        p.SetCurrentPresetFilePath(c.path.c_str());
        EXPECT_EQ(p.GetCurrentPresetIndex(), c.index);
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(Path(), c.path);
    }
}

TEST_F(PluginPresets, SaveWritesStateRescansAndNotifies)
{
    ThreeAndTwo();
    CPluginPresets& p = Start();
    const std::string saved = user + "/new.preset";
    int events = changed.count;
    EXPECT_TRUE(p.SavePresetFile(saved.c_str(), nullptr));
    EXPECT_GT(changed.count, events);
    EXPECT_NE(ReadWholeFile(saved).find("id=\"77\""), std::string::npos);
    EXPECT_NE(ReadWholeFile(saved).find("<Preset"), std::string::npos);
    // Two user presets plus the new file. The save itself has rescanned, so no RescanPresets call
    // is needed before this check.
    EXPECT_EQ(p.GetUserPresets().GetCount(), 3);
    EXPECT_EQ(p.GetCurrentPresetIndex(), 3); // "new" sorts before "u0"
    EXPECT_EQ(Name(), "new");

    // Outside both folders: no index, the name from the file.
    const std::string outside = temp / "outside.preset";
    EXPECT_TRUE(p.SavePresetFile(outside.c_str(), "Custom"));
    EXPECT_EQ(p.GetCurrentPresetIndex(), -1);
    EXPECT_EQ(Name(), "outside");

    // A failing state write writes nothing but still rescans and notifies.
    host.writeAnswer = false;
    events = changed.count;
    const std::string failed = user + "/failed.preset";
    EXPECT_FALSE(p.SavePresetFile(failed.c_str(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_GT(changed.count, events);

    // The default preset, saved and deleted.
    host.writeAnswer = true;
    EXPECT_TRUE(p.SaveDefaultPreset());
    ASSERT_NE(p.GetDefaultPreset(), nullptr);
    EXPECT_EQ(std::string(p.GetDefaultPreset()->GetFilePath()), user + "/Default.preset");
    p.DeleteDefaultPreset();
    EXPECT_EQ(p.GetDefaultPreset(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(user + "/Default.preset"));
    p.DeleteDefaultPreset(); // nothing to delete: only the rescan
    // new, u0 and u1 remain: the failed save left no file, outside.preset lies in neither folder,
    // and the default was deleted again.
    EXPECT_EQ(p.GetUserPresets().GetCount(), 3);
}

TEST_F(PluginPresets, PresetsWithoutStateHoldOnlyTheirContext)
{
    // Built here rather than through Start(), which passes true as the last argument. With false,
    // a save does not ask the host for its state.
    presets = std::make_unique<CPluginPresets>(host, programChange, factory.c_str(), user.c_str(), false);
    presets->Start(0);
    const std::string saved = user + "/plain.preset";
    EXPECT_TRUE(presets->SavePresetFile(saved.c_str(), nullptr));
    EXPECT_EQ(host.writes, 0);
    EXPECT_EQ(ReadWholeFile(saved).find("id="), std::string::npos);
    // Loading still goes to the host and succeeds. The document has no id, so the recorded one is
    // -1.
    EXPECT_TRUE(presets->LoadPresetFile(saved.c_str(), nullptr));
    EXPECT_EQ(host.reads.back().id, -1);
}

TEST_F(PluginPresets, NoPresetsAtAll)
{
    std::filesystem::remove_all(factory);
    std::filesystem::remove_all(user);
    CPluginPresets& p = Start(2);
    EXPECT_EQ(startedMode, 0);
    const int events = changed.count;
    // With both lists empty, a step from -1 still sets the index to 0 and announces one change,
    // but there is no file to read and the name does not move.
    p.NextPreset();
    EXPECT_EQ(p.GetCurrentPresetIndex(), 0);
    EXPECT_EQ(changed.count, events + 1);
    EXPECT_EQ(Name(), "Default Settings");
    EXPECT_TRUE(host.reads.empty());
    EXPECT_EQ(p.GetFactoryPresetsFolder().GetSubFolders().GetCount(), 0);
}

// MIDI requests applied on a timer thread while a GUI thread selects, reads
// and rescans: the presets lock keeps lists, index and name together.
TEST_F(PluginPresets, SelectionFromTwoThreads)
{
    ThreeAndTwo();
    CPluginPresets& p = Start();
    std::atomic<bool> done{false};
    std::thread timer([&] {
        for (int i = 0; i < 200; ++i)
        {
            programChange.AddPresetSteps(1);
            // The user folder has no sub-folders, so bank 1 is its root files and programs 0 and 1
            // ask for u0 and u1.
            programChange.OnControlChange(32, 1);
            programChange.OnProgramChange(i % 2);
            p.ApplyPendingChanges();
        }
        done.store(true);
    });
    bool consistent = true;
    // Runs until the timer thread has finished and for at least 20 rounds, so selecting and
    // rescanning are exercised even if that thread ends early. From i = 5 on, the index is past
    // the end and selects the first preset.
    for (int i = 0; !done.load() || i < 20; ++i)
    {
        p.SelectPreset(i);
        if (i % 7 == 0)
            p.RescanPresets();
        std::unique_ptr<char[]> name(p.GetCurrentPresetName());
        const std::int32_t index = p.GetCurrentPresetIndex();
        // Name and index come from two separate calls, and the timer thread may select in between.
        // They are therefore checked for being valid one by one, not for belonging to the same
        // preset.
        consistent = consistent && index >= 0 && index < 5 && name[0] != '\0';
    }
    timer.join();
    EXPECT_TRUE(consistent);
    p.SelectPreset(3);
    EXPECT_EQ(Name(), "u0");
}


// A state read waits for another thread (the plug-in model's thread) whose
// work asks the presets for the current preset: the presets lock is free
// while the state is read, and the other thread sees the preset being loaded.
TEST_F(PluginPresets, TheStateReadMayWaitForAThreadThatAsksForTheCurrentPreset)
{
    HalvaneTests::CWatchdog watchdog;
    ThreeAndTwo();
    CPluginPresets& p = Start();
    std::vector<std::string> seen;
    // The hook runs inside the state read and joins a thread that asks for the current name. If
    // the presets lock were held during the read, that thread could not get the name and the join
    // would wait for ever. The join also means that seen is not touched by two threads at once.
    host.duringRead = [&] {
        std::thread model([&] { seen.push_back(Name()); });
        model.join();
    };
    p.SelectPreset(1);
    p.NextPreset();
    p.ResetToDefaults();
    // Three calls but two entries: without a default preset, the reset goes to the host's default
    // values and reads no state, so the hook does not run.
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2"}));
    Write(user, "Default.preset", 9);
    // Needed because the file was written behind the presets' back. Until the lists are scanned
    // again, the reset would find no default preset.
    p.RescanPresets();
    p.ResetToDefaults();
    EXPECT_EQ(LastReadId(), 9);
    EXPECT_EQ(seen.back(), "Default");
}

} // namespace
