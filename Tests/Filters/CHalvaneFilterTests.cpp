#include "Filters/CHalvaneFilter.h"

#include "Filters/CStubScriptImpl.h"
#include "Filters/FakeTransport.h"
#include "Filters/FilterTestFolders.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace
{

using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::IConstParamInfo;
using Orvex::DataModel::Objects::IConstStringInfo;
using PluginsFilters::CHalvaneFilter;
namespace fs = std::filesystem;

std::set<std::string> MetadataNames(const Orvex::DataModel::IConstObjectInfo* info)
{
    std::set<std::string> names;
    if (info == nullptr || info->GetMetadata() == nullptr)
        return names;
    auto* factory = const_cast<Orvex::Runtime::IClonableNamedObjectsFactory*>(info->GetMetadata());
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> it(factory->GetNames());
    for (it->First(); !it->IsDone(); it->Next())
        names.insert(it->GetValue());
    return names;
}

std::string Text(const IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "";
}

CHalvaneFilter::FilterSetup StandaloneSetup()
{
    CHalvaneFilter::FilterSetup setup;
    setup.defaultScriptName = "default.cxx";
    return setup;
}

// A script implementation that records where it ran.
struct ImplRecord
{
    std::thread::id loadThread;
    std::thread::id deleteThread;
    std::string loadedPath;
    int loads = 0;
    bool deleted = false;
    std::string logPathAtDelete;
};

class CFakeImpl : public Halvane::Testing::CStubScriptImpl
{
public:
    CFakeImpl(ImplRecord& record, bool scriptCode, const CHalvaneFilter& filter)
        : m_record(record), m_scriptCode(scriptCode), m_filter(filter)
    {
    }
    ~CFakeImpl() override
    {
        m_record.deleteThread = std::this_thread::get_id();
        m_record.deleted = true;
        m_record.logPathAtDelete = m_filter.GetOutputStringsValues().GetValue(5);
    }
    bool Load(const char* path, Orvex::Core::IMessageLog& log) override
    {
        m_record.loadThread = std::this_thread::get_id();
        m_record.loadedPath = path;
        ++m_record.loads;
        log.LogMessage(2, "loaded", 0);
        return true;
    }
    bool IsScriptEngineCode() const override { return m_scriptCode; }

private:
    ImplRecord& m_record;
    bool m_scriptCode;
    const CHalvaneFilter& m_filter;
};

class CTestFilter : public CHalvaneFilter
{
public:
    CTestFilter(const FilterSetup& setup, ImplRecord& record, bool scriptCode)
        : CHalvaneFilter(setup, 16, 16), m_record(record), m_scriptCode(scriptCode)
    {
    }

protected:
    IDSPScriptImpl* CreateScriptImpl(const char*) override { return new CFakeImpl(m_record, m_scriptCode, *this); }

private:
    ImplRecord& m_record;
    bool m_scriptCode;
};

class CThreadCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override { thread = std::this_thread::get_id(); }
    std::thread::id thread;
};

class CHalvaneFilterTest : public Halvane::Testing::FilterFoldersTest
{
protected:
    std::string LogsFolder() const { return Documents() + "/Tollan Audio/Halvane/Logs"; }

    int LogFiles() const
    {
        int count = 0;
        if (fs::is_directory(LogsFolder()))
            for (const auto& entry : fs::directory_iterator(LogsFolder()))
                count += entry.path().filename().string().rfind("dsplog-", 0) == 0 ? 1 : 0;
        return count;
    }
};

// The counts depend on maxInputParamsCount, a per-process value: every row
// builds its filter in a process of its own and reports what differs.
TEST_F(CHalvaneFilterTest, PositionsFollowTheConfiguredCountAndMeterChannels)
{
    struct Case
    {
        int n;
        int inMeters;
        int outMeters;
        bool useScriptParameters;
        bool hide;
        int inputs, inputStrings, outputs, privates, inStringsCount, sourceType, strings, firstScriptString;
    };
    const Case cases[] = {
        {48, 16, 16, false, false, 55, 17, 32, 358, 355, 357, 376, 360},
        {0, 16, 16, false, false, 7, 17, 32, 3 + 96 + 64 + 3, 163, 165, 184, 168},
        {0, 2, 1, false, false, 7, 17, 32, 3 + 96 + 6 + 3, 105, 107, 184, 168},
        {48, 16, 16, true, false, 55, 17, 32, 358, 355, 357, 376, 360},
        {48, 16, 16, true, true, 48, 17, 32, 358, 355, 357, 376, 360},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("N=" + std::to_string(c.n) + " use=" + std::to_string(c.useScriptParameters) +
                     " hide=" + std::to_string(c.hide));
        const std::string userFolder = Documents() + "/Tollan Audio/Halvane";
        fs::create_directories(userFolder);
        std::ofstream(userFolder + "/config.ini") << "maxInputParamsCount=" << c.n << "\n";
        EXPECT_EXIT(
            {
                CHalvaneFilter::FilterSetup setup = StandaloneSetup();
                setup.useScriptParameters = c.useScriptParameters;
                setup.hideUnusedParameters = c.hide;
                CHalvaneFilter filter(setup, c.inMeters, c.outMeters);
                std::ostringstream diff;
                auto check = [&diff](const char* what, int expected, int actual) {
                    if (expected != actual)
                        diff << what << " " << actual << " != " << expected << "; ";
                };
                const auto& positions = filter.GetOutputPositions();
                check("inputs", c.inputs, filter.GetInputParamsInfos().GetCount());
                check("input strings", c.inputStrings, filter.GetInputStringsInfos().GetCount());
                check("outputs", c.outputs, filter.GetOutputParamsInfos().GetCount());
                check("privates", c.privates, filter.GetPrivateOutputParamsInfos().GetCount());
                check("private values", c.privates, filter.GetPrivateOutputParamsValues().GetCount());
                check("in strings count", c.inStringsCount, positions.inStringsCount);
                check("source type", c.sourceType, positions.sourceType);
                check("strings", c.strings, filter.GetOutputStringsInfos().GetCount());
                check("string values", c.strings, filter.GetOutputStringsValues().GetCount());
                check("first script string", c.firstScriptString, positions.firstScriptOutputString);
                const auto* first = filter.GetInputParamsInfos().GetAt(0);
                const bool hasReload = first != nullptr && std::string(first->GetName()) == "Reload";
                check("reload", c.hide ? 0 : 1, hasReload ? 1 : 0);
                const auto* names = filter.GetPrivateOutputParamsInfos().GetAt(positions.inStringsCount);
                check("in strings name", 1, names != nullptr && std::string(names->GetName()) == "In Strings Count");
                std::fprintf(stderr, "%s", diff.str().c_str());
                std::_Exit(diff.str().empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "^$");
    }
}

TEST_F(CHalvaneFilterTest, DeclaresNamesRangesDefaultsAndMetadata)
{
    const CHalvaneFilter filter(StandaloneSetup(), 16, 16);
    ASSERT_EQ(48, filter.GetMaxInputParamsCount());
    const auto& inputs = filter.GetInputParamsInfos();
    EXPECT_STREQ("Reload", inputs.GetAt(0)->GetName());
    EXPECT_EQ(3, inputs.GetAt(0)->GetValueType());
    EXPECT_STREQ("Enable Meters", inputs.GetAt(1)->GetName());
    EXPECT_EQ(1.0, inputs.GetAt(1)->GetDefault());
    EXPECT_EQ(std::set<std::string>{"locked"}, MetadataNames(inputs.GetAt(1)));
    EXPECT_STREQ("Reserved 6", inputs.GetAt(6)->GetName());
    EXPECT_TRUE(MetadataNames(inputs.GetAt(6)).empty());
    for (int index : {7, 54})
    {
        const auto* param = inputs.GetAt(index);
        EXPECT_EQ("Param " + std::to_string(index - 7), param->GetName());
        EXPECT_EQ(100.0, param->GetMax());
        EXPECT_STREQ("%", param->GetUnit());
        EXPECT_EQ("12.3", Text(*param, 12.34));
        EXPECT_EQ(std::set<std::string>{"display_name"}, MetadataNames(param));
    }
    EXPECT_EQ(std::set<std::string>{"display_name"}, MetadataNames(filter.GetOutputParamsInfos().GetAt(31)));

    const auto& privates = filter.GetPrivateOutputParamsInfos();
    EXPECT_EQ("Error", Text(*privates.GetAt(0), 2));
    EXPECT_EQ(48.0, privates.GetAt(1)->GetMax());
    EXPECT_STREQ("Input Min 0", privates.GetAt(3)->GetName());
    EXPECT_STREQ("Input Max 0", privates.GetAt(4)->GetName());
    EXPECT_EQ(1.0, privates.GetAt(4)->GetDefault());
    EXPECT_STREQ("Input Steps 47", privates.GetAt(6 + 4 * 47)->GetName());
    EXPECT_EQ(-1.0, privates.GetAt(6)->GetDefault());
    EXPECT_EQ(999999999.0, privates.GetAt(6)->GetMax());
    EXPECT_STREQ("Output Default 31", privates.GetAt(5 + 192 + 93)->GetName());
    const auto& positions = filter.GetOutputPositions();
    EXPECT_EQ(291, positions.firstInputLevel);
    EXPECT_EQ(291 + 32, positions.firstOutputLevel);
    EXPECT_STREQ("Level Hold", privates.GetAt(positions.firstOutputLevelHold)->GetName());
    EXPECT_EQ("-3.00", Text(*privates.GetAt(positions.firstInputLevel), -3.0));
    EXPECT_EQ("binary", Text(*privates.GetAt(positions.sourceType), 1));

    const auto& strings = filter.GetInputStringsInfos();
    EXPECT_STREQ("%FACTORY_SCRIPTS_PATH%/default.cxx", strings.GetAt(0)->GetDefault());
    EXPECT_TRUE(MetadataNames(strings.GetAt(0)).empty());
    EXPECT_STREQ("Input String 15", strings.GetAt(16)->GetName());
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(std::set<std::string>{"persistent"}, MetadataNames(strings.GetAt(k))) << k;

    const auto& outputs = filter.GetOutputStringsInfos();
    EXPECT_STREQ("Log File", outputs.GetAt(5)->GetName());
    EXPECT_STREQ("Input Param Value Format", outputs.GetAt(11)->GetName());
    EXPECT_STREQ("Output Param Name", outputs.GetAt(8 + 192)->GetName());
    EXPECT_STREQ("Input String Name", outputs.GetAt(8 + 192 + 128)->GetName());
    EXPECT_STREQ("Output String Name", outputs.GetAt(24 + 192 + 128)->GetName());
    EXPECT_STREQ("Output String", outputs.GetAt(375)->GetName());
}

// Filters of one layout, and copies, share one set of private output and
// output string descriptions; another meter layout has its own.
TEST_F(CHalvaneFilterTest, FiltersOfOneLayoutShareTheirOutputDescriptions)
{
    CHalvaneFilter first(StandaloneSetup(), 16, 16);
    CHalvaneFilter second(StandaloneSetup(), 16, 16);
    CHalvaneFilter other(StandaloneSetup(), 2, 1);
    const CHalvaneFilter copy(first);
    EXPECT_EQ(&first.GetPrivateOutputParamsInfos(), &second.GetPrivateOutputParamsInfos());
    EXPECT_EQ(&first.GetPrivateOutputParamsInfos(), &copy.GetPrivateOutputParamsInfos());
    EXPECT_EQ(&first.GetOutputStringsInfos(), &copy.GetOutputStringsInfos());
    EXPECT_EQ(&first.GetOutputStringsInfos(), &other.GetOutputStringsInfos());
    ASSERT_NE(&first.GetPrivateOutputParamsInfos(), &other.GetPrivateOutputParamsInfos());
    const auto& positions = other.GetOutputPositions();
    EXPECT_EQ(positions.privateOutputsCount, other.GetPrivateOutputParamsInfos().GetCount());
    EXPECT_STREQ("Level", other.GetPrivateOutputParamsInfos().GetAt(positions.firstOutputLevel)->GetName());
    EXPECT_STREQ("Source Type", other.GetPrivateOutputParamsInfos().GetAt(positions.sourceType)->GetName());
}

TEST_F(CHalvaneFilterTest, OutputStringsHaveTheirRoomReservedAtConstruction)
{
    CHalvaneFilter filter(StandaloneSetup(), 16, 16);
    auto& strings = filter.GetEditableOutputStringsValues().GetStorage();
    ASSERT_EQ(376, strings.GetCount());
    const std::pair<int, int> rooms[] = {{0, 1024}, {1, 256},  {2, 512}, {3, 200},
                                         {4, 1024}, {7, 1024}, {8, 256}, {375, 256}};
    for (const auto& [index, room] : rooms)
        EXPECT_GE(strings[index].GetCapacity(), room) << index;
    // The log path is output string 5, within its room.
    EXPECT_GE(strings[5].GetCapacity(), 1024);
    EXPECT_NE(std::string::npos, std::string(strings[5].GetString()).find("/Logs/dsplog-"));
}

TEST_F(CHalvaneFilterTest, DeclarationTransferTable)
{
    struct Case
    {
        const char* name;
        CHalvaneFilter::ParamDeclaration declaration;
        int valueType;
        double min, max, defaultValue;
        double shownValue;
        std::string shown;
    };
    auto ranged = [](double min, double max, int steps) {
        CHalvaneFilter::ParamDeclaration d;
        d.min = min;
        d.max = max;
        d.steps = steps;
        d.hasRange = true;
        return d;
    };
    CHalvaneFilter::ParamDeclaration unranged;
    unranged.defaultValue = 0.3;
    CHalvaneFilter::ParamDeclaration enumerated = ranged(2, 3, 2);
    enumerated.enumValues = "a;b";
    CHalvaneFilter::ParamDeclaration formatted = ranged(0, 10, 0);
    formatted.format = ".2";
    CHalvaneFilter::ParamDeclaration nanEnum;
    nanEnum.min = std::nan("");
    nanEnum.enumValues = "x;y";
    CHalvaneFilter::ParamDeclaration hugeEnum;
    hugeEnum.min = 1e300;
    hugeEnum.enumValues = "x;y";
    const Case cases[] = {
        {"0..1 in 2 steps", ranged(0, 1, 2), 0, 0, 1, 0, 1, "1.00"},
        {"0..4 in 5 steps", ranged(0, 4, 5), 1, 0, 4, 0, 3, "3.00"},
        {"0..4 in 3 steps", ranged(0, 4, 3), 2, 0, 4, 0, 3, "3.00"},
        {"-2..2 in 5 steps", ranged(-2, 2, 5), 1, -2, 2, 0, 1, "1.00"},
        {"0.5..2.5 in 3 steps", ranged(0.5, 2.5, 3), 2, 0.5, 2.5, 0, 1, "1.00"},
        {"no range", unranged, 2, 0, 100, 30, 3, "3.00"},
        {"enum from min", enumerated, 0, 2, 3, 0, 2, "a"},
        {"format", formatted, 2, 0, 10, 0, 1.234, "1.23"},
        {"NaN min enum", nanEnum, 2, 0, 100, 0, 0, "x"},
        {"huge min enum", hugeEnum, 2, 0, 100, 0, 2147483647.0, "x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CParamInfo info(2, 0.0, 100.0, 0.0, "Param 0", "%");
        CHalvaneFilter::ApplyDeclaration(c.declaration, info);
        EXPECT_EQ(c.valueType, info.GetValueType());
        EXPECT_EQ(c.min, info.GetMin());
        EXPECT_EQ(c.max, info.GetMax());
        EXPECT_NEAR(c.defaultValue, info.GetDefault(), 1e-9);
        EXPECT_EQ(c.shown, Text(info, c.shownValue));
    }
}

TEST_F(CHalvaneFilterTest, ProductInfoAndBuiltInConfigurationsAreSharedByAllFilters)
{
    const CHalvaneFilter a(StandaloneSetup(), 16, 16);
    const CHalvaneFilter b(StandaloneSetup(), 2, 2);
    EXPECT_EQ(&a.GetProductInfo(), &b.GetProductInfo());
    EXPECT_STREQ("2.0", a.GetProductInfo().GetVersion());
    EXPECT_STREQ("Halvane", a.GetProductInfo().GetName());
    EXPECT_STREQ("Scripting DSP Filter", a.GetProductInfo().GetComment());
    EXPECT_EQ(13, a.GetProductInfo().GetCategory());
    ASSERT_EQ(a.GetProcessInfo(), b.GetProcessInfo());
    const auto& list = a.GetProcessInfo()->GetIOConfigurations();
    ASSERT_EQ(9, list.GetCount());
    EXPECT_EQ(1, a.GetProcessInfo()->GetDefaultIOConfiguration());
    EXPECT_STREQ("Stereo", list.GetAt(1)->GetName());
    EXPECT_STREQ("M2S", list.GetAt(8)->GetName());
    EXPECT_EQ(1, list.GetAt(8)->GetInputs().GetCount());
    EXPECT_EQ(2, list.GetAt(8)->GetOutputs().GetCount());
}

TEST_F(CHalvaneFilterTest, SetupProcessInfoIsOfferedAsGivenAlsoByAClone)
{
    const Orvex::Audio::DSP::CIOConfiguration quad(4, 4, "Quad", nullptr, nullptr);
    const Orvex::Audio::DSP::IIOConfiguration* list[] = {&quad};
    const Orvex::Audio::DSP::CProcessInfo info(1, list, 0);
    CHalvaneFilter::FilterSetup setup = StandaloneSetup();
    setup.processInfo = &info;
    const CHalvaneFilter filter(setup, 16, 16);
    std::unique_ptr<Orvex::Audio::DSP::IFilter> clone(filter.Clone());
    const Orvex::Audio::DSP::IFilter* const filters[] = {&filter, clone.get()};
    for (const Orvex::Audio::DSP::IFilter* f : filters)
    {
        const auto* offered = f->GetProcessInfo();
        ASSERT_NE(nullptr, offered);
        EXPECT_NE(static_cast<const Orvex::Audio::DSP::IProcessInfo*>(&info), offered);
        ASSERT_EQ(1, offered->GetIOConfigurations().GetCount());
        EXPECT_STREQ("Quad", offered->GetIOConfigurations().GetAt(0)->GetName());
    }
    EXPECT_NE(filter.GetProcessInfo(), clone->GetProcessInfo());
}

TEST_F(CHalvaneFilterTest, LoadsRunOnTheWorkerAndNothingLoadsAtConstruction)
{
    ImplRecord record;
    {
        CTestFilter filter(StandaloneSetup(), record, true);
        EXPECT_FALSE(filter.HasScriptImpl());
        EXPECT_EQ(0, record.loads);
        EXPECT_FALSE(filter.IsLoading());

        filter.RequestLoad("/scripts/echo.cxx", true);
        EXPECT_EQ(1, record.loads);
        EXPECT_EQ("/scripts/echo.cxx", record.loadedPath);
        EXPECT_NE(std::this_thread::get_id(), record.loadThread);
        EXPECT_TRUE(filter.IsScriptOk());
        EXPECT_FALSE(filter.IsLoading());
        EXPECT_FALSE(filter.IsInitialized());

        // Script code runs where the load ran; the caller waits for it.
        CThreadCommand command;
        filter.RunGuarded(command);
        EXPECT_EQ(record.loadThread, command.thread);

        // A load without waiting is done by the next hand-over.
        filter.RequestLoad("/scripts/other.cxx", false);
        filter.RunGuarded(command);
        EXPECT_EQ(2, record.loads);
        EXPECT_TRUE(record.deleted) << "the previous implementation goes first";
        record.deleted = false;
    }
    EXPECT_TRUE(record.deleted);
    EXPECT_EQ(record.loadThread, record.deleteThread);
}

TEST_F(CHalvaneFilterTest, NativeCodeRunsOnTheCallersThread)
{
    ImplRecord record;
    CTestFilter filter(StandaloneSetup(), record, false);
    CThreadCommand command;
    filter.RunGuarded(command);
    EXPECT_EQ(std::this_thread::get_id(), command.thread) << "no implementation: the caller runs it";
    filter.RequestLoad("/scripts/module.x64", true);
    filter.RunGuarded(command);
    EXPECT_EQ(std::this_thread::get_id(), command.thread);
}

TEST_F(CHalvaneFilterTest, CloneKeepsValuesButHasNoScriptAndItsOwnLog)
{
    ImplRecord record;
    CTestFilter filter(StandaloneSetup(), record, true);
    filter.RequestLoad("/scripts/echo.cxx", true);
    filter.SetRawParamValue(3, 0.25);
    filter.GetEditableOutputParamsValues().SetValue(31, 7.5);
    filter.GetEditableOutputStringsValues().SetValue(2, "a description");

    std::unique_ptr<Orvex::Audio::DSP::IFilter> cloned(filter.Clone());
    auto* clone = dynamic_cast<CHalvaneFilter*>(cloned.get());
    ASSERT_NE(nullptr, clone);
    EXPECT_FALSE(clone->HasScriptImpl());
    EXPECT_FALSE(clone->IsLoading());
    EXPECT_TRUE(clone->IsFirstLoadWaiting());
    EXPECT_EQ(0.25, clone->GetRawParamValue(3));
    EXPECT_EQ(7.5, clone->GetOutputParamsValues().GetValue(31));
    EXPECT_STREQ("a description", clone->GetOutputStringsValues().GetValue(2));
    EXPECT_EQ(filter.GetInputParamsInfos().GetCount(), clone->GetInputParamsInfos().GetCount());
    EXPECT_STRNE(filter.GetOutputStringsValues().GetValue(5), clone->GetOutputStringsValues().GetValue(5));
    EXPECT_EQ(2, LogFiles());
    cloned.reset();
    EXPECT_EQ(1, LogFiles());
    EXPECT_EQ(1, record.loads);
}

TEST_F(CHalvaneFilterTest, LogFileLivesInTheUserLogsFolderUntilTheFilterGoes)
{
    ImplRecord record;
    std::string path;
    {
        CTestFilter first(StandaloneSetup(), record, true);
        const CHalvaneFilter second(StandaloneSetup(), 16, 16);
        path = first.GetOutputStringsValues().GetValue(5);
        EXPECT_EQ(LogsFolder() + "/", path.substr(0, LogsFolder().size() + 1));
        const std::string name = fs::path(path).filename().string();
        EXPECT_EQ(0u, name.rfind("dsplog-", 0));
        EXPECT_EQ(".txt", name.substr(name.size() - 4));
        EXPECT_EQ(std::string::npos, name.substr(7, name.size() - 11).find_first_not_of("0123456789")) << name;
        EXPECT_STRNE(path.c_str(), second.GetOutputStringsValues().GetValue(5));
        EXPECT_EQ(2, LogFiles());

        first.RequestLoad("/scripts/echo.cxx", true);
        first.GetLog().Flush();
        EXPECT_EQ("Loading script file: /scripts/echo.cxx\nloaded\nScript successfully loaded\n",
                  Halvane::Testing::ReadWholeFile(path));
    }
    // The implementation went before the log file.
    EXPECT_EQ(path, record.logPathAtDelete);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(0, LogFiles());
}

// The copy is a per-process step: the row runs in a process of its own.
TEST_F(CHalvaneFilterTest, LibraryIsCopiedOncePerProcess)
{
    const std::string factory = Temp() / "factory";
    fs::create_directories(factory + "/library/Delays");
    std::ofstream(factory + "/library/Delays/echo.cxx") << "// echo";
    EXPECT_EXIT(
        {
            CHalvaneFilter::FilterSetup setup = StandaloneSetup();
            setup.scriptsFolder = factory.c_str();
            const std::string copied = Documents() + "/Tollan Audio/Halvane/Scripts/library/Delays/echo.cxx";
            const CHalvaneFilter a(setup, 1, 1);
            const bool first = fs::exists(copied);
            fs::remove(copied);
            const CHalvaneFilter b(setup, 1, 1);
            std::_Exit(first && !fs::exists(copied) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(CHalvaneFilterTest, TransportCacheReportsSnapshotChangesOnly)
{
    Halvane::Testing::CFakeTransport transport;
    CHalvaneFilter::TransportCache cache;
    EXPECT_FALSE(cache.Update(nullptr)) << "none to none";
    EXPECT_EQ(nullptr, cache.GetHandle());
    EXPECT_TRUE(cache.Update(&transport)) << "none to some";
    EXPECT_EQ(&cache, cache.GetHandle());
    EXPECT_FALSE(cache.Update(&transport));
    transport.position = 512;
    EXPECT_FALSE(cache.Update(&transport)) << "a position only";
    EXPECT_EQ(512, cache.GetPositionInSamples());
    transport.tempo += 1e-12;
    EXPECT_TRUE(cache.Update(&transport)) << "tempo compared exactly";
    EXPECT_TRUE(cache.Update(nullptr)) << "some to none";
    EXPECT_EQ(nullptr, cache.GetHandle());
}

} // namespace

namespace
{

TEST_F(CHalvaneFilterTest, KeepsTheDisplayNameAndPersistentItemsOfItsDescriptions)
{
    CHalvaneFilter filter(StandaloneSetup(), 16, 16);
    auto* first = filter.GetInputDisplayName(0);
    auto* last = filter.GetInputDisplayName(47);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, last);
    EXPECT_STREQ("Param 0", first->GetValue());
    EXPECT_STREQ("Param 47", last->GetValue());
    EXPECT_EQ(nullptr, filter.GetInputDisplayName(48));
    ASSERT_NE(nullptr, filter.GetOutputDisplayName(31));
    EXPECT_STREQ("Param 31", filter.GetOutputDisplayName(31)->GetValue());
    for (int k = 0; k < 16; ++k)
    {
        auto* persistent = filter.GetInputStringPersistent(k);
        ASSERT_NE(nullptr, persistent) << k;
        EXPECT_EQ(1.0, persistent->GetValue());
    }
    EXPECT_EQ(nullptr, filter.GetInputStringPersistent(16));

    // A clone has its own items.
    first->SetValue("Gain");
    std::unique_ptr<Orvex::Audio::DSP::IFilter> cloned(filter.Clone());
    auto* clone = dynamic_cast<CHalvaneFilter*>(cloned.get());
    ASSERT_NE(nullptr, clone);
    ASSERT_NE(nullptr, clone->GetInputDisplayName(0));
    EXPECT_NE(first, clone->GetInputDisplayName(0));
    clone->GetInputDisplayName(0)->SetValue("Drive");
    EXPECT_STREQ("Gain", first->GetValue());

    // With script parameters there are no display names.
    CHalvaneFilter::FilterSetup scripted = StandaloneSetup();
    scripted.useScriptParameters = true;
    const CHalvaneFilter scriptFilter(scripted, 16, 16);
    EXPECT_EQ(nullptr, scriptFilter.GetInputDisplayName(0));
    EXPECT_NE(nullptr, scriptFilter.GetInputStringPersistent(0));
}

} // namespace
