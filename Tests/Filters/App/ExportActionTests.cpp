/*
 * Runs the export action on a temporary folder and checks the files, the log, the result number
 * and the message it leaves. The fixture holds the values of an export dialog and adds them to the
 * model under short ids; MakeExport binds the action's attributes to those ids. A test then lays
 * out templates, changes some values, calls Export and reads the outcome back from the same
 * objects. The outcomes are 3 for a clean export, 2 for one with warnings and 1 for a failed one.
 * Templates are small text files that contain their own id, so a built binary shows which template
 * it came from.
 */
#include "Filters/App/CHalvaneExportAction.h"

#include "AppActionTest.h"
#include "Filters/CHlvPlayerConfig.h"
#include "Filters/CHlvPlayerProject.h"
#include "Orvex/Audio/DSP/ProcessInfoUtils.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using PluginsFilters::CHalvaneExportAction;
using PluginsFilters::CHlvPlayerProject;
using Halvane::Testing::HasLineWith;
using Halvane::Testing::Lines;
using Halvane::Testing::ReadText;

// An application data folder with dummy templates, a script (with a data
// folder) beside the model objects of an export dialog.
class ExportActionTest : public Halvane::Testing::AppActionTest
{
protected:
    // Leaves an export that is complete except for its templates, so that a test adds those it
    // wants and changes only the values it is about. The I/O configuration, the type, the generic
    // skin and the encryption keep the state their objects were made with.
    void SetUp() override
    {
        AppActionTest::SetUp();
        fs::create_directories(Templates());
        fs::create_directories(temp.Path() / "app data" / "Skins");
        temp.WriteFile("app data/Skins/default.xml", "<SKIN/>");
        fs::create_directories(temp.Path() / "scripts" / "foo-data");
        temp.WriteFile("scripts/foo.cxx", "// foo\nvoid processBlock(BlockData& data) {}\n");
        temp.WriteFile("scripts/foo-data/table.txt", "1 2 3");
        // The range takes in both the -1 that result starts from and the 3 of a clean export.
        for (CCaptureParam* param : {&result, &type, &genericParams, &genericSkin, &meters, &encryption})
        {
            param->GetEditableInfo().SetMin(-1.0);
            param->GetEditableInfo().SetMax(10.0);
        }
        // No outcome is -1, so a check of the first export cannot pass on the starting value.
        // Later exports of the same test begin with the previous outcome still in place.
        result.SetValue(-1.0);
        meters.SetValue(1.0);
        genericParams.SetValue(1.0);
        pluginId.SetValue("FooP");
        guid.SetValue("00112233445566778899AABBCCDDEEFF");
        name.SetValue("Foo");
        manufacturer.SetValue("Acme Sound");
        dspFile.SetValue((temp / "scripts/foo.cxx").c_str());
        destFolder.SetValue((temp / "out").c_str());
        // These ids are the ones MakeExport names in its attribute list: an id changed here has to
        // change there as well.
        const std::pair<const char*, CCaptureString*> strings[] = {
            {"id", &pluginId}, {"guid", &guid},       {"name", &name},         {"maker", &manufacturer},
            {"dsp", &dspFile}, {"dest", &destFolder}, {"tempPath", &tempPath}, {"logPath", &logPath},
            {"io", &ioConfig}, {"message", &message},
        };
        for (const auto& [id, string] : strings)
            model.Add(id, *string);
        const std::pair<const char*, CCaptureParam*> params[] = {
            {"result", &result},        {"type", &type},     {"generic", &genericParams},
            {"genericSkin", &genericSkin}, {"meters", &meters}, {"encrypt", &encryption},
        };
        for (const auto& [id, param] : params)
            model.Add(id, *param);
    }

    // The action searches Resources/bin below the data folder that MakeExport passes to it, and
    // the message about missing templates quotes this path.
    fs::path Templates() const { return temp.Path() / "app data" / "Resources" / "bin"; }
    void AddTemplates(std::initializer_list<const char*> ids) const
    {
        // The unnamed stream is destroyed at the end of the statement, which writes and closes the
        // file before an export can read it. For vst2.linux.x64 the content is "TEMPLATE
        // vst2.linux.x64".
        for (const char* id : ids)
            std::ofstream(Templates() / id) << "TEMPLATE " << id;
    }
    fs::path Out() const { return temp.Path() / "out"; }

    // `roots`: the I/O configuration folders; the test's folder when empty.
    std::unique_ptr<Orvex::AppEngine::ICustomAction> MakeExport(bool* connected = nullptr,
                                                                const std::string& roots = "")
    {
        const std::string dataFolder = temp / "app data";
        // Kept in a member because the attribute list takes a plain pointer to the text: it stays
        // valid after the return, until the next MakeExport assigns a new root.
        ioRoots = roots.empty() ? temp.Text() : roots;
        return Make(PluginsFilters::CHalvaneExportActionFactory(dataFolder.c_str()),
                    {{"plugin_id_string_id", "id"},
                     {"plugin_guid_string_id", "guid"},
                     {"plugin_name_string_id", "name"},
                     {"plugin_manufacturer_string_id", "maker"},
                     {"dsp_file_string_id", "dsp"},
                     {"dest_folder_string_id", "dest"},
                     {"use_generic_params_param_id", "generic"},
                     {"use_generic_skin_param_id", "genericSkin"},
                     {"plugin_type_param_id", "type"},
                     {"enable_meters_param_id", "meters"},
                     {"enable_encryption_param_id", "encrypt"},
                     {"result_param_id", "result"},
                     {"temp_path_string_id", "tempPath"},
                     {"log_path_string_id", "logPath"},
                     {"io_config_path_string_id", "io"},
                     {"io_config_root_path", ioRoots.c_str()},
                     {"result_message_string_id", "message"}},
                    connected);
    }

    // Runs one export; the log's lines.
    std::vector<std::string> Export(Orvex::AppEngine::ICustomAction& action)
    {
        action.Execute();
        // The fixture gives logPath no value. The action fills it in, so the path can be read only
        // once Execute has run.
        return Lines(ReadText(logPath.GetValue()));
    }

    // The package of a built plug-in, read as a player reads it.
    static bool ReadPackage(const fs::path& dataFolder, CHlvPlayerProject& project)
    {
        // The script is stored as default.cxx whatever it was called in the dialog, and its data
        // folder is renamed to match: foo.cxx and foo-data become default.cxx and default-data.
        return project.LoadFromFile((dataFolder / "Resources" / "plugin.dat").c_str(),
                                    (dataFolder / "Resources" / "dsp-scripts" / "default.cxx").c_str(), nullptr);
    }

    std::string ioRoots;
    // The action writes tempPath, logPath and message here, and result below; the others are its
    // input.
    CCaptureString pluginId, guid, name, manufacturer, dspFile, destFolder, tempPath, logPath, ioConfig, message;
    CCaptureParam result, type, genericParams, genericSkin, meters, encryption;
};

TEST_F(ExportActionTest, ConnectNeedsTheIdentifierTheScriptAndTheDestination)
{
    bool connected = false;
    auto action = MakeExport(&connected);
    EXPECT_TRUE(connected);

    // The identifier and the script name objects of the model, but no object was added as
    // "nowhere", so the destination stays unresolved and the connection is refused.
    auto missing = Make(PluginsFilters::CHalvaneExportActionFactory(), {{"plugin_id_string_id", "id"},
                                                                       {"dsp_file_string_id", "dsp"},
                                                                       {"dest_folder_string_id", "nowhere"}},
                        &connected);
    EXPECT_FALSE(connected);
}

TEST_F(ExportActionTest, LinuxTargetsLayOutPlayersWithTheirPackages)
{
    AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
    auto action = MakeExport();
    const auto lines = Export(*action);
    EXPECT_EQ(result.GetValue(), 3.0);
    EXPECT_TRUE(HasLineWith(lines, "Building Foo VST.so (vst2.linux.x64)"));
    EXPECT_TRUE(HasLineWith(lines, "Building Foo VST3.vst3 (vst3.linux.x64)"));
    EXPECT_TRUE(HasLineWith(lines, "Plug-in Export Succeeded"));

    // Both formats share one platform folder but differ in shape: the VST 2 player is a single .so
    // with its data folder beside it, the VST 3 player a bundle that holds both under
    // Contents/x86_64-linux.
    const fs::path linuxOut = Out() / "Linux-x86_64";
    EXPECT_EQ(ReadText(linuxOut / "Foo VST.so"), "TEMPLATE vst2.linux.x64");
    EXPECT_EQ(ReadText(linuxOut / "Foo VST3.vst3" / "Contents" / "x86_64-linux" / "Foo VST3.so"),
              "TEMPLATE vst3.linux.x64");
    for (const fs::path& data :
         {linuxOut / "Foo VST data", linuxOut / "Foo VST3.vst3" / "Contents" / "x86_64-linux" / "Foo VST3 data"})
    {
        CHlvPlayerProject project;
        ASSERT_TRUE(ReadPackage(data, project)) << data;
        EXPECT_STREQ(project.metadata.productInfo.GetName(), "Foo");
        EXPECT_STREQ(project.metadata.productInfo.GetCopyright(), "(c) Acme Sound");
        EXPECT_STREQ(project.metadata.packageInfo.GetManufacturer(), "Acme Sound");
        // Derived from the manufacturer's name: "Acme Sound" in lower case, without its space,
        // behind "com.".
        EXPECT_STREQ(project.metadata.identification.manufacturerReverseId.GetString(), "com.acmesound");
        // A GUID of 16 bytes takes 32 hexadecimal digits, and the last place is for the
        // terminating zero.
        char text[33];
        PluginsFilters::GuidToText(project.metadata.identification.guid, text);
        EXPECT_STREQ(text, "00112233445566778899AABBCCDDEEFF");
        // The type was not set here; the category is the one that type 0 gives in
        // PluginTypeSetsTheCategory.
        EXPECT_EQ(project.metadata.productInfo.GetCategory(), 13);
        // The stored flag is the opposite of the dialog's: the fixture sets genericParams to 1, so
        // custom parameters are off.
        EXPECT_FALSE(project.config.useCustomParameters);
        EXPECT_TRUE(fs::exists(data / "Resources" / "dsp-scripts" / "default-data" / "table.txt"));
    }
}

TEST_F(ExportActionTest, ThreeWindows32BitTemplatesGiveThreePlugins)
{
    AddTemplates({"vst2.win.x86", "vst3.win.x86", "aax.win.x86"});
    auto action = MakeExport();
    Export(*action);
    EXPECT_EQ(result.GetValue(), 3.0);
    std::vector<std::string> built;
    for (const auto& entry : fs::directory_iterator(Out() / "Win-x86"))
        built.push_back(entry.path().filename().string());
    // A directory iterator promises no order, hence the sort. Three plug-ins make five entries, as
    // VST 2 and VST 3 each have a data folder beside them here and the AAX plug-in shows as one
    // entry.
    std::sort(built.begin(), built.end());
    EXPECT_EQ(built, (std::vector<std::string>{"Foo AAX.aaxplugin", "Foo VST data", "Foo VST.dll", "Foo VST3 data",
                                               "Foo VST3.vst3"}));
    // Win-x86 is the only entry in the destination: a platform without a template gets no folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Out()), fs::directory_iterator()), 1);
}

TEST_F(ExportActionTest, NativeModulesArePickedPerPlatform)
{
    AddTemplates({"vst2.win.x86", "vst2.win.x64"});
    // foo.cxx with foo.x86 beside it: the module for 32-bit Windows.
    temp.WriteFile("scripts/foo.x86", "X86");
    auto action = MakeExport();
    Export(*action);
    EXPECT_EQ(result.GetValue(), 3.0);
    EXPECT_EQ(ReadText(Out() / "Win-x86" / "Foo VST data" / "Resources" / "dsp-scripts" / "default.x86"), "X86");
    // There is no foo.x64 yet, so the 64-bit target takes the script. That costs no warning while
    // the dialog names foo.cxx, as the 3 above shows; once it names foo.x64, the same fallback for
    // the 32-bit target is reported.
    EXPECT_TRUE(fs::exists(Out() / "Win-x64" / "Foo VST data" / "Resources" / "dsp-scripts" / "default.cxx"));

    // foo.x64 given, no foo.x86: the script for 32-bit targets, with a warning.
    fs::remove(temp.Path() / "scripts" / "foo.x86");
    temp.WriteFile("scripts/foo.x64", "X64");
    dspFile.SetValue((temp / "scripts/foo.x64").c_str());
    const auto lines = Export(*action);
    EXPECT_EQ(result.GetValue(), 2.0);
    // The path is quoted without its extension, the part that the script and the native modules
    // have in common.
    EXPECT_TRUE(HasLineWith(lines, "Using script DSP instead of native (binary) for vst2.win.x86 plug-in format: "
                                   "no .x86 dsp file available for " +
                                       (temp / "scripts/foo")));
    EXPECT_EQ(ReadText(Out() / "Win-x64" / "Foo VST data" / "Resources" / "dsp-scripts" / "default.x64"), "X64");
}

TEST_F(ExportActionTest, BadIdentifierStillBuildsButFails)
{
    AddTemplates({"vst2.linux.x64"});
    // Five characters, where the fixture's accepted "FooP" has four. The error does not stop the
    // build, so a result of 1 does not mean that the destination is empty.
    pluginId.SetValue("Fooo5");
    auto action = MakeExport();
    const auto lines = Export(*action);
    EXPECT_TRUE(HasLineWith(lines, "Invalid plug-in ID"));
    EXPECT_TRUE(HasLineWith(lines, "Plug-in Export Failed"));
    EXPECT_TRUE(fs::exists(Out() / "Linux-x86_64" / "Foo VST.so"));
    EXPECT_EQ(result.GetValue(), 1.0);
}

TEST_F(ExportActionTest, EmptyNameMakesPluginFiles)
{
    AddTemplates({"vst2.win.x64"});
    // "Plugin" takes the place of the empty name, so the file is "Plugin VST.dll" where "Foo"
    // would give "Foo VST.dll".
    name.SetValue("");
    auto action = MakeExport();
    Export(*action);
    EXPECT_TRUE(fs::is_regular_file(Out() / "Win-x64" / "Plugin VST.dll"));
}

TEST_F(ExportActionTest, PluginTypeSetsTheCategory)
{
    struct Row
    {
        double type;
        std::int32_t category;
    };
    // The 1.5 row shows that the type is neither rounded nor cut to a whole number: rounding would
    // give the category of 2 and cutting that of 1, but it gets 13, the same as type 0.
    const Row rows[] = {{0.0, 13}, {1.0, 1}, {1.5, 13}, {2.0, 2}};
    AddTemplates({"vst2.linux.x64"});
    // One action serves all the rows. It reads the values anew at each Execute, so a changed type
    // needs no new connection, and each export replaces the package of the row before.
    auto action = MakeExport();
    for (const Row& row : rows)
    {
        type.SetValue(row.type);
        Export(*action);
        CHlvPlayerProject project;
        ASSERT_TRUE(ReadPackage(Out() / "Linux-x86_64" / "Foo VST data", project));
        EXPECT_EQ(project.metadata.productInfo.GetCategory(), row.category) << row.type;
    }
}

TEST_F(ExportActionTest, NamesThatLeaveTheDestinationBuildNothing)
{
    AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
    // What "../victim" would have deleted as its data folder.
    fs::create_directories(Out() / "victim VST data");
    temp.WriteFile("out/victim VST data/keep.txt", "keep");
    // The same for "../../victim": seen from out/Linux-x86_64, one step up is the destination and
    // two steps up are the test's temporary folder.
    fs::create_directories(temp.Path() / "victim VST data");
    temp.WriteFile("victim VST data/keep.txt", "keep");
    auto action = MakeExport();
    // Besides names that climb out or add a folder level, control characters are refused too: the
    // tab and the line break would leave no folder, yet they end the export in the same way.
    for (const char* bad : {"../victim", "../../victim", "a/b", "..", "tab\there", "line\nbreak"})
    {
        name.SetValue(bad);
        const auto lines = Export(*action);
        EXPECT_TRUE(HasLineWith(lines, "Invalid plug-in name")) << bad;
        // The name is checked before the first target is begun, so no "Building" line is logged
        // and, as the last check shows, not even the platform folder is made.
        EXPECT_FALSE(HasLineWith(lines, "Building")) << bad;
        EXPECT_EQ(result.GetValue(), 1.0) << bad;
    }
    EXPECT_EQ(ReadText(Out() / "victim VST data" / "keep.txt"), "keep");
    EXPECT_EQ(ReadText(temp.Path() / "victim VST data" / "keep.txt"), "keep");
    EXPECT_FALSE(fs::exists(Out() / "Linux-x86_64"));
}

TEST_F(ExportActionTest, NoTemplateIsAFailure)
{
    // SetUp made the template folder but put nothing in it: an empty folder counts as having no
    // template.
    auto action = MakeExport();
    const auto lines = Export(*action);
    EXPECT_TRUE(HasLineWith(lines, "No plug-in template found in " + Templates().string()));
    EXPECT_TRUE(HasLineWith(lines, "Plug-in Export Failed"));
    EXPECT_EQ(result.GetValue(), 1.0);
}

TEST_F(ExportActionTest, TemporaryFolderIsAlwaysRemovedAndTheGenericSkinCopied)
{
    AddTemplates({"vst2.linux.x64"});
    genericSkin.SetValue(1.0);
    std::vector<std::string> seenTemp;
    // Records each value tempPath takes during the export. The action empties the string again
    // before Execute returns, so the folder's name could not be read afterwards.
    struct CSeen : Orvex::Core::ICommand
    {
        CCaptureString* string = nullptr;
        std::vector<std::string>* seen = nullptr;
        // A std::string cannot be built from a null pointer, so a null value is recorded as empty
        // text.
        void Execute() override { seen->push_back(string->GetValue() != nullptr ? string->GetValue() : ""); }
    } seen;
    seen.string = &tempPath;
    seen.seen = &seenTemp;
    tempPath.GetValueChangedEvent().Connect(&seen);
    auto action = MakeExport();
    Export(*action);
    // tempPath belongs to the fixture and outlives this local listener, so the event must let go
    // of its address before the test body ends.
    tempPath.GetValueChangedEvent().DisconnectAll(&seen);
    EXPECT_EQ(result.GetValue(), 3.0);
    ASSERT_GE(seenTemp.size(), 2u);
    // The last value recorded is the emptied string and the one before it the folder. With exactly
    // two values, the index is 0; the assertion above keeps it from wrapping around below zero.
    const std::string made = seenTemp[seenTemp.size() - 2];
    EXPECT_EQ(fs::path(made).parent_path(), temp.Path() / "tmp");
    EXPECT_FALSE(fs::exists(made));
    EXPECT_STREQ(tempPath.GetValue(), "");
    EXPECT_TRUE(fs::is_empty(temp.Path() / "tmp"));
    // With the generic skin switched on, the Skins folder of the application data is copied into
    // the player's data folder.
    EXPECT_EQ(ReadText(Out() / "Linux-x86_64" / "Foo VST data" / "Skins" / "default.xml"), "<SKIN/>");

    // A failed export removes it too.
    pluginId.SetValue("");
    Export(*action);
    EXPECT_EQ(result.GetValue(), 1.0);
    EXPECT_TRUE(fs::is_empty(temp.Path() / "tmp"));
}

TEST_F(ExportActionTest, LogIsOneFileEmptiedPerExportAndDeletedWithTheAction)
{
    AddTemplates({"vst2.linux.x64"});
    auto action = MakeExport();
    Export(*action);
    const std::string path = logPath.GetValue();
    EXPECT_EQ(fs::path(path).parent_path(), UserFolder() / "Logs");
    // Searching backwards from position 0 can match only at the start of the name, so this is a
    // test for the prefix.
    EXPECT_EQ(fs::path(path).filename().string().rfind("exportlog-", 0), 0u);
    // Read before the second export, which empties this same file. Equal line counts then show
    // that the log was started over: had the export appended, second would hold the lines of both.
    const auto first = Lines(ReadText(path));
    const auto second = Export(*action);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(std::string(logPath.GetValue()), path);
    // The file goes with the action, so whatever a test needs from the log has to be read while
    // the action exists.
    action.reset();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ExportActionTest, MissingAudioConfigurationWarns)
{
    AddTemplates({"vst2.linux.x64"});
    // Looked up in the I/O configuration root, here the temporary folder, where no such file
    // exists. The export goes on with the default layout and ends with 2 rather than 1.
    ioConfig.SetValue("missing.xml");
    auto action = MakeExport();
    const auto lines = Export(*action);
    EXPECT_TRUE(HasLineWith(lines, "Audio I/O not set. Using default configuration: up to 8 channels."));
    EXPECT_EQ(result.GetValue(), 2.0);
}

// The script menu keeps a script of the two script folders in the macro
// form; the export resolves it as the filter does and builds both players.
TEST_F(ExportActionTest, ScriptPathsInTheMenusFormAreResolvedToTheirFolders)
{
    struct Row
    {
        const char* stored;
        fs::path file;
    };
    // The first macro stands for Resources/dsp-scripts in the application data, the second for
    // Scripts in the user folder; the echo row shows that subfolders after the macro are kept.
    const Row rows[] = {
        {"%FACTORY_SCRIPTS_PATH%/gain.cxx", temp.Path() / "app data" / "Resources" / "dsp-scripts" / "gain.cxx"},
        {"%USER_SCRIPTS_PATH%/Delays/echo.cxx", UserFolder() / "Scripts" / "Delays" / "echo.cxx"},
    };
    AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
    auto action = MakeExport();
    for (const Row& row : rows)
    {
        fs::create_directories(row.file.parent_path());
        // The script carries its own file name in its text. In the package it is called
        // default.cxx, so the text is what tells whether the right script was taken.
        const std::string script = "// " + row.file.filename().string() + "\nvoid processBlock(BlockData& data) {}\n";
        std::ofstream(row.file) << script;
        dspFile.SetValue(row.stored);
        const auto lines = Export(*action);
        EXPECT_EQ(result.GetValue(), 3.0) << row.stored;
        EXPECT_FALSE(HasLineWith(lines, "Skipping")) << row.stored;
        const fs::path linuxOut = Out() / "Linux-x86_64";
        for (const fs::path& data :
             {linuxOut / "Foo VST data", linuxOut / "Foo VST3.vst3" / "Contents" / "x86_64-linux" / "Foo VST3 data"})
        {
            EXPECT_NE(ReadText(data / "Resources" / "dsp-scripts" / "default.cxx").find(row.file.filename().string()),
                      std::string::npos)
                << row.stored << " in " << data;
            CHlvPlayerProject project;
            EXPECT_TRUE(ReadPackage(data, project)) << row.stored << " in " << data;
        }
        // Without this, a row whose export wrote nothing could pass on the package of the row
        // before.
        fs::remove_all(Out());
    }
}

// An export that builds nothing fails, and its reason is the last error it
// logged: no template, or no script where the path says.
TEST_F(ExportActionTest, AnExportThatBuildsNothingFailsAndSaysWhy)
{
    struct Row
    {
        bool templates;
        const char* script;
        std::string reason;
    };
    const Row rows[] = {
        {false, "scripts/foo.cxx", "No plug-in template found in " + Templates().string()},
        {true, "scripts/missing.cxx",
         "No plug-in built: no .cxx or native dsp file available for " + (temp / "scripts/missing")},
        {true, "%FACTORY_SCRIPTS_PATH%/missing.cxx",
         "No plug-in built: no .cxx or native dsp file available for " +
             (temp.Path() / "app data" / "Resources" / "dsp-scripts" / "missing").string()},
    };
    for (const Row& row : rows)
    {
        // Emptied for each row, so that its outcome does not depend on the templates of an earlier
        // one.
        fs::remove_all(Templates());
        fs::create_directories(Templates());
        if (row.templates)
            AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
        // A path in the macro form goes to the action as it stands; the others are placed in the
        // temporary folder.
        const std::string script = row.script[0] == '%' ? std::string(row.script) : temp / row.script;
        dspFile.SetValue(script.c_str());
        auto action = MakeExport();
        const auto lines = Export(*action);
        EXPECT_EQ(result.GetValue(), 1.0) << row.script;
        EXPECT_TRUE(HasLineWith(lines, "Plug-in Export Failed")) << row.script;
        // For a missing script the reason gives the resolved path without its extension:
        // scripts/missing.cxx is reported as scripts/missing, and the factory macro as the folder
        // it stands for.
        EXPECT_EQ(std::string(message.GetValue()), row.reason) << row.script;
        EXPECT_FALSE(fs::exists(Out() / "Linux-x86_64" / "Foo VST.so")) << row.script;
    }
}

// The reason follows the outcome: empty for a clean export, the warning of
// one with warnings, the error of a failed one even when a warning came
// after it.
TEST_F(ExportActionTest, TheReasonIsTheLastErrorElseTheLastWarning)
{
    AddTemplates({"vst2.linux.x64"});
    auto action = MakeExport();
    Export(*action);
    EXPECT_EQ(result.GetValue(), 3.0);
    EXPECT_STREQ(message.GetValue(), "");

    ioConfig.SetValue("missing.xml");
    Export(*action);
    EXPECT_EQ(result.GetValue(), 2.0);
    EXPECT_STREQ(message.GetValue(), "Audio I/O not set. Using default configuration: up to 8 channels.");

    // ioConfig still names the missing file, so this export has both the warning of the last one
    // and an error, and the error is the one reported.
    pluginId.SetValue("Fooo5");
    Export(*action);
    EXPECT_EQ(result.GetValue(), 1.0);
    EXPECT_STREQ(message.GetValue(), "Invalid plug-in ID");
}

// A bundle that cannot be written (its binary's place is taken by a
// folder) fails the export, though the other target is built.
TEST_F(ExportActionTest, ABundleThatFailsFailsTheExport)
{
    AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
    // The folder under the binary's name holds another one, so it is not empty and a plain remove
    // of it would fail too.
    fs::create_directories(Out() / "Linux-x86_64" / "Foo VST.so" / "taken");
    auto action = MakeExport();
    const auto lines = Export(*action);
    EXPECT_TRUE(HasLineWith(lines, "Fatal Error: could not create plug-in"));
    EXPECT_TRUE(HasLineWith(lines, "Plug-in Export Failed"));
    EXPECT_FALSE(HasLineWith(lines, "Plug-in Export Succeeded"));
    EXPECT_EQ(result.GetValue(), 1.0);
    EXPECT_STREQ(message.GetValue(), "Fatal Error: could not create plug-in");
    // The targets are built independently: the failed VST 2 binary does not keep the VST 3 bundle
    // from being written, yet one failure is enough for a result of 1.
    EXPECT_EQ(ReadText(Out() / "Linux-x86_64" / "Foo VST3.vst3" / "Contents" / "x86_64-linux" / "Foo VST3.so"),
              "TEMPLATE vst3.linux.x64");
}

// The I/O configurations the program ships in its data folder, each read
// into the package as the player's channel layout.
TEST_F(ExportActionTest, ShippedIOConfigurationsGiveThePlayersChannels)
{
    struct Row
    {
        const char* file;
        std::int32_t inputs;
        std::int32_t outputs;
        std::int32_t configurations;
    };
    const Row rows[] = {
        {"Stereo.xml", 2, 2, 1},
        {"Mono.xml", 1, 1, 1},
        {"Mono to Stereo.xml", 1, 2, 1},
        {"Up to 8 channels.xml", 8, 8, 8},
    };
    // This is the data folder of the running module, not the fixture's "app data". Only the I/O
    // configurations come from it; the templates are still the dummy ones.
    Orvex::Core::CCharString programData;
    Orvex::CoreUtilities::GetModuleDataFolder(programData);
    const std::string shipped = fs::path(programData.GetString()) / "Resources" / "io-configs";
    AddTemplates({"vst2.linux.x64", "vst3.linux.x64"});
    // With the shipped folder as root, a bare file name such as "Stereo.xml" is enough in
    // ioConfig.
    auto action = MakeExport(nullptr, shipped);
    const fs::path linuxOut = Out() / "Linux-x86_64";
    for (const Row& row : rows)
    {
        ioConfig.SetValue(row.file);
        const auto lines = Export(*action);
        EXPECT_EQ(result.GetValue(), 3.0) << row.file;
        for (const fs::path& data :
             {linuxOut / "Foo VST data", linuxOut / "Foo VST3.vst3" / "Contents" / "x86_64-linux" / "Foo VST3 data"})
        {
            CHlvPlayerProject project;
            ASSERT_TRUE(ReadPackage(data, project)) << row.file;
            const auto& layout = project.config.audioConfiguration;
            EXPECT_EQ(layout.GetInputs().GetCount(), row.inputs) << row.file;
            EXPECT_EQ(layout.GetOutputs().GetCount(), row.outputs) << row.file;
            EXPECT_EQ(layout.GetIOConfigurations().GetCount(), row.configurations) << row.file;
            // With a single configuration, index 0 is the only one the default can point to. The
            // layout with eight is left out of this check.
            if (row.configurations == 1)
            {
                EXPECT_EQ(layout.GetDefaultIOConfiguration(), 0) << row.file;
            }
        }
    }
}

// "Up to 8 channels" is the layout an export without a configuration keeps.
TEST_F(ExportActionTest, TheShippedUpTo8ChannelsIsTheDefaultLayout)
{
    Orvex::Core::CCharString programData;
    Orvex::CoreUtilities::GetModuleDataFolder(programData);
    Orvex::Serialization::CXmlDataObject file("Root", Orvex::Serialization::CXmlDataObject::kAttributeMode);
    ASSERT_TRUE(file.LoadFile(
        (fs::path(programData.GetString()) / "Resources" / "io-configs" / "Up to 8 channels.xml").c_str()));
    Orvex::Audio::DSP::CProcessInfo shipped;
    ASSERT_TRUE(Orvex::Audio::DSP::ProcessInfoUtils::ReadProcessInfo(file, "content", shipped));
    // Writes a layout as XML text, so that two of them can be compared in everything the writer
    // stores without going through their fields one by one.
    const auto stored = [](const Orvex::Audio::DSP::IProcessInfo& info) {
        Orvex::Serialization::CXmlDataObject xml("Root", Orvex::Serialization::CXmlDataObject::kAttributeMode);
        EXPECT_TRUE(Orvex::Audio::DSP::ProcessInfoUtils::WriteProcessInfo(xml, "content", info));
        char* text = nullptr;
        // The text comes back as an array that the caller has to free, so it is copied into result
        // before the delete[].
        EXPECT_TRUE(xml.ToText(text));
        const std::string result(text != nullptr ? text : "");
        delete[] text;
        return result;
    };
    // The right side is the layout of a freshly made player configuration, which no export has
    // touched.
    EXPECT_EQ(stored(shipped), stored(PluginsFilters::CHlvPlayerConfig().audioConfiguration));
}

} // namespace
