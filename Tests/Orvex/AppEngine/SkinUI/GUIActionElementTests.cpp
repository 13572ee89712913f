/*
 * A skin handler brings its own set of GUI action types, and these tests look at that set from two
 * sides. One hands the handler's factories to a model that merely records the type names, and
 * compares names and order. The other loads a skin with ACTION elements and follows the model's
 * dictionary to the wrapper and on to the concrete action inside it.
 */
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/GUIActions/COpenURLAction.h"
#include "Orvex/AppEngine/GUIActions/CShowMessageBoxAction.h"
#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

// The action type names handed on to another model, in order.
class CTypeNames final : public Orvex::AppEngine::ICustomAppModel
{
public:
    // Only the name is kept. A factory handed over with ownership is deleted at once, or it would
    // leak; one that isn't owned stays with the caller.
    bool AddCustomActionFactory(const char* name, Orvex::AppEngine::ICustomActionFactory* factory, bool owned) override
    {
        if (owned)
            delete factory;
        names.emplace_back(name);
        return true;
    }
    void SetConstant(const char*, const char*) override {}
    std::vector<std::string> names;
};

TEST(SkinUIGUIActions, AFreshHandlersModelKnowsTheTwelveTypesInOrder)
{
    CSkinUIFixture f;
    CTypeNames model;
    f.Handler().GetModelFactory().RegisterCustomActionFactories(model);
    EXPECT_EQ(model.names, (std::vector<std::string>{"DisplayFileOpenDialog", "DisplayFileSaveDialog",
                                                      "DisplayFolderSelectDialog", "DisplayMessageBox", "OpenUrl",
                                                      "OpenDirectory", "DisplayObjectLoadDialog",
                                                      "DisplayObjectSaveDialog", "CopyObject", "PasteObject",
                                                      "LoadObject", "SaveObject"}));
}

// The custom action a skin's ACTION element made, or null.
template <typename TAction>
TAction* BuiltAction(CSkinUIFixture& f, const char* id)
{
    // Each step passes a null on to the next, so an unknown id, an action that isn't a custom one
    // and a custom action of another class all end as null. The action returned still belongs to
    // its wrapper.
    auto* dictionary =
        dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&f.host.model.GetObjectsDictionary());
    auto* action = dictionary != nullptr
                       ? dictionary->GetObject<Orvex::DataModel::Objects::IConstAction>(id, false)
                       : nullptr;
    auto* wrapper = dynamic_cast<const Orvex::AppEngine::CCustomActionWrapper*>(action);
    return wrapper != nullptr ? dynamic_cast<TAction*>(wrapper->GetCustomAction()) : nullptr;
}

TEST(SkinUIGUIActions, ASkinBuildsGUIActionsWithoutTheApplicationRegisteringThem)
{
    CSkinUIFixture f;
    // Nothing else in this skin refers to the two actions, so they are listed as required objects.
    ASSERT_TRUE(f.factory.LoadSkinText(R"(<SKIN>
        <ACTION id="site" type="OpenUrl" url="https://example.org"/>
        <ACTION id="note" type="DisplayMessageBox" title="t" message="m"/>
        <REQUIRED_OBJECTS object_ids="site;note"/></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    EXPECT_NE(BuiltAction<Orvex::AppEngine::GUIActions::COpenURLAction>(f, "site"), nullptr);
    EXPECT_NE(BuiltAction<Orvex::AppEngine::GUIActions::CShowMessageBoxAction>(f, "note"), nullptr);
}

} // namespace
} // namespace SkinUITest
