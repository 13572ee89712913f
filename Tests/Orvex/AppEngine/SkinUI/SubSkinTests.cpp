/*
 * Builds skins that embed other skins through VELUM_WIDGET and VELUM_WINDOW, then checks the
 * widgets, model objects and log lines that result. The loading tests write XML into the fixture's
 * temporary folder or pass markup as text, load it through the factory, and fetch the kept
 * sub-skin widget or a model object by id to read or change it. The nesting tests share a static
 * depth counter, so they also check that it is back at zero before they end. The first two tests
 * build no skin and call static functions of the elements handler directly.
 */
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinUI/CSubSkinNestingScope.h"
#include "Orvex/AppEngine/SkinUI/SkinUILimits.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Support/CTestSubSkinLightWidget.h"
#include "Support/ScopedTempFolder.h"

#include <algorithm>

namespace SkinUITest
{
namespace
{

using Orvex::AppEngine::CSkinUIElementsHandler;
using Orvex::AppEngine::CSubSkinNestingScope;
using Orvex::Testing::CTestSubSkinLightWidget;

// A skin read from a temporary folder, with the test makers registered.
struct CSubSkinFixture : Orvex::Testing::CTestSkinMakersFirst, CSkinUIFixture
{
    std::string Write(const char* name, const std::string& text) { return folder.WriteFile(name, text); }
    bool LoadFile(const char* name) { return factory.LoadSkinFile((folder.Path() / name).string().c_str()); }
    // The sub-skin widget the build kept (those of pre-parses are gone).
    CTestSubSkinLightWidget* BuiltSubSkin(std::size_t index = 0)
    {
        // Counts sub-skin widgets only, so ordinary widgets earlier in the list do not shift the
        // index. The list keeps ownership of the widget returned.
        std::size_t seen = 0;
        for (const auto& widget : host.skinUI->lightWidgets)
        {
            if (auto* subSkin = dynamic_cast<CTestSubSkinLightWidget*>(widget.get()); subSkin != nullptr)
            {
                // The comparison comes before the increment: for index 1 the first match compares
                // 0 and is passed over, the second compares 1 and is returned. With too few
                // matches the loop runs out and the result is null.
                if (seen++ == index)
                    return subSkin;
            }
        }
        return nullptr;
    }
    template <typename T>
    T* Find(const char* id)
    {
        Orvex::Runtime::IDynamicObject* object = host.model.GetObjectsDictionary().GetObject(id);
        // Asking for the interface by T's own GUID is what makes the cast to T valid, so the two
        // must name the same type.
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID())) : nullptr;
    }
    bool Logged(const std::string& line)
    {
        // The whole line has to match, including the severity prefix such as "E: "; a part of a
        // message is not found.
        const std::vector<std::string> lines = Messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // As a member it is constructed after both base classes and destroyed before them, so nothing
    // in the bases may count on the folder during its own destruction.
    Halvane::Testing::ScopedTempFolder folder;
};

TEST(SubSkinElements, ImportFlagsDropOnlyWhatIsSwitchedOff)
{
    // With nothing switched off the result is 15, all four bits. Defines take away 8 (15 - 8 = 7),
    // templates 4 (11) and variables 2 (13); the bit of value 1 stays set in every case here. Both
    // "false" and "0" switch an import off.
    const struct
    {
        const char* name;
        const char* value;
        int flags;
    } cases[] = {
        {"unrelated", "x", 15},
        {"import_defines", "false", 7},
        {"import_templates", "false", 11},
        {"import_variables", "0", 13},
        {"import_defines", "true", 15},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CSkinUIElementsHandler::GetSubSkinImportFlags(Attributes({{test.name, test.value}})), test.flags)
            << test.name << "=" << test.value;
}

TEST(SubSkinElements, WindowContentTakesTheIdAndLeavesTheWindowAttributes)
{
    const Orvex::Containers::CNamedAttributes content = CSkinUIElementsHandler::MakeWindowContentAttributes(
        Attributes({{"id", "w"}, {"display", "false"}, {"visible", "false"}, {"opacity", "0.5"}, {"h_position", "1"},
                    {"v_position", "2"}, {"mouse_sensitive", "false"}, {"src", "a.xml"}}));
    // The content gets an id of its own, derived from the window's, so that the objects of the two
    // do not collide in the model.
    EXPECT_STREQ(content.GetAttribute("id"), "w.content");
    // Null means the attribute is absent, not just empty: these settings act on the window and
    // must not be applied to its content a second time.
    for (const char* name : {"display", "visible", "opacity", "h_position", "v_position"})
        EXPECT_EQ(content.GetAttribute(name), nullptr) << name;
    // The value is replaced, not copied: the window was given "false".
    EXPECT_STREQ(content.GetAttribute("mouse_sensitive"), "true");
    EXPECT_STREQ(content.GetAttribute("src"), "a.xml");
    // Without a usable id no ".content" suffix is added. The std::string on the other side makes
    // this a comparison of text; two char pointers would be compared by address.
    EXPECT_EQ(CSkinUIElementsHandler::MakeWindowContentAttributes(Attributes({{"id", ""}})).GetAttribute("id"),
              std::string());
}

// The file wins over inline markup, in the pre-parse and in the load, and what
// the file refers to in the enclosing skin is built there.
TEST(SubSkinElements, FileWinsOverInlineMarkupAndItsReferencesAreBuilt)
{
    CSubSkinFixture f;
    f.Write("sub.xml", R"(<SKIN name="file"><REQUIRED_OBJECTS object_ids="top.w.mouse_over"/></SKIN>)");
    // Each source refers to a different object of w, so the object that exists afterwards shows
    // which source the pre-parse read, while the document's name shows which one was loaded.
    f.Write("main.xml", R"(<SKIN id="top"><WIDGET id="w"/>
        <VELUM_WIDGET src="sub.xml" innerVELUM="&lt;SKIN name='inline'&gt;&lt;WIDGET drag_source_ids='top.w.mouse_down'/&gt;&lt;/SKIN&gt;"/>
        </SKIN>)");
    ASSERT_TRUE(f.LoadFile("main.xml")) << ::testing::PrintToString(f.Messages());
    EXPECT_TRUE(f.Has("w.mouse_over"));
    EXPECT_FALSE(f.Has("w.mouse_down"));
    CTestSubSkinLightWidget* subSkin = f.BuiltSubSkin();
    ASSERT_NE(subSkin, nullptr);
    EXPECT_TRUE(subSkin->IsLoaded());
    EXPECT_EQ(subSkin->loads, 1);
    ASSERT_NE(subSkin->GetDocumentWidget(), nullptr);
    EXPECT_EQ(subSkin->GetDocumentWidget()->name, "file");
    // The sub-skin's content sits inside the element's widget.
    EXPECT_NE(subSkin->GetParentLightWidget(), nullptr);
}

TEST(SubSkinElements, WithoutSourceAnEmptyWidgetAndNoLoad)
{
    CSubSkinFixture f;
    ASSERT_TRUE(f.factory.LoadSkinText(R"(<SKIN><VELUM_WIDGET id="x" src=""/></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    CTestSubSkinLightWidget* subSkin = f.BuiltSubSkin();
    ASSERT_NE(subSkin, nullptr);
    EXPECT_EQ(subSkin->loads, 0);
    EXPECT_FALSE(subSkin->IsLoaded());
    // The counter includes widgets discarded with a pre-parse, so a value of 1 means that the kept
    // widget was the only one made.
    EXPECT_EQ(f.makers.subSkinsMade, 1) << "no pre-parse without a source";
}

TEST(SubSkinElements, ObjectsExistOnlyWhenReferenced)
{
    const char* kReferences = R"(<REQUIRED_OBJECTS object_ids="x.src;x.innerVELUM;x.load_enabled;x.loaded"/>)";
    // The same element is built without and with the references, so the REQUIRED_OBJECTS list is
    // the only difference between the two runs.
    for (bool referenced : {false, true})
    {
        CSubSkinFixture f;
        const std::string skin = std::string(R"(<SKIN><VELUM_WIDGET id="x" innerVELUM="&lt;SKIN/&gt;"/>)") +
                                 (referenced ? kReferences : "") + "</SKIN>";
        ASSERT_TRUE(f.factory.LoadSkinText(skin.c_str())) << ::testing::PrintToString(f.Messages());
        for (const char* id : {"x.src", "x.innerVELUM", "x.load_enabled", "x.loaded"})
            EXPECT_EQ(f.Has(id), referenced) << id;
        if (!referenced)
            continue;
        auto* loaded = f.Find<Orvex::DataModel::IConstCaptureParam>("x.loaded");
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetValue(), 1.0);
        auto* markup = f.Find<Orvex::DataModel::IConstCaptureString>("x.innerVELUM");
        ASSERT_NE(markup, nullptr);
        // The model string holds the markup after the XML entities were resolved, ready to be
        // parsed as a skin.
        EXPECT_STREQ(markup->GetValue(), "<SKIN/>");
    }
}

TEST(SubSkinElements, DisabledLoadWaitsForTheSwitch)
{
    CSubSkinFixture f;
    ASSERT_TRUE(f.factory.LoadSkinText(R"(<SKIN>
        <VELUM_WIDGET id="x" load_enabled="false" innerVELUM="&lt;SKIN name='late'/&gt;"/>
        <REQUIRED_OBJECTS object_ids="x.load_enabled;x.loaded"/></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    CTestSubSkinLightWidget* subSkin = f.BuiltSubSkin();
    ASSERT_NE(subSkin, nullptr);
    auto* enabled = f.Find<Orvex::DataModel::ICaptureParam>("x.load_enabled");
    auto* loaded = f.Find<Orvex::DataModel::IConstCaptureParam>("x.loaded");
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(subSkin->loads, 0);
    EXPECT_EQ(enabled->GetValue(), 0.0);
    EXPECT_EQ(loaded->GetValue(), 0.0);
    // The load runs inside SetValue: the count and the loaded parameter are read straight
    // afterwards, with no message dispatch between.
    enabled->SetValue(1.0);
    EXPECT_EQ(subSkin->loads, 1);
    EXPECT_EQ(loaded->GetValue(), 1.0);
}

TEST(SubSkinElements, WindowExposesItsContentUnderContentAndTakesVisible)
{
    CSubSkinFixture f;
    ASSERT_TRUE(f.factory.LoadSkinText(R"(<SKIN>
        <VELUM_WINDOW id="w" visible="false" innerVELUM="&lt;SKIN/&gt;"/>
        <REQUIRED_OBJECTS object_ids="w.content.loaded;w.visible"/></SKIN>)"))
        << ::testing::PrintToString(f.Messages());
    ASSERT_EQ(f.host.skinUI->windows.size(), 1u);
    EXPECT_NE(dynamic_cast<Orvex::GUI::CGenericWindow*>(f.host.skinUI->windows.front().get()), nullptr);
    // The window's own objects are found under "w" and those of the sub-skin in it under
    // "w.content".
    auto* loaded = f.Find<Orvex::DataModel::IConstCaptureParam>("w.content.loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetValue(), 1.0);
    auto* visible = f.Find<Orvex::DataModel::IConstCaptureParam>("w.visible");
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->GetValue(), 0.0);
    EXPECT_EQ(f.Handler().GetWindowDepth(), 0u);
}

TEST(SubSkinElements, PersistentDataIsRegisteredAndRestoresTheSource)
{
    CSubSkinFixture f;
    f.Write("a.xml", R"(<SKIN name="a"/>)");
    f.Write("b.xml", R"(<SKIN name="b"/>)");
    f.Write("main.xml", R"(<SKIN><VELUM_WIDGET id="x" persistent="true" src="a.xml"/>
        <REQUIRED_OBJECTS object_ids="x.src"/></SKIN>)");
    ASSERT_TRUE(f.LoadFile("main.xml")) << ::testing::PrintToString(f.Messages());
    // The reference list names only x.src, so it is persistent="true" that brought this object
    // into the model.
    ASSERT_TRUE(f.Has("x.persistent_data"));
    CTestSubSkinLightWidget* subSkin = f.BuiltSubSkin();
    ASSERT_NE(subSkin, nullptr);

    // The state has to be saved while the source is still a.xml; the change to b.xml that follows
    // gives the restore something to undo.
    Orvex::AppEngine::CModelState saved(nullptr);
    // The answer tells whether a property initialiser factory is set: none here.
    f.host.model.SaveState(saved, nullptr, false);
    auto* src = f.Find<Orvex::DataModel::ICaptureString>("x.src");
    ASSERT_NE(src, nullptr);
    src->SetValue((f.folder.Path() / "b.xml").string().c_str());
    ASSERT_NE(subSkin->GetDocumentWidget(), nullptr);
    EXPECT_EQ(subSkin->GetDocumentWidget()->name, "b");

    // Restoring writes the saved source back, and that reloads the sub-skin just as setting x.src
    // did.
    f.host.model.LoadState(saved);
    ASSERT_NE(subSkin->GetDocumentWidget(), nullptr);
    EXPECT_EQ(subSkin->GetDocumentWidget()->name, "a");
}

// A skin that embeds itself, directly or through another file, stops at the
// nesting limit with one message and leaves nothing built.
TEST(SubSkinNesting, SelfEmbeddingSkinStopsAtTheLimit)
{
    const struct
    {
        const char* name;
        const char* first;
        const char* second;
    } cases[] = {
        {"itself", R"(<SKIN><VELUM_WIDGET id="x" src="first.xml"/></SKIN>)", nullptr},
        {"through a second file", R"(<SKIN><VELUM_WIDGET src="second.xml"/></SKIN>)",
         R"(<SKIN><VELUM_WINDOW src="first.xml"/></SKIN>)"},
    };
    for (const auto& test : cases)
    {
        CSubSkinFixture f;
        f.Write("first.xml", test.first);
        if (test.second != nullptr)
            f.Write("second.xml", test.second);
        EXPECT_FALSE(f.LoadFile("first.xml")) << test.name;
        const std::vector<std::string> lines = f.Messages();
        const auto limits = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("sub-skin nesting limit reached") != std::string::npos;
        });
        // Exactly one: the levels above the refused one fail in turn but do not repeat the
        // message.
        EXPECT_EQ(limits, 1) << test.name << ::testing::PrintToString(lines);
        EXPECT_TRUE(f.Logged("E: Fatal error: skin loading failed")) << test.name;
        // The failed load must still leave every scope it entered, or later loads on this thread
        // would start with fewer levels left.
        EXPECT_EQ(CSubSkinNestingScope::GetDepth(), 0) << test.name;
        EXPECT_TRUE(f.host.skinUI->lightWidgets.empty()) << test.name;
        EXPECT_TRUE(f.host.skinUI->layoutCells.empty()) << test.name;
        EXPECT_FALSE(f.Has("x.loaded")) << test.name;
        // One sub-skin is made for each level entered, and the refused level makes none.
        EXPECT_EQ(f.makers.subSkinsMade, Orvex::AppEngine::SkinUILimits::kMaxSubSkinNesting) << test.name;
        EXPECT_TRUE(f.makers.subSkins.empty()) << test.name;
    }
}

TEST(SubSkinNesting, ScopesCountPerThreadUpToTheLimit)
{
    Orvex::CoreUtilities::CMemMessageLog log;
    // Held by pointer in a vector so that each scope stays entered after its loop pass ends.
    std::vector<std::unique_ptr<CSubSkinNestingScope>> scopes;
    for (int i = 0; i < Orvex::AppEngine::SkinUILimits::kMaxSubSkinNesting; ++i)
    {
        scopes.push_back(std::make_unique<CSubSkinNestingScope>("VELUM_WIDGET", &log));
        EXPECT_TRUE(scopes.back()->IsEntered()) << i;
    }
    {
        // The block destroys the refused scope before the depth is read below. Its destructor must
        // not lower the count, since it never raised it.
        const CSubSkinNestingScope refused("VELUM_WINDOW", &log);
        EXPECT_FALSE(refused.IsEntered());
    }
    // Comparing the complete log also shows that the scopes that did enter wrote nothing.
    EXPECT_EQ(AppEngineTest::Messages(log),
              std::vector<std::string>{"E: VELUM_WINDOW: sub-skin nesting limit reached"});
    EXPECT_EQ(CSubSkinNestingScope::GetDepth(), Orvex::AppEngine::SkinUILimits::kMaxSubSkinNesting);
    scopes.clear();
    EXPECT_EQ(CSubSkinNestingScope::GetDepth(), 0);
}

// A sub-skin whose source changes at run time to a document that embeds
// itself stops at the limit too, and the enclosing skin keeps working.
TEST(SubSkinNesting, RunTimeSourceChangeStopsAtTheLimit)
{
    CSubSkinFixture f;
    f.Write("leaf.xml", R"(<SKIN name="leaf"/>)");
    f.Write("self.xml", R"(<SKIN><VELUM_WIDGET src="self.xml"/></SKIN>)");
    f.Write("main.xml", R"(<SKIN><VELUM_WIDGET id="x" src="leaf.xml"/><REQUIRED_OBJECTS object_ids="x.src"/></SKIN>)");
    // The first load succeeds because leaf.xml embeds nothing; the recursion begins only when the
    // source is changed.
    ASSERT_TRUE(f.LoadFile("main.xml")) << ::testing::PrintToString(f.Messages());
    CTestSubSkinLightWidget* subSkin = f.BuiltSubSkin();
    ASSERT_NE(subSkin, nullptr);
    auto* src = f.Find<Orvex::DataModel::ICaptureString>("x.src");
    ASSERT_NE(src, nullptr);
    src->SetValue((f.folder.Path() / "self.xml").string().c_str());
    EXPECT_FALSE(subSkin->IsLoaded());
    // A load started by the source change reports to the sub-skin's own log, so the message is
    // looked for there and not in the fixture's messages.
    const std::vector<std::string> lines = AppEngineTest::Messages(subSkin->log);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "E: VELUM_WIDGET: sub-skin nesting limit reached"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(CSubSkinNestingScope::GetDepth(), 0);
}

} // namespace
} // namespace SkinUITest
