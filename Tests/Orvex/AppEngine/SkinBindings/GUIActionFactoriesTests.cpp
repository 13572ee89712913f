/*
 * Checks that RegisterGUIActionFactories hands an app model one owned factory per GUI action type,
 * in a fixed order, and that a loaded skin can build such actions by type name. The first three
 * tests use a recording model that keeps names, ownership flags and factories for later
 * comparison. The parameterised test loads GUIActions.xml through the bindings fixture, once on
 * its own and once under a parent model, and runs the message box action against the headless
 * sink. That sink is shared through the window system singleton, so the fixture clears it before
 * and after each run.
 */
#include "Orvex/AppEngine/SkinBindings/GUIActionFactories.h"

#include "Orvex/AppEngine/GUIActions/CLaunchFileDialogActionFactory.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "SkinBindingsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using Orvex::AppEngine::ICustomActionFactory;

// Keeps what it is given, in order, and refuses a name it already has (as
// the model factory does, destroying an owned newcomer).
class CRecordingAppModel final : public Orvex::AppEngine::ICustomAppModel
{
public:
    bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) override
    {
        // Takes ownership before the name check, so the early return for a known name deletes the
        // newcomer. A factory passed as not owned is left alone and gives a null entry in
        // factories.
        std::unique_ptr<ICustomActionFactory> newcomer(owned ? factory : nullptr);
        // Recorded ahead of the name check, so refused calls count too: two registrations of
        // twelve names leave 24 flags but only 12 names.
        ownedFlags.push_back(owned);
        for (const std::string& known : names)
            if (known == name)
                return false;
        names.emplace_back(name);
        factories.push_back(std::move(newcomer));
        return true;
    }
    void SetConstant(const char*, const char*) override {}

    std::vector<std::string> names;
    std::vector<bool> ownedFlags;
    // Runs parallel to names, so one index gives a factory and the name it came with.
    std::vector<std::unique_ptr<ICustomActionFactory>> factories;
};

const std::vector<std::string> kGUIActionTypeNamesInOrder = {
    "DisplayFileOpenDialog",   "DisplayFileSaveDialog",   "DisplayFolderSelectDialog", "DisplayMessageBox",
    "OpenUrl",                 "OpenDirectory",           "DisplayObjectLoadDialog",   "DisplayObjectSaveDialog",
    "CopyObject",              "PasteObject",             "LoadObject",                "SaveObject"};

TEST(GUIActionFactories, RegistersTheTwelveTypesInOrderAndOwned)
{
    CRecordingAppModel model;
    Orvex::AppEngine::RegisterGUIActionFactories(model);
    EXPECT_EQ(model.names, kGUIActionTypeNamesInOrder);
    EXPECT_EQ(model.ownedFlags, std::vector<bool>(kGUIActionTypeNamesInOrder.size(), true));
    // Each name has a factory of its own kind.
    for (std::size_t i = 0; i < model.factories.size(); ++i)
    {
        // typeid of a reference to a polymorphic object gives its dynamic type; the pointers
        // themselves all have the same type.
        const ICustomActionFactory& factory = *model.factories[i];
        // Starting at i + 1 compares each pair once, which makes 66 comparisons for twelve
        // factories.
        for (std::size_t j = i + 1; j < model.factories.size(); ++j)
        {
            const ICustomActionFactory& other = *model.factories[j];
            EXPECT_NE(typeid(factory), typeid(other)) << model.names[i] << " " << model.names[j];
        }
    }
}

TEST(GUIActionFactories, ASecondRegistrationKeepsTheFirstFactories)
{
    CRecordingAppModel model;
    Orvex::AppEngine::RegisterGUIActionFactories(model);
    // The model keeps these objects alive during the second call, so an equal address afterwards
    // means the same object and not a new one in reused memory.
    std::vector<const ICustomActionFactory*> first;
    for (const auto& factory : model.factories)
        first.push_back(factory.get());
    Orvex::AppEngine::RegisterGUIActionFactories(model);
    ASSERT_EQ(model.factories.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(model.factories[i].get(), first[i]) << model.names[i];
}

TEST(GUIActionFactories, AClonedFactoryIsOfItsKindAndHasNoContext)
{
    CRecordingAppModel model;
    Orvex::AppEngine::RegisterGUIActionFactories(model);
    Orvex::CoreUtilities::CMemMessageLog log;
    for (std::size_t i = 0; i < model.factories.size(); ++i)
    {
        ICustomActionFactory& factory = *model.factories[i];
        // SetContext returns the context it replaces, which is null here because none was set yet.
        EXPECT_EQ(factory.SetContext(&log), nullptr) << model.names[i];
        std::unique_ptr<ICustomActionFactory> clone(factory.Clone());
        ASSERT_NE(clone, nullptr) << model.names[i];
        const ICustomActionFactory& cloned = *clone;
        EXPECT_EQ(typeid(cloned), typeid(factory)) << model.names[i];
        // The original holds &log at this point, so null from the clone shows that the context was
        // not copied along.
        EXPECT_EQ(clone->SetContext(nullptr), nullptr) << model.names[i];
        // Takes log out again as well: log is declared after model and is destroyed while the
        // factories still exist.
        EXPECT_EQ(factory.SetContext(nullptr), &log) << model.names[i];
    }
}

// A skin's model knows the GUI types through its elements handler alone,
// also a skin nested in a parent model.
class GUIActionFactoriesInSkin : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
        ASSERT_NE(backend, nullptr);
        boxes = dynamic_cast<Platform::Windowing::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        ASSERT_NE(boxes, nullptr);
        boxes->Clear();
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, so boxes can still be null
        // here.
        if (boxes != nullptr)
            boxes->Clear();
    }

    Platform::Windowing::HeadlessMessageBoxSink* boxes = nullptr;
};

TEST_P(GUIActionFactoriesInSkin, ActionElementsBuildGUIActionsByTypeName)
{
    Orvex::CoreUtilities::CMemMessageLog parentLog;
    Orvex::AppEngine::CSkinModel parent{nullptr, nullptr, nullptr, &parentLog};
    const bool nested = GetParam();
    SkinBindingsTest::CBindingsFixture f(nested ? &parent : nullptr);
    ASSERT_TRUE(f.handler.Load("GUIActions.xml"));
    EXPECT_TRUE(f.Errors().empty()) << (f.Errors().empty() ? "" : f.Errors()[0]);

    // Searches the fixture's own model first and then the parent's dictionary, so the same checks
    // serve both runs, whichever model holds the action.
    auto find = [&](const char* id) -> const Orvex::DataModel::Objects::IConstAction* {
        if (auto* own = f.Find<Orvex::DataModel::Objects::IConstAction>(id))
            return own;
        auto* dictionary =
            dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&parent.GetObjectsDictionary());
        return dictionary != nullptr ? dictionary->GetObject<Orvex::DataModel::Objects::IConstAction>(id, false)
                                     : nullptr;
    };
    EXPECT_NE(find("web"), nullptr);
    const Orvex::DataModel::Objects::IConstAction* box = find("box");
    ASSERT_NE(box, nullptr);
    const_cast<Orvex::DataModel::Objects::IConstAction*>(box)->Execute();
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].title, "Hello");
    EXPECT_EQ(boxes->Shown()[0].text, "From the skin");
    // Runs while f and parentLog both still exist; at the end of the scope f goes first, then
    // parent, then parentLog.
    parent.Clear();
}

INSTANTIATE_TEST_SUITE_P(OwnAndParentModel, GUIActionFactoriesInSkin, ::testing::Bool());

} // namespace
