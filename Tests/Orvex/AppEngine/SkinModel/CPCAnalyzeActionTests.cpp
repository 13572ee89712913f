/*
 * Analyses small preset files in a temporary folder and checks what the action leaves in a fake
 * model. The fixture registers parameters, strings and collections under the ids that Make writes
 * into the attributes; Make also connects the action, so a test only has to call Execute. That
 * call reads the presets, puts the computed value in the property, writes one text line per preset
 * and fills the collection items. Tests replace single attributes or add files and links to see
 * which presets are read, how numbers are formatted and what happens when an id does not resolve.
 */
#include "ModelActionTestSupport.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CPCAnalyzeAction.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale.h>
#include <sstream>

namespace
{

using namespace Orvex;
using Orvex::AppEngine::ModelActions::CPCADataPropertyValue;
using Orvex::AppEngine::ModelActions::CPCAnalyzeAction;
using OrvexTest::MakeAttributes;

// The two numbers sit where the default param_paths look: Params/Gain/level and Pan/value. The
// last step of such a path names an attribute, and the root element Preset is not part of it. The
// arguments are pasted in unescaped, so they must be valid attribute text.
std::string Preset(const char* gain, const char* pan)
{
    return std::string("<Preset><Params><Gain level=\"") + gain + "\"/></Params><Pan value=\"" + pan + "\"/></Preset>";
}

// Splits the text into lines and each line at ';'. Null or empty text gives no lines, and a final
// newline adds none. An empty field at the end of a line is dropped by getline, so "a;1;" yields
// two fields, not three.
std::vector<std::vector<std::string>> ResultLines(const char* text)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text != nullptr ? text : "");
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        std::string field;
        while (std::getline(fieldsIn, field, ';'))
            fields.push_back(field);
        lines.push_back(fields);
    }
    return lines;
}

struct AnalyzeFixture : ::testing::Test
{
    AnalyzeFixture()
    {
        // These ranges set the scale for the numbers in the files: a gain of 2 lies at 0.2 of 0 to
        // 10, and a pan of 0 at 0.5 of -1 to 1.
        gain.GetEditableInfo().SetMax(10.0);
        accuracy.GetEditableInfo().SetMax(1.0);
        pan.GetEditableInfo().SetMin(-1.0);
        pan.GetEditableInfo().SetMax(1.0);
        pan.GetEditableInfo().SetDefault(0.5);
        model.Add("pca", property);
        model.Add("gain", gain);
        model.Add("pan", pan);
        model.Add("results", results);
        model.Add("accuracy", accuracy);
        model.Add("current", current);
        model.Add("points", points);
        model.Add("files", files);
        std::filesystem::create_directory(temp.Path() / "presets");
        temp.WriteFile("presets/a.preset", Preset("2", "-1"));
        temp.WriteFile("presets/b.preset", Preset("8", "0"));
        temp.WriteFile("presets/c.preset", Preset("5", "1"));
        // Not XML and not matched by *.preset, so the default wildcards leave three files to
        // analyse.
        temp.WriteFile("presets/notes.txt", "not xml");
    }

    // An entry in extra replaces the default of the same name, and a name without a default is
    // added. The action comes back connected and ready for Execute.
    std::unique_ptr<CPCAnalyzeAction> Make(std::vector<std::pair<const char*, const char*>> extra)
    {
        const std::string roots = temp / "presets";
        // The list below keeps a raw pointer into this member, which outlives the call. Assigning
        // it again would invalidate that pointer, so it is set before c_str() is taken.
        rootText = roots;
        std::vector<std::pair<const char*, const char*>> values = {{"property_id", "pca"},
                                                                   {"param_ids", "gain;pan"},
                                                                   {"param_paths", "Params/Gain/level;Pan/value"},
                                                                   {"root_path", rootText.c_str()},
                                                                   {"wildcards", "*.preset"},
                                                                   {"results_string_id", "results"},
                                                                   {"results_collection_id", "points"},
                                                                   {"accuracy_param_id", "accuracy"},
                                                                   {"current_file_path_string_id", "current"}};
        for (const auto& [name, value] : extra)
        {
            bool replaced = false;
            for (auto& entry : values)
            {
                if (std::string(entry.first) == name)
                {
                    entry.second = value;
                    replaced = true;
                }
            }
            if (!replaced)
                values.emplace_back(name, value);
        }
        Containers::CNamedAttributes attributes;
        for (const auto& [name, value] : values)
            attributes.SetAttribute(name, value);
        auto action = std::make_unique<CPCAnalyzeAction>(attributes);
        // Connect has to succeed for every test that goes through Make, including the one whose
        // param_ids contain an id the model does not know. A test that expects it to fail must
        // build its action by hand.
        EXPECT_TRUE(action->Connect(model));
        return action;
    }

    Halvane::Testing::ScopedTempFolder temp;
    std::string rootText;
    DataModel::Objects::CCaptureCustomProperty property;
    DataModel::Objects::CCaptureParam gain;
    DataModel::Objects::CCaptureParam pan;
    DataModel::Objects::CCaptureParam accuracy;
    DataModel::Objects::CCaptureString results;
    DataModel::Objects::CCaptureString current;
    OrvexTest::CFakeCollection points;
    OrvexTest::CFakeCollection files;
    // Being the last member, the model is destroyed before the objects registered in it.
    OrvexTest::CFakeAppModel model;
};

TEST_F(AnalyzeFixture, AnalysesEveryMatchingPresetAndPublishesThePlane)
{
    auto action = Make({});
    action->Execute();

    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(property.GetValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValuesCount(), 3);
    EXPECT_EQ(value->GetVariablesCount(), 2);
    // Normalised positions: gain 2, 8, 5 of 0..10; pan -1, 0, 1 of -1..1.
    std::vector<double> column;
    for (Eigen::Index i = 0; i < 3; ++i)
        column.push_back(value->GetComponents().GetObservations()(i, 0));
    // Sorting keeps the test independent of the order in which the files are read. Column 0 is
    // gain, the first of the param_ids.
    std::sort(column.begin(), column.end());
    EXPECT_EQ(column, (std::vector<double>{0.2, 0.5, 0.8}));

    const auto lines = ResultLines(results.GetValue());
    ASSERT_EQ(lines.size(), 3u);
    std::vector<std::string> names;
    for (const auto& fields : lines)
    {
        // A line holds the preset's name without its extension, then two plane coordinates, both
        // within 0 to 1.
        ASSERT_EQ(fields.size(), 3u);
        names.push_back(fields[0]);
        for (int k : {1, 2})
        {
            const double coordinate = std::strtod(fields[static_cast<std::size_t>(k)].c_str(), nullptr);
            EXPECT_GE(coordinate, 0.0);
            EXPECT_LE(coordinate, 1.0);
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    ASSERT_EQ(points.GetCount(), 3);
    EXPECT_EQ(points.Item(0)->Text("name"), lines[0][0]);
    EXPECT_DOUBLE_EQ(points.Item(0)->x.GetValue(), std::strtod(lines[0][1].c_str(), nullptr));
    EXPECT_GT(accuracy.GetValue(), 0.99) << "two variables: the plane explains everything";
    // Only the folder part is checked, so the test does not depend on which preset was read last.
    EXPECT_NE(std::string(current.GetValue()).find("/presets/"), std::string::npos);
    EXPECT_FALSE(points.usedOffThread);
}

// Observations and result lines are counted apart because they can differ: a single parameter
// yields 3 observations but no plane, and so no lines.
struct SRejectCase
{
    const char* name;
    const char* paramIds;
    const char* paramPaths;
    std::int64_t observations;
    std::size_t resultLines;
};

class AnalyzeCases : public AnalyzeFixture, public ::testing::WithParamInterface<SRejectCase>
{
};

TEST_P(AnalyzeCases, ReadsOnlyWhatTheParameterPathsAllow)
{
    const SRejectCase& test = GetParam();
    auto action = Make({{"param_ids", test.paramIds}, {"param_paths", test.paramPaths}});
    action->Execute();
    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(property.GetValue());
    // The property receives a PCA value even when no file could be read; it then simply has zero
    // observations.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetValuesCount(), test.observations);
    EXPECT_EQ(ResultLines(results.GetValue()).size(), test.resultLines);
    EXPECT_EQ(points.GetCount(), static_cast<int>(test.resultLines));
}

// The doubled ';' makes three entries, the middle one empty, and that rejects every file instead
// of being skipped. A path to an attribute the files lack, here Pan/none, does not reject them,
// and neither does an unknown parameter id: both still give 3 observations and 3 lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnalyzeCases,
    ::testing::Values(SRejectCase{"OneParameterGivesNoPlane", "gain", "Params/Gain/level", 3, 0},
                      SRejectCase{"EmptyEntryRejectsEveryFile", "gain;pan", "Params/Gain/level;;Pan/value", 0, 0},
                      SRejectCase{"NoPathsReadNothing", "gain;pan", "", 0, 0},
                      SRejectCase{"MissingAttributeTakesTheDefault", "gain;pan", "Params/Gain/level;Pan/none", 3, 3},
                      SRejectCase{"UnresolvedParameterStillReads", "gain;nothing", "Params/Gain/level;Pan/value", 3,
                                  3}),
    [](const auto& info) { return info.param.name; });

TEST_F(AnalyzeFixture, WritesOnlyToTheItemsACollectionHas)
{
    // The fake is limited to two items while three presets are analysed. The third has no item to
    // go to, but the text result still lists all three.
    OrvexTest::CFakeCollection small(2);
    model.Add("small", small);
    auto action = Make({{"results_collection_id", "small"}});
    action->Execute();
    EXPECT_EQ(small.GetCount(), 2);
    EXPECT_EQ(ResultLines(results.GetValue()).size(), 3u);
}

TEST_F(AnalyzeFixture, AFilesCollectionIsAnalysedAndCompactedToTheReadFiles)
{
    files.SetCount(3);
    // A relative path is looked up under root_path and an absolute one is used as it stands. With
    // this collection bound the folder is not listed, so b.preset stays out and the count is 2.
    files.Item(0)->strings[1].SetValue("a.preset");
    files.Item(1)->strings[1].SetValue("missing.preset");
    files.Item(2)->strings[1].SetValue((temp / "presets/c.preset").c_str());
    auto action = Make({{"io_files_collection_id", "files"}});
    action->Execute();

    EXPECT_EQ(CPCADataPropertyValue::From(property.GetValue())->GetValuesCount(), 2);
    // The missing file's entry is removed and the third moves up into its place. Paths keep the
    // form they were given in, relative or absolute.
    EXPECT_EQ(files.Texts("path"), (std::vector<std::string>{"a.preset", temp / "presets/c.preset"}));
}

TEST_F(AnalyzeFixture, FolderLinksAreWalkedOnceAndDanglingLinksSkipped)
{
    std::filesystem::create_directory(temp.Path() / "presets/sub");
    temp.WriteFile("presets/sub/d.preset", Preset("1", "0.5"));
    // loop points back to its own grandparent, so a walk that did not remember visited folders
    // would go round in circles. d.preset can be reached through both sub and again but counts
    // once: a, b, c and d make 4.
    std::filesystem::create_directory_symlink(temp.Path() / "presets", temp.Path() / "presets/sub/loop");
    std::filesystem::create_directory_symlink(temp.Path() / "presets/sub", temp.Path() / "presets/again");
    std::filesystem::create_symlink(temp.Path() / "nowhere.preset", temp.Path() / "presets/dangling.preset");

    auto action = Make({});
    action->Execute();
    EXPECT_EQ(CPCADataPropertyValue::From(property.GetValue())->GetValuesCount(), 4);
}

TEST_F(AnalyzeFixture, NumbersAreReadAndWrittenInTheClassicLocale)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    temp.WriteFile("presets/a.preset", Preset("0.5", "-0.5"));
    auto action = Make({});
    // uselocale changes the calling thread only, so just Execute runs with ',' as the decimal
    // separator. A locale-aware parser would stop at the '.' in "0.5" and read 0. The previous
    // locale must be back in place before freelocale, since a locale in use may not be freed.
    const locale_t previous = uselocale(german);
    action->Execute();
    uselocale(previous);
    freelocale(german);

    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(property.GetValue());
    ASSERT_NE(value, nullptr);
    std::vector<double> gains;
    for (Eigen::Index i = 0; i < value->GetValuesCount(); ++i)
        gains.push_back(value->GetComponents().GetObservations()(i, 0));
    std::sort(gains.begin(), gains.end());
    // 0.5 of 10 is 0.05 for the rewritten a.preset; the other two keep 5 and 8.
    EXPECT_EQ(gains, (std::vector<double>{0.05, 0.5, 0.8}));
    const std::string text = results.GetValue();
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_NE(text.find('.'), std::string::npos) << text;
}

TEST_F(AnalyzeFixture, WithoutThePropertyNothingHappens)
{
    // Built without Make, which expects Connect to succeed. Execute is still called after the
    // failed Connect and must leave the results empty, although results itself resolves and only
    // the property is reported.
    Containers::CNamedAttributes attributes =
        MakeAttributes({{"property_id", "missing"}, {"results_string_id", "results"}});
    CPCAnalyzeAction action(attributes);
    CoreUtilities::CMemMessageLog log;
    action.SetListener(&log);
    EXPECT_FALSE(action.Connect(model));
    action.Execute();
    EXPECT_EQ(results.GetValue(), std::string());
    EXPECT_EQ(OrvexTest::LogTexts(log),
              std::vector<std::string>{"missing: Unknown identifier (object does not exist)."});
}

} // namespace
