/*
 * Checks the path and list handling that the GUI actions share, without a dialog or a model. Root
 * folders go in as one semicolon-separated text and come back as a list, against which an index
 * parameter is then checked; the default extension comes from a free function.
 */
#include "Orvex/AppEngine/GUIActions/CGUIActionBase.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::AppEngine::GUIActions;

// Fills in the action methods with stubs, so that the base class can be created and its root
// handling called from a test.
class CPlainAction : public CGUIActionBase
{
public:
    void Execute() override {}
    bool Connect(Orvex::AppEngine::IAppModelConnect&) override { return true; }
    void Disconnect() override {}

    std::vector<std::string> Roots() const
    {
        std::vector<std::string> roots;
        for (const auto& root : GetRootFolders())
            roots.emplace_back(root.GetString());
        return roots;
    }
    using CGUIActionBase::GetRootIndex;
};

TEST(GUIActionFrame, RootFoldersAreSplitNormalisedAndKeptInOrder)
{
    struct Row
    {
        const char* text;
        std::vector<std::string> roots;
    };
    // In "/A/;;/B/./c/..;" the trailing slash goes, the empty entries are skipped and "/B/./c/.."
    // folds to "/B".
    const Row rows[] = {
        {"", {}},
        {"/A;/B", {"/A", "/B"}},
        {"/A/;;/B/./c/..;", {"/A", "/B"}},
        {"\\A\\x;\\B", {"/A/x", "/B"}},
        {"rel/dir", {"rel/dir"}},
    };
    for (const Row& row : rows)
    {
        CPlainAction action;
        // A second call has to replace the folders, not add to them.
        action.SetRootFolders("/stale");
        action.SetRootFolders(row.text);
        EXPECT_EQ(action.Roots(), row.roots) << row.text;
    }
}

TEST(GUIActionFrame, RootIndexIsTruncatedAndValidOnlyInsideTheFolders)
{
    CPlainAction action;
    action.SetRootFolders("/A;/B");
    EXPECT_EQ(action.GetRootIndex(nullptr), -1);
    struct Row
    {
        double value;
        std::int32_t index;
    };
    // Truncation is towards zero, so -0.5 gives 0 but -1.0 is out. NaN and 1e12 do not fit an
    // int32, and casting them would be undefined.
    const Row rows[] = {{0.0, 0}, {1.9, 1}, {-0.5, 0}, {-1.0, -1}, {2.0, -1},
                        {1e12, -1}, {std::numeric_limits<double>::quiet_NaN(), -1}};
    for (const Row& row : rows)
    {
        Orvex::DataModel::Objects::CCaptureParam param;
        param.GetEditableInfo().SetMin(-1e13);
        param.GetEditableInfo().SetMax(1e13);
        param.SetValue(row.value);
        EXPECT_EQ(action.GetRootIndex(&param), row.index) << row.value;
    }
}

TEST(GUIActionFrame, DefaultExtensionIsTheFirstFileTypeWithoutItsWildcard)
{
    struct Row
    {
        const char* types;
        const char* extension;
    };
    // An empty first entry, as in ";*.a", gives an empty extension; the second entry is not tried.
    const Row rows[] = {{"*.fxp;*.fxb", "fxp"}, {"*", "*"}, {"", ""}, {"*.tar.gz", "tar.gz"}, {";*.a", ""}};
    for (const Row& row : rows)
        EXPECT_STREQ(GetDefaultExtension(row.types).GetString(), row.extension) << row.types;
    EXPECT_STREQ(GetDefaultExtension(nullptr).GetString(), "");
}

} // namespace
