/*
 * Checks how a hosted VST3 plug-in is stored in a project as a property value and found again when
 * the project is read. The tests install copies of the test bundles in temporary folders, write a
 * stored project or save a live value, and then read it into a new value. That value may find its
 * module by the stored path, by its file name in another folder, through the path cache, or by a
 * similar name together with the class ID. If none of these gives a plug-in, the value has to keep
 * the stored state and name and write them back. The last tests go through the loader, with its
 * class chooser and error box, and the object factory.
 */
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"

#include "Orvex/Audio/PluginHost/HostedPluginValueTestSupport.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyLoader.h"
#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Platform/OS/PluginModule.h"

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Orvex::Audio::VST3Host::CVST3PluginAdapter;
using Orvex::Audio::VST3Host::CVST3PluginPropertyValue;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// The class ID of kVst3TestProcessorCID in its stored form, 32 hexadecimal digits. It is also part
// of the key under which the state is stored.
constexpr const char* kTestClassText = "48616C76546573745653543350726F63";
// Its text form ends in 32 where kTestClassText ends in 63 and is otherwise the same, so a
// comparison that left out the last byte would confuse the two classes.
constexpr Steinberg::FUID kSecondClassID{0x48616C76, 0x54657374, 0x56535433, 0x50726F32};
// The test plug-in's parameter whose value its component state carries.
constexpr Steinberg::Vst::ParamID kStateParameter = 3;

// Needs a value with a loaded plug-in, as the pointer is followed without a test; callers assert
// that first. The cast to a reference throws if the plug-in is of another kind.
CVST3PluginAdapter& AdapterOf(const CVST3PluginPropertyValue& value)
{
    return dynamic_cast<CVST3PluginAdapter&>(*value.GetPlugin()->Get());
}

// Gives the parameter in its own units, not normalized: the tests set and expect 5000.
double StateParameterOf(const CVST3PluginPropertyValue& value)
{
    return AdapterOf(value).GetVST3Processor().GetParamsAdapter().Find(kStateParameter)->GetValue();
}

// The change goes through an audio block and not just into a value slot, because the tests that
// use it depend on the component's state having taken the new value.
void ChangeState(const CVST3PluginPropertyValue& value, double parameter)
{
    SetVst3ParameterThroughABlock(AdapterOf(value), kStateParameter, parameter);
}

// Copies of the test bundles in listed VST3 folders: `VST3_PATH` names two
// temporary folders, `HOME` a third. A copy is renamed inside too, as a
// bundle's shared object carries the bundle's name.
class VST3PluginPropertyValueTest : public OrvexTest::PluginFoldersFixture
{
protected:
    VST3PluginPropertyValueTest() : PluginFoldersFixture("VST3_PATH", Orvex::Audio::PluginHost::GetVST3PathCache()) {}

    // Builds the bundle's folder layout around a copy of the shared object and returns the bundle
    // path, the form that Load takes. A null variant copies the main bundle. Copying onto an
    // existing file throws, so a name can be installed once in each folder.
    static std::string Install(const ScopedTempFolder& folder, const std::string& relative,
                               const char* variant = nullptr)
    {
        const std::filesystem::path bundle = folder.Path() / relative;
        const std::filesystem::path objects = bundle / "Contents" / "x86_64-linux";
        std::filesystem::create_directories(objects);
        // The name comes from the last part of the path alone: "Acme/Echo.vst3" gives Echo.so
        // inside that bundle.
        std::filesystem::copy_file(Vst3TestObjectPath(variant), objects / (bundle.stem().string() + ".so"));
        return bundle.string();
    }

    // A project's stored value whose state holds the given component chunk.
    static void WriteProject(IWriteDataStream& stream, const char* path, const char* classText = kTestClassText)
    {
        CMemDataObject state;
        state.WriteInt("version", 1);
        state.WriteBool("bypassed", false);
        // Not a state that the test plug-in accepts, but four bytes that are easy to recognise
        // when a value writes them back unread.
        const unsigned char chunk[] = {1, 2, 3, 4};
        state.WriteBytes("chunk", chunk, sizeof(chunk));
        stream.WriteString("type", "vst3");
        stream.WriteString("path", path);
        stream.WriteString("pluginID", classText);
        stream.WriteBool("savedState", true);
        // The key joins "plugin" and the class text, so the state belongs to one class;
        // StoredChunk has to build the same key to find it.
        stream.WriteObject((std::string("plugin") + classText).c_str(), CStoredStateWriter(state));
        // Differs from the name that the plug-in reports, which shows whether a saved name came
        // from the project or from a loaded module.
        stream.WriteString("pluginName", "Stored Name");
    }

    // Returns the component chunk stored for the class. If the state object or the chunk is
    // missing, the result is empty, so the callers need no separate error case.
    static std::vector<unsigned char> StoredChunk(const IReadDataStream& stream, const char* classText)
    {
        struct CChunk : Orvex::Serialization::IDeSerialize
        {
            std::vector<unsigned char> bytes;
            bool DeSerializeFrom(const IReadDataStream& s) override
            {
                unsigned char* data = nullptr;
                std::size_t size = 0;
                if (!s.ReadBytes("chunk", data, size))
                    return false;
                // ReadBytes hands over an array that the caller must delete. It gets an owner
                // before assign, which may throw when it allocates.
                std::unique_ptr<unsigned char[]> owned(data);
                bytes.assign(data, data + size);
                return true;
            }
        } chunk;
        stream.ReadObject((std::string("plugin") + classText).c_str(), chunk);
        return chunk.bytes;
    }
};

TEST_F(VST3PluginPropertyValueTest, SavesRelativeToTheFolderAndReopensWithItsState)
{
    const std::string bundle = Install(second, "Acme/Echo.vst3");
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.Load(bundle.c_str(), kVst3TestProcessorCID)) << Platform::OS::GetLastErrorText();
    EXPECT_STREQ(value.GetPluginName().GetString(), "Halvane Test VST3");
    ChangeState(value, 5000.0);

    // The value goes through real XML text and a second parse, so the state also has to survive
    // being written as characters, which an in-memory object would not show.
    CXmlDataObject xml("Root", 0);
    ASSERT_TRUE(static_cast<IWriteDataStream&>(xml).WriteObject("value", value));
    char* text = nullptr;
    ASSERT_TRUE(xml.ToText(text));
    std::unique_ptr<char[]> owned(text);
    CXmlDataObject again("Root", 0);
    ASSERT_TRUE(again.Parse(text, std::string(text).size()));

    // Reads the stored fields directly, without the value class, so a mistake made alike in
    // writing and reading cannot hide.
    struct CPeek : Orvex::Serialization::IDeSerialize
    {
        std::string type, path, id;
        bool hasState = false;
        bool DeSerializeFrom(const IReadDataStream& s) override
        {
            type = ReadStoredText(s, "type");
            path = ReadStoredText(s, "path");
            id = ReadStoredText(s, "pluginID");
            hasState = !StoredChunk(s, kTestClassText).empty();
            return true;
        }
    } peek;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(again).ReadObject("value", peek));
    EXPECT_EQ(peek.type, "vst3");
    // Both the listed folder and the extension are left out: "Acme/Echo.vst3" below the second
    // folder is stored as "Acme/Echo". The reopened value has to put both back to reach the full
    // path.
    EXPECT_EQ(peek.path, "Acme/Echo");
    EXPECT_EQ(peek.id, kTestClassText);
    EXPECT_TRUE(peek.hasState);

    CVST3PluginPropertyValue reopened;
    ASSERT_TRUE(static_cast<const IReadDataStream&>(again).ReadObject("value", reopened));
    ASSERT_NE(reopened.GetPlugin(), nullptr);
    EXPECT_EQ(reopened.GetPath(), Orvex::Core::CCharString(bundle.c_str()));
    EXPECT_TRUE(reopened.IsEqual(value));
    EXPECT_NEAR(StateParameterOf(reopened), 5000.0, 1e-6);
}

TEST_F(VST3PluginPropertyValueTest, PathsOutsideTheFoldersStayAbsolute)
{
    struct Case
    {
        // The label only marks failures; listed and installed are both relative to a fresh root
        // folder.
        const char* label;
        const char* listed;
        const char* installed;
    };
    // A folder that matches only without letter case does not hold the file.
    const Case cases[] = {
        {"no listed folder holds it", "Listed", "Elsewhere/Echo.vst3"},
        {"listed only in another case", "Acme", "acme/Echo.vst3"},
    };
    for (const Case& c : cases)
    {
        ScopedTempFolder root;
        std::filesystem::create_directories(root.Path() / c.listed);
        // Replaces the fixture's folders for this row, so the bundle lies beside the listed folder
        // and not in it. The second row needs a file system that tells "Acme" from "acme".
        environment.Set("VST3_PATH", root / c.listed);
        const std::string bundle = Install(root, c.installed);
        CVST3PluginPropertyValue value;
        ASSERT_TRUE(value.Load(bundle.c_str(), kVst3TestProcessorCID)) << c.label;
        CMemDataObject stored;
        value.SerializeTo(stored);
        // The folder stays in front, but the extension goes here too: the first row stores the
        // root followed by "Elsewhere/Echo".
        EXPECT_EQ(ReadStoredText(stored, "path"), (root.Path() / c.installed).replace_extension().string()) << c.label;
    }
}

TEST_F(VST3PluginPropertyValueTest, MissingModuleWritesBackWhatWasRead)
{
    CMemDataObject project;
    WriteProject(project, "Gone/Missing");
    CVST3PluginPropertyValue value;
    // A missing module is no read error: the value is complete and merely has no plug-in.
    EXPECT_TRUE(value.DeSerializeFrom(project));
    EXPECT_EQ(value.GetPlugin(), nullptr);
    EXPECT_TRUE(value.HasSavedState());
    EXPECT_STREQ(value.GetPluginName().GetString(), "Stored Name");

    // Saving must not lose anything, or opening and saving a project where the plug-in is not
    // installed would destroy its settings.
    CMemDataObject saved;
    EXPECT_TRUE(value.SerializeTo(saved));
    EXPECT_EQ(ReadStoredText(saved, "path"), "Gone/Missing");
    EXPECT_EQ(ReadStoredText(saved, "pluginID"), kTestClassText);
    EXPECT_EQ(ReadStoredText(saved, "pluginName"), "Stored Name");
    bool savedState = false;
    EXPECT_TRUE(saved.ReadBool("savedState", savedState));
    EXPECT_TRUE(savedState);
    EXPECT_EQ(StoredChunk(saved, kTestClassText), (std::vector<unsigned char>{1, 2, 3, 4}));
}

TEST_F(VST3PluginPropertyValueTest, StoredClassIDsThatAreNotOneAreIncomplete)
{
    struct Case
    {
        const char* label;
        const char* id;
    };
    // The rows break the form in three ways: 8 digits, 32 characters of which the last four are no
    // digits, and 34 digits. Each keeps a valid beginning, which must not survive as part of an
    // ID.
    const Case cases[] = {
        {"too short", "48616C76"},
        {"not hexadecimal", "48616C7654657374565354335072XXXX"},
        {"too long", "48616C76546573745653543350726F6300"},
    };
    for (const Case& c : cases)
    {
        CMemDataObject project;
        WriteProject(project, "Gone/Missing", c.id);
        CVST3PluginPropertyValue value;
        value.DeSerializeFrom(project);
        CMemDataObject saved;
        value.SerializeTo(saved);
        // The whole ID is written as zeros, even where 28 of the 32 digits could be read.
        EXPECT_EQ(ReadStoredText(saved, "pluginID"), "00000000000000000000000000000000") << c.label;
    }
    // Without a pluginID the read is incomplete.
    CMemDataObject project;
    WriteProject(project, "Gone/Missing");
    project.RemoveValue("pluginID");
    CVST3PluginPropertyValue value;
    EXPECT_FALSE(value.DeSerializeFrom(project));
}

TEST_F(VST3PluginPropertyValueTest, MovedBundleIsFoundAsOneFileAndCached)
{
    const std::string moved = Install(second, "Elsewhere/Deeper/Echo.vst3");
    CMemDataObject project;
    // The stored folder "Acme" does not exist; only the file name Echo.vst3 matches the installed
    // bundle, two folders deep elsewhere.
    WriteProject(project, "Acme/Echo");
    CVST3PluginPropertyValue value;
    value.DeSerializeFrom(project);
    ASSERT_NE(value.GetPlugin(), nullptr);
    EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString(moved.c_str()));
    std::string found;
    // The cache is keyed by the stored relative path with its extension added, not by the file
    // name alone, and it holds the full path of the bundle found.
    EXPECT_TRUE(Orvex::Audio::PluginHost::GetVST3PathCache().Lookup("Acme/Echo.vst3", found));
    EXPECT_EQ(found, moved);
    // The stored state was offered to the plug-in, which refused the
    // stranger's chunk, and was dropped.
    EXPECT_FALSE(value.HasSavedState());

    // A copy in the first folder, which a search would reach first: the
    // second value still takes the cached path.
    Install(first, "Other/Echo.vst3");
    CVST3PluginPropertyValue cached;
    cached.DeSerializeFrom(project);
    EXPECT_EQ(cached.GetPath(), Orvex::Core::CCharString(moved.c_str()));
    EXPECT_NE(cached.GetPlugin(), nullptr);
}

TEST_F(VST3PluginPropertyValueTest, RenamedBundleIsFoundByASimilarNameAndItsClass)
{
    struct Case
    {
        const char* stored;
        const char* installed;
        const char* classText;
        bool found;
    };
    // One character more or one fewer is still similar, as with Echo2 and Ech, but two fewer is
    // not. The extension must match in letter case. The last row has the file name of the first,
    // yet fails because the module does not offer the stored class.
    const Case cases[] = {
        {"Echo", "Echo2.vst3", kTestClassText, true},
        {"Echo", "Delay.vst3", kTestClassText, false},
        {"Echo", "Ech.vst3", kTestClassText, true},
        {"Echo", "Ec.vst3", kTestClassText, false},
        {"Echo", "Echo2.VST3", kTestClassText, false},
        {"Echo", "Echo2.vst3", "48616C76546573745653543350726F32", false},
    };
    for (const Case& c : cases)
    {
        // Each row gets its own folder, so a bundle installed for an earlier row cannot be found
        // in a later one.
        ScopedTempFolder folder;
        environment.Set("VST3_PATH", folder.Text());
        const std::string bundle = Install(folder, std::string("Sub/") + c.installed);
        CMemDataObject project;
        WriteProject(project, c.stored, c.classText);
        CVST3PluginPropertyValue value;
        value.DeSerializeFrom(project);
        EXPECT_EQ(value.GetPlugin() != nullptr, c.found) << c.installed << " " << c.classText;
        if (c.found)
        {
            EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString(bundle.c_str())) << c.installed;
        }
    }
}

TEST_F(VST3PluginPropertyValueTest, MapChangeThroughAStateReadReloadsOnceKeepingTheState)
{
    const std::string bundle = Install(first, "Echo.vst3");
    CVST3PluginPropertyValue value;
    ASSERT_TRUE(value.Load(bundle.c_str(), kVst3TestProcessorCID));
    Orvex::Audio::DSP::AudioInitParams settings;
    settings.sampleRate = 48000.0;
    settings.maxBlockSize = 64;
    value.SetAudioInit(settings);
    // Set on the instance that the map change replaces, so finding 5000 afterwards shows that the
    // state moved to the new instance.
    ChangeState(value, 5000.0);

    ExpectAMapChangeToReloadOnce(value);
    EXPECT_NEAR(StateParameterOf(value), 5000.0, 1e-6);
}

TEST_F(VST3PluginPropertyValueTest, SameModuleWithAnotherClassIsAnotherValue)
{
    CMemDataObject a;
    // No such module is installed, so both values stay without a plug-in and are compared by what
    // was stored: same path, different class.
    WriteProject(a, "Shell/Many", kTestClassText);
    CMemDataObject b;
    WriteProject(b, "Shell/Many", "48616C76546573745653543350726F32");
    CVST3PluginPropertyValue one;
    one.DeSerializeFrom(a);
    CVST3PluginPropertyValue other;
    other.DeSerializeFrom(b);
    EXPECT_FALSE(one.IsEqual(other));
    CVST3PluginPropertyValue again;
    again.DeSerializeFrom(a);
    EXPECT_TRUE(one.IsEqual(again));
    // The caller owns the clone. It must be equal even though there is no plug-in to copy.
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> copy(one.Clone());
    EXPECT_TRUE(copy->IsEqual(one));
    // A VST 2 value's lookup key is not this class.
    EXPECT_EQ(one.GetObject("{37B3E375-2258-4189-8507-350088B68F4C}"), nullptr);
}

TEST_F(VST3PluginPropertyValueTest, ReloadTakesTheSameClassFromTheModuleTheUserPointsTo)
{
    // A project whose module is gone (from outside the listed folders), with
    // the state of a changed plug-in.
    const std::string original = Install(home, "Echo.vst3");
    CMemDataObject project;
    {
        // The inner scope ends this value, and its use of the module, before the bundle is
        // deleted; only the saved project goes on.
        CVST3PluginPropertyValue value;
        ASSERT_TRUE(value.Load(original.c_str(), kVst3TestProcessorCID));
        ChangeState(value, 5000.0);
        value.SerializeTo(project);
    }
    project.WriteString("path", "Gone/Echo");
    std::filesystem::remove_all(original);
    CVST3PluginPropertyValue value;
    value.DeSerializeFrom(project);
    ASSERT_EQ(value.GetPlugin(), nullptr);
    ASSERT_TRUE(value.HasSavedState());

    // A failed reload must leave the stored state in place, or the next attempt with the right
    // module would have nothing to restore.
    EXPECT_FALSE(value.Reload((first.Path() / "Nothing.vst3").c_str()));
    EXPECT_TRUE(value.HasSavedState());
    // Installed only after the project was read. Had it been there earlier, the search by file
    // name could have found it and left nothing to reload.
    const std::string copy = Install(second, "Copy/Echo.vst3");
    ASSERT_TRUE(value.Reload(copy.c_str()));
    EXPECT_EQ(value.GetPath(), Orvex::Core::CCharString(copy.c_str()));
    // Once the plug-in has taken the state, the value drops its stored copy. The class ID comes
    // from the project, as Reload is given just a path.
    EXPECT_FALSE(value.HasSavedState());
    EXPECT_NEAR(StateParameterOf(value), 5000.0, 1e-6);
}

TEST_F(VST3PluginPropertyValueTest, CrashingModulesAreCheckedBeforeTheyRunHere)
{
    const ScopedRealLoadCheck check(environment);
    // The listing passes the check, so the similar-name search takes the
    // module, whose instance then fails the check.
    struct Case
    {
        const char* label;
        const char* stored;
        const char* installed;
        // The path expected in the saved project. In the second row it changes from "Echo" to
        // "Echo2", as the search had already settled on that module when its instance failed.
        const char* saved;
    };
    const Case cases[] = {
        {"the named module", "Crashy", "Crashy.vst3", "Crashy"},
        {"a candidate of the similar-name search", "Echo", "Echo2.vst3", "Echo2"},
    };
    for (const Case& c : cases)
    {
        ScopedTempFolder folder;
        environment.Set("VST3_PATH", folder.Text());
        // If the module ran here without a check, its crash would end the whole test process and
        // not just this row.
        Install(folder, c.installed, "HalvaneTestVST3CrashInCreate");
        CMemDataObject project;
        WriteProject(project, c.stored);
        CVST3PluginPropertyValue value;
        value.DeSerializeFrom(project);
        EXPECT_EQ(value.GetPlugin(), nullptr) << c.label;
        CMemDataObject saved;
        value.SerializeTo(saved);
        EXPECT_EQ(ReadStoredText(saved, "path"), c.saved) << c.label;
        EXPECT_EQ(ReadStoredText(saved, "pluginName"), "Stored Name") << c.label;
        EXPECT_EQ(StoredChunk(saved, kTestClassText), (std::vector<unsigned char>{1, 2, 3, 4})) << c.label;
        // A load by hand fails with the check's reason.
        const Orvex::Core::CCharString path(value.GetPath());
        EXPECT_FALSE(value.Load(path.GetString(), kVst3TestProcessorCID)) << c.label;
        // Asks only that some reason is given; its wording is left open.
        EXPECT_STRNE(Platform::OS::GetLastErrorText(), "") << c.label;
    }
}

// Creates the loader the way the program does, by class and interface GUID. The cast is right only
// because it names the interface that was asked for. The caller owns the result, which is null if
// the factory does not know the pair.
std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValueLoader> CreateLoader()
{
    return std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValueLoader>(
        static_cast<Orvex::DataModel::Objects::IDynamicPropertyValueLoader*>(Orvex::Runtime::CreateObject(
            Orvex::Audio::VST3Host::CVST3PluginPropertyLoader::GetStaticTypeGUID(),
            Orvex::DataModel::Objects::IDynamicPropertyValueLoader::GetStaticTypeGUID())));
}

TEST_F(VST3PluginPropertyValueTest, ModuleListsItsAudioClassesAndTheChosenOneBecomesAValue)
{
    const std::string bundle = Install(first, "Two.vst3", "HalvaneTestVST3TwoAudioClasses");
    Orvex::Audio::VST3Host::CVST3PluginIterator classes(bundle.c_str());
    std::vector<std::pair<std::string, std::string>> listed;
    for (classes.First(); !classes.IsDone(); classes.Next())
    {
        const auto* factory =
            static_cast<const Orvex::Audio::VST3Host::CVST3PluginPropertyValueFactory*>(classes.GetValue());
        // Room for the 32 digits of a class ID and the closing zero.
        char text[33];
        factory->GetClassID().toString(text);
        listed.emplace_back(factory->GetName(), text);
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Halvane Test VST3", kTestClassText},
        {"Halvane Test VST3 Second", "48616C76546573745653543350726F32"},
    };
    EXPECT_EQ(listed, expected);

    // Answers the class choice with entry 1, the second one, and records what it was offered. It
    // has to exist before the loader runs.
    CPickingShellChooser chooser(1);
    auto loader = CreateLoader();
    ASSERT_NE(loader, nullptr);
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader->Load(bundle.c_str()));
    ASSERT_NE(value, nullptr);
    // One title in the list also means that the choice was offered once.
    EXPECT_EQ(chooser.titles, std::vector<std::string>{"VST3 Plug-In Shell - Select"});
    EXPECT_EQ(chooser.names, (std::vector<std::string>{"Halvane Test VST3", "Halvane Test VST3 Second"}));
    const auto* vst3 = static_cast<const CVST3PluginPropertyValue*>(value->GetObject(CVST3PluginPropertyValue::GetStaticClassGUID()));
    ASSERT_NE(vst3, nullptr);
    EXPECT_EQ(vst3->GetPluginID(), kSecondClassID);
    EXPECT_NE(vst3->GetPlugin(), nullptr);
    EXPECT_STREQ(vst3->GetPluginName().GetString(), "Halvane Test VST3 Second");
}

TEST_F(VST3PluginPropertyValueTest, DroppedFileThatIsNoModuleShowsTheLoadError)
{
    // The control case: a bundle with one audio class loads without an error box, so the box
    // counted below belongs to the text file.
    const std::string plain = Install(first, "Plain.vst3");
    const std::string notVst3 = first.WriteFile("Text.vst3", "not a module");
    CRecordedErrorBoxes boxes;
    auto loader = CreateLoader();
    ASSERT_NE(loader, nullptr);
    std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader->Load(plain.c_str()));
    EXPECT_NE(value, nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(loader->Load(notVst3.c_str()), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1U);
    // A search limited to position 0 is a test for the beginning, so whatever follows this part is
    // free. The message names the file without folder or extension.
    EXPECT_EQ(boxes.texts[0].rfind("Could not load \"Text\"\n\nPlease check that this is a compatible 64-bit Intel "
                                   "VST3 plug-in.",
                                   0),
              0U);
}

TEST(VST3PluginPropertyValueFactoryTest, ObjectFactoryPairsEachClassWithItsInterfacesOnly)
{
    using Orvex::DataModel::Objects::IDynamicPropertyValue;
    using Orvex::DataModel::Objects::IDynamicPropertyValueLoader;
    const char* const value = CVST3PluginPropertyValue::GetStaticClassGUID();
    const char* const loader = Orvex::Audio::VST3Host::CVST3PluginPropertyLoader::GetStaticTypeGUID();
    std::unique_ptr<IDynamicPropertyValue> empty(
        static_cast<IDynamicPropertyValue*>(Orvex::Runtime::CreateObject(value, IDynamicPropertyValue::GetStaticTypeGUID())));
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->GetClassGUID(), value);
    EXPECT_EQ(empty->GetObject("{E900AD5C-B0A3-480f-A963-328411029EE6}"), nullptr);
    // The same class is asked for through another of its interfaces. Each cast has to name the
    // interface whose GUID was passed, since the factory's result does not carry its type.
    std::unique_ptr<Orvex::Audio::PluginHost::IAudioPluginPropertyValue> hosted(
        static_cast<Orvex::Audio::PluginHost::IAudioPluginPropertyValue*>(Orvex::Runtime::CreateObject(
            value, Orvex::Audio::PluginHost::IAudioPluginPropertyValue::GetStaticTypeGUID())));
    EXPECT_NE(hosted, nullptr);
    // Crossed pairs give null and not an object of the wrong type, which the casts above could not
    // detect.
    EXPECT_EQ(Orvex::Runtime::CreateObject(value, IDynamicPropertyValueLoader::GetStaticTypeGUID()), nullptr);
    EXPECT_EQ(Orvex::Runtime::CreateObject(loader, IDynamicPropertyValue::GetStaticTypeGUID()), nullptr);
}

} // namespace
} // namespace OrvexTest
