/*
 * Covers a property value that holds a VST 2 plug-in: how it loads from a file, writes itself to a
 * stream, reads itself back and finds its file again. Most tests either install a copy of the test
 * plug-in or build a stored project with WriteProject, pass it through Load or DeSerializeFrom,
 * and judge the result by what SerializeTo then writes. Folders and environment variables have to
 * be in place before a value loads, because stored paths are resolved against them. The later
 * fixtures cover shell files with several sub-plug-ins, and folder lists that come from
 * preferences instead of the environment.
 */
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include "Orvex/Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"

#include "Orvex/Audio/Plugin/ConnectModelHostInterfaces.h"
#include "Orvex/Audio/PluginHost/HostedPluginValueTestSupport.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/Support/ProxyTestInvokers.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/CSkinModelDouble.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Runtime/CObjectsFactory.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Orvex::Audio::VSTHost::CVSTPluginPropertyValue;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// The four characters are packed with the first in the highest byte, giving 0x48685632, or
// 1214797362 in decimal. The decimal form matters because it becomes part of the name of the
// stored state object.
constexpr std::int32_t kTestPluginID = ('H' << 24) | ('h' << 16) | ('V' << 8) | '2';

// Fetches one parameter from the state object nested in a stored value. The object's name carries
// the plug-in ID, so for kTestPluginID it is "plugin1214797362", and asking with another ID looks
// for another object. The result of ReadObject is not checked; instead the value starts at -1.0,
// outside the 0 to 1 range the tests store, so an object that was never read fails the caller's
// comparison.
double ReadParameter(const IReadDataStream& stream, std::int32_t id, const char* name)
{
    struct CParameter : Orvex::Serialization::IDeSerialize
    {
        const char* name;
        double value = -1.0;
        bool DeSerializeFrom(const IReadDataStream& s) override
        {
            float single = 0.0F;
            if (s.ReadDouble(name, value))
                return true;
            // A parameter that does not read as a double is tried as a float and widened, so the
            // helper accepts state written in either width.
            if (!s.ReadFloat(name, single))
                return false;
            value = single;
            return true;
        }
    } parameter;
    parameter.name = name;
    stream.ReadObject(("plugin" + std::to_string(id)).c_str(), parameter);
    return parameter.value;
}

// Copies of the test plug-in in listed plug-in folders: `VST_PATH` names two
// temporary folders, `HOME` a third.
class VSTPluginPropertyValueTest : public OrvexTest::PluginFoldersFixture
{
protected:
    VSTPluginPropertyValueTest() : PluginFoldersFixture("VST_PATH", Orvex::Audio::PluginHost::GetVSTPathCache()) {}

    // Copies a test plug-in to a chosen name and returns the full path a value is expected to
    // resolve to. The parent folders are made first because copy_file does not create them. It
    // also throws when the target exists, so a name can be installed only once in a folder.
    static std::string Install(const ScopedTempFolder& folder, const std::string& relative,
                               const char* plugin = "HalvaneHostTestVST2")
    {
        const std::filesystem::path target = folder.Path() / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(std::string(HALVANE_HOSTTEST_DIR) + "/" + plugin + ".so", target);
        return target.string();
    }

    // A project's stored value with the plug-in's state holding p1 = 0.25.
    static void WriteProject(IWriteDataStream& stream, const char* path, std::int32_t id = kTestPluginID)
    {
        CMemDataObject state;
        state.WriteInt("version", 2);
        state.WriteBool("bypassed", false);
        // The same ID goes in three places: here, in "pluginID" and in the name of the nested
        // state object. They have to agree for ReadParameter to find the state after a value has
        // written it back.
        state.WriteInt("uniqueID", id);
        state.WriteDouble("p0", 0.0);
        state.WriteDouble("p1", 0.25);
        state.WriteDouble("p2", 0.0);
        state.WriteInt("programNumber", 0);
        state.WriteString("programName", "");
        stream.WriteString("type", "vst");
        // The path is stored without its extension: tests pass "Fx/Delay" for a file that is
        // installed as "Delay.so".
        stream.WriteString("path", path);
        stream.WriteInt("pluginID", id);
        stream.WriteBool("savedState", true);
        stream.WriteObject(("plugin" + std::to_string(id)).c_str(), OrvexTest::CStoredStateWriter(state));
        // Differs on purpose from "Host Test", the name the plug-in reports itself, so a test can
        // tell a name kept from the stream from one taken from a loaded plug-in.
        stream.WriteString("pluginName", "Stored Name");
    }
};

// Goes all the way through XML text and a fresh parse, so the value has to survive as characters
// and not just as objects in memory. The result is checked twice: CPeek looks at the raw stored
// fields, then a second value is opened from the same data.
TEST_F(VSTPluginPropertyValueTest, SavesRelativeToTheFolderAndReopensWithItsState)
{
    const std::string file = Install(second, "Fx/Delay.so");
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.Load(file.c_str(), 0));
    EXPECT_EQ(value.GetPluginID(), kTestPluginID);
    EXPECT_STREQ(value.GetPluginName().GetString(), "Host Test");
    // Changed after loading, so the save has to ask the running plug-in for its state; nothing
    // read at load time contains this 0.75.
    value.GetPlugin()->Get()->GetProcessor()->SetParameter(2, 0.75);

    CXmlDataObject xml("Root", 0);
    ASSERT_TRUE(static_cast<IWriteDataStream&>(xml).WriteObject("value", value));
    char* text = nullptr;
    ASSERT_TRUE(xml.ToText(text));
    // ToText hands over a new[] buffer that the caller must free. Declared before `again`, the
    // owner is destroyed after it, so the text outlives the object parsed from it.
    std::unique_ptr<char[]> owned(text);
    CXmlDataObject again("Root", 0);
    ASSERT_TRUE(again.Parse(text, std::string(text).size()));

    struct CPeek : Orvex::Serialization::IDeSerialize
    {
        std::string path;
        double p2 = -1.0;
        bool DeSerializeFrom(const IReadDataStream& s) override
        {
            path = OrvexTest::ReadStoredText(s, "path");
            p2 = ReadParameter(s, kTestPluginID, "p2");
            return true;
        }
    } peek;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(again).ReadObject("value", peek));
    // The listed folder and the extension are both cut off: "<second>/Fx/Delay.so" is stored as
    // "Fx/Delay".
    EXPECT_EQ(peek.path, "Fx/Delay");
    EXPECT_NEAR(peek.p2, 0.75, 1e-6);

    CVSTPluginPropertyValue reopened;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(again).ReadObject("value", reopened));
    ASSERT_NE(reopened.GetPlugin(), nullptr);
    // The short stored path has to resolve back to the full path of the installed file, extension
    // included.
    EXPECT_EQ(reopened.GetPath(), Orvex::Core::CCharString(file.c_str()));
    EXPECT_TRUE(reopened.IsEqual(value));
    // Asks the plug-in itself and not the value, which shows that the state was really handed over
    // and not merely kept beside the plug-in.
    CMemDataObject state;
    ASSERT_TRUE(reopened.GetPlugin()->Get()->SerializeTo(state));
    double p2 = 0.0;
    EXPECT_TRUE(state.ReadDouble("p2", p2));
    EXPECT_NEAR(p2, 0.75, 1e-6);
}

// The parameter is changed in the running plug-in before the reload, so 0.5 survives only if the
// reload carries the current state across to the new instance. The audio settings are given
// beforehand so that the value already has them when it reloads.
TEST_F(VSTPluginPropertyValueTest, MapChangeThroughAStateReadReloadsOnceKeepingTheState)
{
    const std::string file = Install(first, "Delay.so");
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.Load(file.c_str(), 0));
    Orvex::Audio::DSP::AudioInitParams settings;
    settings.sampleRate = 48000.0;
    settings.maxBlockSize = 64;
    value.SetAudioInit(settings);
    value.GetPlugin()->Get()->GetProcessor()->SetParameter(1, 0.5);

    OrvexTest::ExpectAMapChangeToReloadOnce(value);
    CMemDataObject saved;
    value.SerializeTo(saved);
    EXPECT_NEAR(ReadParameter(saved, kTestPluginID, "p1"), 0.5, 1e-6);
}

TEST_F(VSTPluginPropertyValueTest, PathsOutsideTheFoldersStayAbsolute)
{
    // A folder that matches only without letter case does not hold the file.
    environment.Set("VST_PATH", first / "Fx");
    // Two folders whose names differ only in case, "Fx" and "fx", have to exist side by side, so
    // this needs a file system that tells letter case apart. Only "Fx" is listed, while the
    // plug-in lies in "fx".
    std::filesystem::create_directories(first.Path() / "Fx");
    const std::string file = Install(first, "fx/delay.so");
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.Load(file.c_str(), 0));
    CMemDataObject stored;
    value.SerializeTo(stored);
    // An absolute path loses its extension just as a relative one does.
    EXPECT_EQ(OrvexTest::ReadStoredText(stored, "path"), first / "fx/delay");
}

// Nothing is installed, so the value has only the stored data to go by. It has to keep path, name,
// ID and state unchanged; otherwise opening and saving a project on a machine without the plug-in
// would lose the user's settings.
TEST_F(VSTPluginPropertyValueTest, MissingPluginWritesBackWhatWasRead)
{
    CMemDataObject project;
    WriteProject(project, "Gone/Missing");
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(project);
    EXPECT_EQ(value.GetPlugin(), nullptr);
    // The state is still held because there was no plug-in to give it to.
    // MovedPluginIsFoundAndCached shows the opposite case, where it is dropped once delivered.
    EXPECT_TRUE(value.HasSavedState());
    EXPECT_STREQ(value.GetPluginName().GetString(), "Stored Name");

    CMemDataObject saved;
    EXPECT_TRUE(value.SerializeTo(saved));
    EXPECT_EQ(OrvexTest::ReadStoredText(saved, "path"), "Gone/Missing");
    std::int32_t id = 0;
    EXPECT_TRUE(saved.ReadInt("pluginID", id));
    EXPECT_EQ(id, kTestPluginID);
    EXPECT_EQ(OrvexTest::ReadStoredText(saved, "pluginName"), "Stored Name");
    bool savedState = false;
    EXPECT_TRUE(saved.ReadBool("savedState", savedState));
    EXPECT_TRUE(savedState);
    EXPECT_NEAR(ReadParameter(saved, kTestPluginID, "p1"), 0.25, 1e-6);
}

// The project names "Fx/Delay", but the file lies under "Elsewhere" in one of the listed folders,
// so it has to be found by its file name and not by its relative path.
TEST_F(VSTPluginPropertyValueTest, MovedPluginIsFoundAndCached)
{
    const std::string moved = Install(second, "Elsewhere/Delay.so");
    CMemDataObject project;
    WriteProject(project, "Fx/Delay");
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(project);
    ASSERT_NE(value.GetPlugin(), nullptr);
    EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString(moved.c_str()));
    std::string found;
    // The cache key is the stored path with the extension put back, "Fx/Delay.so", and the entry
    // holds the full path of the file that was found.
    EXPECT_TRUE(Orvex::Audio::PluginHost::GetVSTPathCache().Lookup("Fx/Delay.so", found));
    EXPECT_EQ(found, moved);
    // The saved state reached the plug-in and was dropped.
    EXPECT_FALSE(value.HasSavedState());
    // With the saved state gone, the 0.25 written here can only come from the plug-in, so it
    // proves the state was applied.
    CMemDataObject saved;
    value.SerializeTo(saved);
    EXPECT_NEAR(ReadParameter(saved, kTestPluginID, "p1"), 0.25, 1e-6);

    // From here on this local hides the fixture's folder of the same name. It reads the same
    // project once the cache entry exists and must arrive at the same file.
    CVSTPluginPropertyValue second;
    second.DeSerializeFrom(project);
    EXPECT_EQ(second.GetPath(), Orvex::Core::CCharString(moved.c_str()));
}

// Each row installs the same plug-in with a matching ID, so the file name alone decides whether it
// is found.
TEST_F(VSTPluginPropertyValueTest, RenamedPluginIsFoundByASimilarNameAndItsID)
{
    struct Case
    {
        const char* stored;
        const char* installed;
        bool found;
    };
    // "SuperDelay2" extends the stored name and is accepted. "Delay" is only a part of it and is
    // refused even though the ID would match, and "SuperDelay2.sox" is refused because its
    // extension is not exactly ".so".
    const Case cases[] = {
        {"SuperDelay", "SuperDelay2.so", true},
        {"SuperDelay", "Delay.so", false},
        {"SuperDelay", "SuperDelay2.sox", false},
    };
    for (const Case& c : cases)
    {
        // A folder of its own for each row, set as the whole of VST_PATH, keeps one row's file out
        // of the next row's search.
        ScopedTempFolder folder;
        environment.Set("VST_PATH", folder.Text());
        const std::string file = Install(folder, c.installed);
        CMemDataObject project;
        WriteProject(project, c.stored);
        CVSTPluginPropertyValue value;
        value.DeSerializeFrom(project);
        EXPECT_EQ(value.GetPlugin() != nullptr, c.found) << c.installed;
        if (c.found)
        {
            EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString(file.c_str())) << c.installed;
        }
    }
    // Another ID in a similar file is not the plug-in.
    ScopedTempFolder folder;
    environment.Set("VST_PATH", folder.Text());
    Install(folder, "SuperDelay2.so");
    CMemDataObject project;
    // The file name is the one the first row finds, so the ID, higher by one, is the only possible
    // reason for the refusal.
    WriteProject(project, "SuperDelay", kTestPluginID + 1);
    CVSTPluginPropertyValue value;
    value.DeSerializeFrom(project);
    EXPECT_EQ(value.GetPlugin(), nullptr);
}

// Covers both ways a value can arrive at a file: by its stored name and through the search for
// similar names. Each one must go through the load check, since a search that opened its
// candidates directly would run them inside this process.
TEST_F(VSTPluginPropertyValueTest, CrashingPluginsAreCheckedBeforeTheyRunHere)
{
    // Has to stay alive for the whole test, because each value in the loop below relies on the
    // real check being in force while it loads.
    const OrvexTest::ScopedRealLoadCheck check(environment);
    struct Case
    {
        const char* label;
        const char* stored;
        const char* installed;
    };
    const Case cases[] = {
        {"the named file", "Crashy", "Crashy.so"},
        {"a candidate of the similar-name search", "SuperDelay", "SuperDelay2.so"},
    };
    for (const Case& c : cases)
    {
        ScopedTempFolder folder;
        environment.Set("VST_PATH", folder.Text());
        Install(folder, c.installed, "HalvaneHostTestVST2Crash");
        CMemDataObject project;
        WriteProject(project, c.stored);
        CVSTPluginPropertyValue value;
        value.DeSerializeFrom(project);
        EXPECT_EQ(value.GetPlugin(), nullptr) << c.label;
        // A plug-in refused by the check is treated like a missing one: the stored path, name and
        // state are written back as they were read.
        CMemDataObject saved;
        value.SerializeTo(saved);
        EXPECT_EQ(OrvexTest::ReadStoredText(saved, "path"), c.stored) << c.label;
        EXPECT_EQ(OrvexTest::ReadStoredText(saved, "pluginName"), "Stored Name") << c.label;
        EXPECT_NEAR(ReadParameter(saved, kTestPluginID, "p1"), 0.25, 1e-6) << c.label;
    }
}

TEST(VSTPluginPropertyValueFactoryTest, ObjectFactoryCreatesAnEmptyValue)
{
    // CreateObject returns an untyped pointer, so the cast is valid only because it names the same
    // interface as the second GUID. A change to one of them needs the same change to the other.
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValue*>(Orvex::Runtime::CreateObject(
            CVSTPluginPropertyValue::GetStaticClassGUID(),
            Orvex::DataModel::Objects::IDynamicPropertyValue::GetStaticTypeGUID())));
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value->GetClassGUID(), CVSTPluginPropertyValue::GetStaticClassGUID());
    // GetObject answers null for an interface GUID the value does not support, while its own class
    // GUID gives back the object.
    EXPECT_EQ(value->GetObject("{E900AD5C-B0A3-480f-A963-328411029EE6}"), nullptr);
    EXPECT_NE(value->GetObject(CVSTPluginPropertyValue::GetStaticClassGUID()), nullptr);
}

TEST_F(VSTPluginPropertyValueTest, DroppedFileBecomesAValueOrShowsTheLoadError)
{
    const std::string plain = Install(first, "Plain.so");
    const std::string notVst = first.WriteFile("Text.so", "not a shared object");
    // Made before the first load, so that a message raised by either load is recorded here and can
    // be counted.
    OrvexTest::CRecordedErrorBoxes boxes;

    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValueLoader> loader(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValueLoader*>(Orvex::Runtime::CreateObject(
            Orvex::Audio::VSTHost::CVSTPluginPropertyLoader::GetStaticTypeGUID(),
            Orvex::DataModel::Objects::IDynamicPropertyValueLoader::GetStaticTypeGUID())));
    ASSERT_NE(loader, nullptr);
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader->Load(plain.c_str()));
    ASSERT_NE(value, nullptr);
    // The loader returns only the general interface; asking for the class GUID gives the pointer
    // that may be cast to the concrete value.
    const auto* vst = static_cast<const CVSTPluginPropertyValue*>(value->GetObject(CVSTPluginPropertyValue::GetStaticClassGUID()));
    ASSERT_NE(vst, nullptr);
    EXPECT_EQ(vst->GetPluginID(), kTestPluginID);
    EXPECT_NE(vst->GetPlugin(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());

    EXPECT_EQ(loader->Load(notVst.c_str()), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1U);
    EXPECT_EQ(boxes.titles[0], "Error Loading the Plug-In");
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test and leaves the text after it open. The message shows the bare name "Text", without
    // folder or extension.
    EXPECT_EQ(boxes.texts[0].rfind("Could not load \"Text\"\n\nPlease check that this is a compatible 64-bit Intel VST "
                                   "plug-in.",
                                   0),
              0U);

    // The value's class with the loader's interface is no pair of the factory.
    EXPECT_EQ(Orvex::Runtime::CreateObject(CVSTPluginPropertyValue::GetStaticClassGUID(),
                                           Orvex::DataModel::Objects::IDynamicPropertyValueLoader::GetStaticTypeGUID()),
              nullptr);
}

// No plug-in is installed under this path, so equality has to be decided from stored data alone.
// One shell file can hold several plug-ins, which is why the same path with ID 1 and ID 2 must
// count as two values.
TEST_F(VSTPluginPropertyValueTest, SamePathWithAnotherIDIsAnotherValue)
{
    CMemDataObject a;
    WriteProject(a, "Shell/Many", 1);
    CMemDataObject b;
    WriteProject(b, "Shell/Many", 2);
    CVSTPluginPropertyValue first;
    first.DeSerializeFrom(a);
    CVSTPluginPropertyValue second;
    second.DeSerializeFrom(b);
    EXPECT_FALSE(first.IsEqual(second));
    CVSTPluginPropertyValue again;
    again.DeSerializeFrom(a);
    EXPECT_TRUE(first.IsEqual(again));
    // Clone returns an object that the caller owns, and the copy must compare equal even though no
    // plug-in was ever loaded.
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> copy(first.Clone());
    EXPECT_TRUE(copy->IsEqual(first));
}

} // namespace

namespace OrvexTest
{
namespace
{

// Runs the fixture's plug-in as a shell: one file offering several sub-plug-ins, each with its own
// ID. The base SetUp comes first so that it cannot overwrite the two settings made after it, and
// both are in place before a test opens the file.
class VSTPluginShellValueTest : public VSTHostFixture
{
protected:
    void SetUp() override
    {
        VSTHostFixture::SetUp();
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        Config().shell = true;
    }
};

// Lists the sub-plug-ins through the iterator, then loads the same file through the loader, which
// has to ask which one is wanted.
TEST_F(VSTPluginShellValueTest, ShellOfThreeGivesThreeValuesAndTheChosenOneIsLoaded)
{
    Orvex::Audio::VSTHost::CVSTPluginIterator plugins(Path().c_str());
    std::vector<std::pair<std::int32_t, std::string>> listed;
    for (plugins.First(); !plugins.IsDone(); plugins.Next())
    {
        const auto* factory =
            static_cast<const Orvex::Audio::VSTHost::CVSTPluginPropertyValueFactory*>(plugins.GetValue());
        listed.emplace_back(factory->GetID(), factory->GetName());
    }
    const std::vector<std::pair<std::int32_t, std::string>> expected = {
        {VstFourCharCode('S', 'u', 'b', '1'), "Sub1"},
        {VstFourCharCode('S', 'u', 'b', '2'), "Sub2"},
        {VstFourCharCode('S', 'u', 'b', '3'), "Sub3"},
    };
    EXPECT_EQ(listed, expected);

    // The index counts from zero, so 1 picks "Sub2". The chooser must exist before Load, which is
    // when the question is asked.
    CPickingShellChooser chooser(1);
    Orvex::Audio::VSTHost::CVSTPluginPropertyLoader loader;
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader.Load(Path().c_str()));
    EXPECT_EQ(chooser.names, (std::vector<std::string>{"Sub1", "Sub2", "Sub3"}));
    ASSERT_NE(value, nullptr);
    // The shell was asked for the chosen sub-plug-in.
    EXPECT_EQ(Config().idInEntry, VstFourCharCode('S', 'u', 'b', '2'));
}

} // namespace
} // namespace OrvexTest

namespace OrvexTest
{
namespace
{

// Preferences offering plug-in folder texts under some of the names a VST 2
// value asks for, counting what it makes and gets back.
class CFolderPreferences : public Orvex::Runtime::INamedObjectsFactory
{
public:
    // Notes each request, then answers only if both the name and the interface match; the GUIDs
    // are compared as text, not by address. The object returned still belongs to `texts`, so a
    // caller gives it back through DestroyObject and must not delete it.
    void* CreateObject(const char* name, const char* interfaceGUID, Orvex::System::IThreadInvoker*) override
    {
        asked.emplace_back(name);
        for (auto& [offered, text] : texts)
        {
            if (offered == name && std::string(interfaceGUID) == Orvex::Runtime::GUIDs::TypeGUID::IConstCaptureString)
            {
                ++made;
                // The cast to the interface has to come before the conversion to void*, because
                // the receiver turns the pointer back into that interface and needs its exact
                // address.
                return static_cast<Orvex::DataModel::IConstCaptureString*>(text.get());
            }
        }
        return nullptr;
    }
    // Only counts, since `texts` owns the objects. A test compares this with `made` to see that
    // everything obtained was returned.
    bool DestroyObject(void*, const char*) override
    {
        ++destroyed;
        return true;
    }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }

    void Offer(const char* name, const std::string& folders)
    {
        texts.emplace_back(name, std::make_unique<Orvex::DataModel::Objects::CCaptureString>(folders.c_str()));
    }

    // Each text lives on the heap behind its own pointer, so addresses already handed out stay
    // valid when a later Offer makes the vector grow.
    std::vector<std::pair<std::string, std::unique_ptr<Orvex::DataModel::Objects::CCaptureString>>> texts;
    std::vector<std::string> asked;
    int made = 0;
    int destroyed = 0;
};

class VSTPluginPreferencesTest : public ::VSTPluginPropertyValueTest
{
};

TEST_F(VSTPluginPreferencesTest, FoldersComeFromTheFirstPreferenceOfTheList)
{
    struct Case
    {
        std::vector<const char*> offered;
        const char* linked;
    };
    // When a plain name and its "_x64" form are both offered, the plain one wins; the "_x64" name
    // is used when it stands alone. An unknown name gives no link at all.
    const Case cases[] = {
        {{"vst_plugins_path_x64", "vst_plugins_path"}, "vst_plugins_path"},
        {{"vst_plugins_paths_x64", "vst_plugins_paths"}, "vst_plugins_paths"},
        {{"vst_plugins_path_x64"}, "vst_plugins_path_x64"},
        {{"other"}, nullptr},
    };
    for (const Case& c : cases)
    {
        CFolderPreferences preferences;
        // Only the preference expected to win gets the real folders; the others say "/elsewhere",
        // so a wrong choice shows up in the list. The doubled semicolon puts an empty entry
        // between home and second, which must be dropped, leaving two folders.
        for (const char* name : c.offered)
            preferences.Offer(name, std::string(name) == (c.linked != nullptr ? c.linked : "") ? home.Text() + ";;" + second.Text()
                                                                                               : "/elsewhere");
        CVSTPluginPropertyValue value;
        value.ConnectPreferences(&preferences);
        EXPECT_EQ(value.HasPreferencesLink(), c.linked != nullptr);
        const Orvex::CoreUtilities::TStringVector<> folders = value.GetFolders();
        std::vector<std::string> listed;
        for (std::int32_t i = 0; i < folders.GetCount(); ++i)
            listed.emplace_back(folders[i].GetString());
        // Without a link the value falls back to the folders of VST_PATH, which are first and
        // second.
        const std::vector<std::string> expected =
            c.linked != nullptr ? std::vector<std::string>{home.Text(), second.Text()}
                                : std::vector<std::string>{first.Text(), second.Text()};
        EXPECT_EQ(listed, expected) << (c.linked != nullptr ? c.linked : "none");
        value.DisconnectPreferences();
        EXPECT_EQ(preferences.destroyed, preferences.made);
    }
}

// Follows one link through its life: connecting twice to the same preferences fetches the text
// once, a clone shares it, and it is given back only when the last holder disconnects.
TEST_F(VSTPluginPreferencesTest, CopiesShareTheLinkUntilTheLastLetsGo)
{
    const std::string file = Install(home, "Fx/Delay.so");
    CFolderPreferences preferences;
    preferences.Offer("vst_plugins_paths", home.Text());
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    value->ConnectPreferences(&preferences);
    value->ConnectPreferences(&preferences);
    EXPECT_EQ(preferences.made, 1);
    ASSERT_TRUE(value->Load(file.c_str(), 0));
    CMemDataObject stored;
    value->SerializeTo(stored);
    // The home folder is not among those of VST_PATH, so the short path shows that the folder list
    // from the preferences was used for saving.
    EXPECT_EQ(ReadStoredText(stored, "path"), "Fx/Delay");

    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> copy(value->Clone());
    // Destroying the original must not return the text, because the copy still depends on it.
    value.reset();
    EXPECT_EQ(preferences.destroyed, 0);
    auto* connect = static_cast<CVSTPluginPropertyValue*>(copy->GetObject(CVSTPluginPropertyValue::GetStaticClassGUID()));
    EXPECT_TRUE(connect->HasPreferencesLink());
    connect->DisconnectPreferences();
    EXPECT_EQ(preferences.destroyed, 1);
    EXPECT_FALSE(connect->HasPreferencesLink());
}

TEST_F(VSTPluginPreferencesTest, TheModelFormReadsTheModelsFolderTextThroughAProxy)
{
    Orvex::Testing::CSkinModelDouble model;
    DataModelSupport::CAttachInvoker invoker;
    // Has to be set before connecting: a model without an invoker gives no link, as the end of
    // this test shows.
    model.invoker = &invoker;
    Orvex::DataModel::Objects::CCaptureString folders((home.Text() + ";" + second.Text()).c_str());
    const Orvex::DataModel::CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    model.GetObjectsDictionary().AddObject("vst_plugins_paths", builder.CreateStringObject(&folders, false, 0), 1);

    CVSTPluginPropertyValue value;
    Orvex::Audio::Plugin::ConnectHostInterfaces(value, nullptr, &model, nullptr);
    ASSERT_TRUE(value.HasPreferencesLink());
    // The proxy attached to the text on the model's thread.
    EXPECT_GT(invoker.invokes, 0);
    EXPECT_EQ(value.GetFolders().GetCount(), 2);
    // Changing the text after connecting changes the answer from two folders to one, so the value
    // reads the text anew each time and keeps no copy of the list.
    folders.SetValue(home.Text().c_str());
    EXPECT_EQ(value.GetFolders().GetCount(), 1);
    // The proxy (and what made it) goes with the link: the leak check sees it.
    value.DisconnectPreferences();

    CVSTPluginPropertyValue alone;
    // The cast gives the null a type, so that the overload taking a skin model is chosen.
    Orvex::Audio::Plugin::ConnectHostInterfaces(alone, nullptr, static_cast<Orvex::AppEngine::ISkinModel*>(nullptr),
                                                nullptr);
    EXPECT_FALSE(alone.HasPreferencesLink());
    // The model still holds the folder text here; the missing invoker alone prevents the link.
    model.invoker = nullptr;
    Orvex::Audio::Plugin::ConnectHostInterfaces(alone, nullptr, &model, nullptr);
    EXPECT_FALSE(alone.HasPreferencesLink());
}

} // namespace
} // namespace OrvexTest
