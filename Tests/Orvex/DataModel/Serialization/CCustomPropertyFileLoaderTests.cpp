/*
 * Checks how a file path selects the loader or saver for a custom property. The lower-case
 * extension forms a metadata name such as "wav_file_loader", and the "ANY" name is the fallback.
 * The fixture gives its property a metadata store in which tests register factories, and the store
 * records the names requested, so both the choice and its order can be checked. A loaded value
 * passes through the optional init object and the delay-load handler into the property, while
 * saving passes the property's current value to the chosen saver. Results go to logs in the
 * fixture, which outlive the short-lived loaders and savers.
 */
#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/CCustomPropertyFileSaver.h"

#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueSaver.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "SerializersTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CCustomPropertyFileLoaderTests
{

namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::DataModel::CCustomPropertyFileLoader;
using Orvex::DataModel::CCustomPropertyFileSaver;
using Orvex::DataModel::Objects::CCaptureCustomProperty;
using Orvex::DataModel::Objects::IConstCustomPropertyInfo;
using Orvex::DataModel::Objects::ICustomPropertyInit;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
using Orvex::DataModel::Objects::IDynamicPropertyValueLoader;
using Orvex::DataModel::Objects::IDynamicPropertyValueSaver;
using namespace OrvexTest::Serializers;
using OrvexTest::DataModelSupport::CTestMetadataStore;

// Kept outside the loaders because a loader is deleted once its load is done, and the test reads
// these records afterwards.
struct LoaderLog
{
    std::vector<std::string> loadedPaths;
    int loadersDeleted = 0;
};

// Makes a number value tagged with its loader's id, or nothing.
class CTestLoader : public IDynamicPropertyValueLoader
{
public:
    CTestLoader(LoaderLog& log, int id, bool succeed) : m_log(log), m_id(id), m_succeed(succeed) {}
    ~CTestLoader() override { ++m_log.loadersDeleted; }
    IDynamicPropertyValue* Load(const char* path) override
    {
        // Logged before the success check, so a loader that yields nothing still leaves a trace of
        // being called.
        m_log.loadedPaths.push_back(path);
        return m_succeed ? new CNumberValue(static_cast<double>(m_id)) : nullptr;
    }

private:
    LoaderLog& m_log;
    int m_id;
    bool m_succeed;
};

// Writes one "tag:path:number" entry per save. The tag shows which registered saver was chosen,
// and std::to_string prints six decimals, so 4.0 becomes "4.000000".
class CTestSaver : public IDynamicPropertyValueSaver
{
public:
    CTestSaver(std::vector<std::string>& log, const char* tag) : m_log(log), m_tag(tag) {}
    bool Save(const IDynamicPropertyValue& value, const char* path) override
    {
        const auto* number = static_cast<const CNumberValue*>(value.GetObject(CNumberValue::GetStaticTypeGUID()));
        m_log.push_back(m_tag + ":" + path + ":" + std::to_string(number != nullptr ? number->number : -1.0));
        return true;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

// Returns -1.0 when the property holds no number value, so tests use other numbers.
double NumberOf(const CCaptureCustomProperty& property)
{
    const auto* number =
        static_cast<const CNumberValue*>(property.GetValue().GetObject(CNumberValue::GetStaticTypeGUID()));
    return number != nullptr ? number->number : -1.0;
}

class CustomPropertyFiles : public ::testing::Test
{
protected:
    CustomPropertyFiles()
    {
        m_metadata = new CTestMetadataStore();
        // The store is handed over with the flag set to true and the fixture never deletes it. The
        // plain pointer is kept to register more entries later and to read the requests.
        property.GetEditableInfo().SetMetadata(m_metadata, true);
    }

    void AddLoader(const char* name, int id, bool succeed = true)
    {
        // The factory captures a pointer to the log instead of the fixture itself. It makes a new
        // loader per request, so the deletion count follows the number of loaders made.
        LoaderLog* log = &loaderLog;
        m_metadata->Register<IDynamicPropertyValueLoader>(
            name, GUIDs::Interface::IDynamicPropertyValueLoader, [log, id, succeed]() {
                return static_cast<IDynamicPropertyValueLoader*>(new CTestLoader(*log, id, succeed));
            });
    }

    void AddSaver(const char* name)
    {
        std::vector<std::string>* log = &savedLog;
        // Copied into a string because the factory runs later, when the caller's name pointer need
        // not be valid any more.
        std::string tag = name;
        m_metadata->Register<IDynamicPropertyValueSaver>(
            name, GUIDs::Interface::IDynamicPropertyValueSaver,
            [log, tag]() { return static_cast<IDynamicPropertyValueSaver*>(new CTestSaver(*log, tag.c_str())); });
    }

    const std::vector<std::string>& Requests() const { return m_metadata->Requests(); }

    CCaptureCustomProperty property;
    LoaderLog loaderLog;
    std::vector<std::string> savedLog;

private:
    CTestMetadataStore* m_metadata;
};

TEST_F(CustomPropertyFiles, ExtensionLoaderIsAskedInLowerCaseBeforeTheFallback)
{
    AddLoader("ANY_file_loader", 2);
    CCustomPropertyFileLoader loader(&property, nullptr, nullptr);
    // No "wav" loader is registered yet, so both names are asked in turn and loader 2 supplies the
    // value 2.0. Lower case applies to the name alone: the path reaches the loader as given.
    EXPECT_TRUE(loader.Load("/samples/Kick.WAV"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"wav_file_loader", "ANY_file_loader"}));
    EXPECT_DOUBLE_EQ(NumberOf(property), 2.0);
    EXPECT_EQ(loaderLog.loadedPaths, (std::vector<std::string>{"/samples/Kick.WAV"}));
    EXPECT_EQ(loaderLog.loadersDeleted, 1);

    // The same loader object finds the new entry, so the lookup happens at each load. The last
    // request is now the "wav" name, which shows that a hit skips the fallback.
    AddLoader("wav_file_loader", 1);
    EXPECT_TRUE(loader.Load("/samples/Snare.Wav"));
    EXPECT_DOUBLE_EQ(NumberOf(property), 1.0);
    EXPECT_EQ(Requests().back(), "wav_file_loader");
}

struct RefusedPath
{
    const char* label;
    const char* path;
};

class CustomPropertyFilesRefused : public CustomPropertyFiles, public ::testing::WithParamInterface<RefusedPath>
{
};

// Fallbacks are registered for both directions, so a refusal can't be blamed on a missing handler.
// The empty request list shows that the path is rejected before the metadata is asked.
TEST_P(CustomPropertyFilesRefused, PathWithoutExtensionAsksForNothing)
{
    AddLoader("ANY_file_loader", 2);
    AddSaver("ANY_file_saver");
    property.SetValue(CNumberValue(8.0));
    CCustomPropertyFileLoader loader(&property, nullptr, nullptr);
    CCustomPropertyFileSaver saver(&property);
    EXPECT_FALSE(loader.Load(GetParam().path));
    EXPECT_FALSE(saver.Save(GetParam().path));
    EXPECT_TRUE(Requests().empty());
    EXPECT_DOUBLE_EQ(NumberOf(property), 8.0);
    EXPECT_TRUE(savedLog.empty());
}

// The dot in "/a/dir.old/file" comes before the last slash and so starts no extension. In
// "/plugins/synth." nothing follows the dot, which counts as no extension either.
INSTANTIATE_TEST_SUITE_P(Paths, CustomPropertyFilesRefused,
                         ::testing::Values(RefusedPath{"NoDot", "/plugins/synth"},
                                           RefusedPath{"DotInAFolderOnly", "/a/dir.old/file"},
                                           RefusedPath{"LoneDot", "/plugins/synth."}, RefusedPath{"Empty", ""},
                                           RefusedPath{"Null", nullptr}),
                         [](const ::testing::TestParamInfo<RefusedPath>& info) { return info.param.label; });

TEST_F(CustomPropertyFiles, NoLoaderOrNoValueLeavesThePropertyUnchanged)
{
    property.SetValue(CNumberValue(8.0));
    CCustomPropertyFileLoader loader(&property, nullptr, nullptr);
    // With nothing registered, both names are tried before the load fails.
    EXPECT_FALSE(loader.Load("/plugins/synth.so"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"so_file_loader", "ANY_file_loader"}));

    // This loader exists but returns null. The property keeps 8.0, and the loader is still
    // deleted.
    AddLoader("so_file_loader", 3, false);
    EXPECT_FALSE(loader.Load("/plugins/synth.so"));
    EXPECT_DOUBLE_EQ(NumberOf(property), 8.0);
    EXPECT_EQ(loaderLog.loadersDeleted, 1);
}

TEST_F(CustomPropertyFiles, PropertyWithoutMetadataIsRefused)
{
    // Uses a property of its own, since the fixture's property has a metadata store from the
    // start.
    CCaptureCustomProperty bare;
    CCustomPropertyFileLoader loader(&bare, nullptr, nullptr);
    CCustomPropertyFileSaver saver(&bare);
    EXPECT_FALSE(loader.Load("/x/a.wav"));
    EXPECT_FALSE(saver.Save("/x/a.wav"));
}

TEST_F(CustomPropertyFiles, LoadedValueGoesThroughTheInitAndTheDelayLoadHandler)
{
    // Adds 100 to the loaded number, so the final value proves that Execute ran on the object that
    // reached the property: 5 from the loader becomes 105. The log shows that Connect comes first.
    struct CInit : public ICustomPropertyInit
    {
        CInit(std::vector<std::string>& log, int& deleted) : log(log), deleted(deleted) {}
        ~CInit() override { ++deleted; }
        void Connect(const IConstCustomPropertyInfo&) override { log.push_back("connect"); }
        void Execute(IDynamicPropertyValue* value) override
        {
            log.push_back("execute");
            static_cast<CNumberValue*>(value->GetObject(CNumberValue::GetStaticTypeGUID()))->number += 100.0;
        }
        std::vector<std::string>& log;
        int& deleted;
    };
    std::vector<std::string> initLog;
    int initDeleted = 0;
    AddLoader("vst3_file_loader", 5);
    {
        CCustomPropertyFileLoader loader(&property, new CInit(initLog, initDeleted), nullptr);
        EXPECT_TRUE(loader.Load("/plugins/Synth.vst3"));
        EXPECT_DOUBLE_EQ(NumberOf(property), 105.0);
        EXPECT_EQ(initLog, (std::vector<std::string>{"connect", "execute"}));
        // A plain number value is already complete, so the handler has nothing to wait for.
        EXPECT_FALSE(loader.GetDelayLoadHandler().IsConnected());
    }
    // The loader took ownership of the init object and frees it when the block ends.
    EXPECT_EQ(initDeleted, 1);
}

TEST_F(CustomPropertyFiles, SaverIsChosenLikeTheLoaderAndGetsTheCurrentValue)
{
    AddSaver("ANY_file_saver");
    property.SetValue(CNumberValue(4.0));
    CCustomPropertyFileSaver saver(&property);
    // The saver follows the same order: "fxp" in lower case, then the fallback. The logged path
    // keeps its capital letters.
    EXPECT_TRUE(saver.Save("/out/preset.FXP"));
    EXPECT_EQ(Requests(), (std::vector<std::string>{"fxp_file_saver", "ANY_file_saver"}));
    EXPECT_EQ(savedLog, (std::vector<std::string>{"ANY_file_saver:/out/preset.FXP:4.000000"}));

    // With an exact match registered, the tag in the last entry changes from the fallback to
    // "fxp_file_saver".
    AddSaver("fxp_file_saver");
    EXPECT_TRUE(saver.Save("/out/preset.fxp"));
    EXPECT_EQ(savedLog.back(), "fxp_file_saver:/out/preset.fxp:4.000000");
}

} // namespace CCustomPropertyFileLoaderTests
