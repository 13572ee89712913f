#include "Orvex/AppEngine/GUIActions/CLaunchObjectLoadDialogAction.h"
#include "Orvex/AppEngine/GUIActions/CLaunchObjectSaveDialogAction.h"
#include "Orvex/AppEngine/GUIActions/CLoadObjectAction.h"
#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Orvex/AppEngine/GUIActions/CSaveObjectAction.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"

#include "ObjectActionTestSupport.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/DataModel/IFileSaver.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Named after the file: unity batches share anonymous namespaces.
namespace ObjectFileActionTests
{

using namespace OrvexTest::GUIActions;
using namespace Orvex::AppEngine::GUIActions;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
namespace GUIDs = Orvex::Runtime::GUIDs;

constexpr const char* kParamType = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
constexpr const char* kStringType = "{30196F3F-B5D5-4571-930A-83D3F0E32D16}";

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadValue(Orvex::Serialization::CXmlDataObject& document, const char* name)
{
    char* text = nullptr;
    if (!document.ReadString(name, text))
        return "<missing>";
    std::string value(text);
    delete[] text;
    return value;
}

class ObjectFileActionTest : public CHeadlessSinksTest
{
protected:
    std::string Path(const char* name) const { return folder / name; }

    Halvane::Testing::ScopedTempFolder folder;
    CObjectModel model;
};

TEST_F(ObjectFileActionTest, SavedParameterIsAnExportDocumentThatLoadsIntoAParameterOnly)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 7.5);
    CCaptureParam other;
    SetUpParam(other, 0.0, 10.0, 1.0);
    CCaptureString text("unchanged");
    model.Add("gain", gain);
    model.Add("other", other);
    model.Add("text", text);
    const std::string path = Path("gain.xml");

    CSaveObjectAction save(Attributes({{"object_id", "gain"}, {"applicative_type", "tone"}, {"file_path", path.c_str()}}));
    ASSERT_TRUE(save.Connect(model));
    save.Execute();

    Orvex::Serialization::CXmlDataObject document("x", 0);
    ASSERT_TRUE(document.LoadFile(path.c_str()));
    std::ifstream file(path);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(written.find("<Export"), std::string::npos) << written;
    EXPECT_EQ(ReadValue(document, "applicative_type"), "tone");
    EXPECT_EQ(ReadValue(document, "data_type"), kParamType);
    double content = 0.0;
    EXPECT_TRUE(document.ReadDouble("content", content));
    EXPECT_EQ(content, 7.5);

    CLoadObjectAction load(Attributes({{"object_id", "other"}, {"applicative_type", "tone"}, {"file_path", path.c_str()}}));
    ASSERT_TRUE(load.Connect(model));
    load.Execute();
    EXPECT_EQ(other.GetValue(), 7.5);
    EXPECT_TRUE(Boxes().empty());

    CLoadObjectAction intoString(
        Attributes({{"object_id", "text"}, {"applicative_type", "tone"}, {"file_path", path.c_str()}}));
    ASSERT_TRUE(intoString.Connect(model));
    intoString.Execute();
    EXPECT_STREQ(text.GetValue(), "unchanged");
    EXPECT_EQ(Boxes(), (std::vector<std::pair<std::string, std::string>>{
                           {"Load File Error", "Could not load data from file."}}));
}

TEST_F(ObjectFileActionTest, ApplicativeTypeOfTheFileMustMatchUnlessTheLoaderHasNone)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 3.0);
    const std::string path = Path("gain.xml");
    model.Add("gain", gain);
    ASSERT_TRUE(SaveObjectToFile(model.GetObject("gain"), path.c_str(), "tone", ""));

    struct Row
    {
        const char* loaderType;
        bool loads;
    };
    for (const Row& row : {Row{"tone", true}, Row{"other", false}, Row{"", true}})
    {
        gain.SetValue(0.0);
        CObjectFileLoader loader(row.loaderType, "");
        loader.SetObject(model.GetObject("gain"));
        EXPECT_EQ(loader.LoadFile(path.c_str()), row.loads) << row.loaderType;
        EXPECT_EQ(gain.GetValue(), row.loads ? 3.0 : 0.0) << row.loaderType;
    }
}

TEST_F(ObjectFileActionTest, MalformedFilesLeaveTheObjectUnchanged)
{
    const std::string prefix = std::string("<Export applicative_type=\"t\" data_type=\"");
    const std::vector<std::pair<const char*, std::string>> rows = {
        {"empty", ""},
        {"not XML", "gain = 4"},
        {"another root without content", "<Preset gain=\"4\"/>"},
        {"no content", prefix + kParamType + "\"/>"},
        {"data type of a string", prefix + kStringType + "\" content=\"4\"/>"},
        {"content that is no number", prefix + kParamType + "\" content=\"four\"/>"},
        {"truncated", prefix + kParamType + "\" content=\"4\""},
    };
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 2.0);
    model.Add("gain", gain);
    CObjectFileLoader loader("t", "");
    loader.SetObject(model.GetObject("gain"));
    for (const auto& [name, text] : rows)
    {
        gain.SetValue(2.0);
        const std::string path = Path("bad.xml");
        WriteFile(path, text);
        EXPECT_FALSE(loader.LoadFile(path.c_str())) << name;
        EXPECT_EQ(gain.GetValue(), 2.0) << name;
    }
    EXPECT_FALSE(loader.LoadFile(Path("missing.xml").c_str()));
}

// Records what the skin sees while the object is being loaded.
class CLoadWatch
{
public:
    CLoadWatch(CCaptureParam& target, CCaptureParam& alive) : m_target(target), m_alive(alive)
    {
        target.GetBeginCaptureEvent().Connect(m_begin);
        target.GetEndCaptureEvent().Connect(m_end);
        target.GetValueChangedEvent().Connect(m_changed);
    }
    ~CLoadWatch()
    {
        m_target.GetBeginCaptureEvent().DisconnectAll(&m_begin);
        m_target.GetEndCaptureEvent().DisconnectAll(&m_end);
        m_target.GetValueChangedEvent().DisconnectAll(&m_changed);
    }

    int begins = 0;
    int ends = 0;
    std::vector<double> aliveAtChange;

private:
    void OnBegin() { ++begins; }
    void OnEnd() { ++ends; }
    void OnChanged() { aliveAtChange.push_back(m_alive.GetValue()); }

    CCaptureParam& m_target;
    CCaptureParam& m_alive;
    Orvex::Core::TCommand<CLoadWatch> m_begin{this, &CLoadWatch::OnBegin};
    Orvex::Core::TCommand<CLoadWatch> m_end{this, &CLoadWatch::OnEnd};
    Orvex::Core::TCommand<CLoadWatch> m_changed{this, &CLoadWatch::OnChanged};
};

TEST_F(ObjectFileActionTest, AliveReadsZeroDuringALoadAndTheCaptureRunsOnce)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 6.0);
    CCaptureParam alive;
    SetUpParam(alive, 0.0, 1.0, 1.0);
    model.Add("gain", gain);
    model.Add("alive", alive);
    const std::string path = Path("gain.xml");
    ASSERT_TRUE(SaveObjectToFile(model.GetObject("gain"), path.c_str(), "", ""));
    gain.SetValue(1.0);

    CLoadObjectAction load(Attributes({{"object_id", "gain"}, {"file_path", path.c_str()}}));
    ASSERT_TRUE(load.Connect(model));
    CLoadWatch watch(gain, alive);
    load.Execute();
    EXPECT_EQ(gain.GetValue(), 6.0);
    EXPECT_EQ(watch.aliveAtChange, std::vector<double>{0.0});
    EXPECT_EQ(alive.GetValue(), 1.0);
    EXPECT_EQ(watch.begins, 1);
    EXPECT_EQ(watch.ends, 1);
}

// An object that loads and saves itself.
class COwnFiles : public Orvex::DataModel::IFileLoader, public Orvex::DataModel::IFileSaver
{
public:
    bool Load(const char* path) override
    {
        loaded.emplace_back(path);
        return true;
    }
    bool Save(const char* path) override
    {
        saved.emplace_back(path);
        return true;
    }
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
};

TEST_F(ObjectFileActionTest, ObjectsWithTheirOwnFileLoaderAndSaverBypassTheFormat)
{
    COwnFiles files;
    Orvex::Runtime::CDynamicObject object;
    object.AddInterface(static_cast<Orvex::DataModel::IFileLoader*>(&files), 0, GUIDs::Interface::IFileLoader);
    object.AddInterface(static_cast<Orvex::DataModel::IFileSaver*>(&files), 0, GUIDs::Interface::IFileSaver);
    const std::string path = Path("own.bin");

    EXPECT_TRUE(SaveObjectToFile(&object, path.c_str(), "t", ""));
    CObjectFileLoader loader("t", "");
    loader.SetObject(&object);
    EXPECT_TRUE(loader.LoadFile(path.c_str()));
    EXPECT_EQ(files.saved, std::vector<std::string>{path});
    EXPECT_EQ(files.loaded, std::vector<std::string>{path});
    std::ifstream written(path);
    EXPECT_FALSE(written.good()) << "the format itself wrote the file";
}

TEST_F(ObjectFileActionTest, RelativePathsAreResolvedAgainstTheRootFolders)
{
    std::filesystem::create_directory(folder.Path() / "A");
    std::filesystem::create_directory(folder.Path() / "B");
    const std::string roots = Path("A") + ";" + Path("B");
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 4.0);
    CCaptureParam rootIndex;
    SetUpParam(rootIndex, -1.0, 5.0, 1.0);
    CCaptureString file("g.xml");
    model.Add("gain", gain);
    model.Add("root", rootIndex);
    model.Add("file", file);
    const auto attributes = Attributes({{"object_id", "gain"},
                                        {"file_path_string_id", "file"},
                                        {"root_path_index_param_id", "root"},
                                        {"root_path", roots.c_str()}});

    CSaveObjectAction save(attributes);
    ASSERT_TRUE(save.Connect(model));
    save.Execute();
    EXPECT_TRUE(std::ifstream(Path("B/g.xml")).good());
    EXPECT_FALSE(std::ifstream(Path("A/g.xml")).good());

    gain.SetValue(0.0);
    rootIndex.SetValue(0.0);
    CLoadObjectAction load(attributes);
    ASSERT_TRUE(load.Connect(model));
    load.Execute();
    EXPECT_EQ(gain.GetValue(), 4.0);
}

TEST_F(ObjectFileActionTest, LoadDialogResultIsOneOnlyWhenTheChosenFileLoaded)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 5.0);
    CCaptureParam result;
    SetUpParam(result, -1.0, 1.0, -1.0);
    model.Add("gain", gain);
    model.Add("result", result);
    const std::string good = Path("good.xml");
    const std::string bad = Path("bad.xml");
    ASSERT_TRUE(SaveObjectToFile(model.GetObject("gain"), good.c_str(), "", ""));
    WriteFile(bad, "not XML");

    CLaunchObjectLoadDialogAction dialog(
        Attributes({{"object_id", "gain"}, {"result_param_id", "result"}, {"file_types", "*.xml"}, {"title", "Open"}}));
    ASSERT_TRUE(dialog.Connect(model));

    struct Row
    {
        const char* name;
        std::string chosen;
        double result;
        std::size_t boxes;
    };
    const Row rows[] = {{"a file that loads", good, 1.0, 0},
                        {"a file that does not load", bad, 0.0, 1},
                        {"cancelled", "", 0.0, 1}};
    for (const Row& row : rows)
    {
        if (row.chosen.empty())
            dialogs->Clear();
        else
            AnswerFile(row.chosen);
        result.SetValue(-1.0);
        dialog.Execute();
        EXPECT_EQ(result.GetValue(), row.result) << row.name;
        EXPECT_EQ(boxes->ShownCount(), row.boxes) << row.name;
    }
    ASSERT_FALSE(dialogs->Shown().empty());
    EXPECT_EQ(dialogs->Shown().front().title, "Open");
}

TEST_F(ObjectFileActionTest, SaveDialogWritesTheChosenFileWithTheDefaultExtension)
{
    CCaptureParam gain;
    SetUpParam(gain, 0.0, 10.0, 9.0);
    CCaptureParam result;
    SetUpParam(result, -1.0, 1.0, -1.0);
    model.Add("gain", gain);
    model.Add("result", result);
    const std::string chosen = Path("saved.fxp");

    CLaunchObjectSaveDialogAction dialog(Attributes(
        {{"object_id", "gain"}, {"result_param_id", "result"}, {"file_types", "*.fxp;*.fxb"}, {"default_path", Path("new/sub").c_str()}}));
    ASSERT_TRUE(dialog.Connect(model));
    EXPECT_STREQ(dialog.GetDefaultExtension().GetString(), "fxp");
    AnswerFile(chosen);
    dialog.Execute();
    EXPECT_EQ(result.GetValue(), 1.0);
    EXPECT_TRUE(std::ifstream(chosen).good());
    EXPECT_TRUE(std::filesystem::is_directory(Path("new/sub")));
    ASSERT_EQ(dialogs->Shown().size(), 1U);
    EXPECT_EQ(dialogs->Shown().front().defaultExtension, "fxp");
}

TEST_F(ObjectFileActionTest, UnresolvedIdsAreReportedWhileConnecting)
{
    CCaptureString text("x");
    model.Add("text", text);
    Orvex::CoreUtilities::CMemMessageLog log;
    CLoadObjectAction load(Attributes({{"object_id", "nothing"}, {"root_path_index_param_id", "text"}}));
    load.SetListener(&log);
    EXPECT_FALSE(load.Connect(model));
    std::vector<std::string> texts;
    for (std::int32_t i = 0; i < log.GetMessageCount(); ++i)
        texts.emplace_back(log.GetMessageText(i));
    EXPECT_EQ(texts, (std::vector<std::string>{"nothing: Unknown identifier (object does not exist).",
                                               "text: Unknown parameter identifier (wrong object type).",
                                               "alive: Unknown identifier (object does not exist)."}));

    // The dialog forms find their object silently.
    Orvex::CoreUtilities::CMemMessageLog dialogLog;
    CLaunchObjectLoadDialogAction dialog(Attributes({{"object_id", "nothing"}}));
    dialog.SetListener(&dialogLog);
    EXPECT_FALSE(dialog.Connect(model));
    EXPECT_EQ(dialogLog.GetMessageCount(), 1);
}

} // namespace ObjectFileActionTests
