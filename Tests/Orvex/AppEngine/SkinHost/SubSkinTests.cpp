/*
 * Embeds one skin inside another, loads the pair through the skin widget and checks what the inner
 * skin does when its source, its window or the skin around it changes. Tests write small XML skins
 * to disk, load a top skin that refers to one, and then usually set a new source. A source change
 * is only a request: it is carried out when pending messages are dispatched, so assertions before
 * and after the dispatch mean different things. The shared fixture starts counting loaded events
 * after the first load, so its count covers later reloads only. Failures shown to the user are
 * read from the fixture's recorded boxes.
 */
#include "SkinHostTestSupport.h"

#include "Orvex/AppEngine/SkinHost/CGUISubSkinLightWidget.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace SkinHostTest
{
namespace
{

using Orvex::AppEngine::CGUISubSkinLightWidget;

// The first sub-skin widget in the tree below the widget.
CGUISubSkinLightWidget* FindSubSkin(Orvex::GUI::ILightWidget& widget)
{
    // Depth first, with a child tested before its own subtree, so a sub-skin nested in another
    // sub-skin is not returned ahead of the outer one. The recursion dereferences the child, which
    // relies on a non-null child at each index below the count.
    for (std::size_t i = 0; i < widget.GetChildCount(); ++i)
    {
        Orvex::GUI::ILightWidget* child = widget.GetChildAt(i);
        if (auto* subSkin = dynamic_cast<CGUISubSkinLightWidget*>(child))
            return subSkin;
        if (CGUISubSkinLightWidget* below = FindSubSkin(*child))
            return below;
    }
    return nullptr;
}

// A sub-skin with a persistent parameter "p" (0 to 10 in steps) and a
// button that steps it.
std::string SubSkin(const char* name = "p")
{
    // The name serves as parameter id, persistent id and button target at once, so two files made
    // with the same name describe the same persistent value. It is pasted in unescaped and must be
    // valid inside an XML attribute. The button fills the whole 40 by 40 skin, so a click anywhere
    // in it counts.
    return std::string(R"(<SKIN width="40" height="40"><PARAM id=")") + name +
           R"(" max="10" type="integer"/><PERSISTENT_OBJECTS object_ids=")" + name + R"("/>)" +
           R"(<INVISIBLE_PARAM_BUTTON param_id=")" + name + R"(" width="40" height="40"/></SKIN>)";
}

// Holds a borrowed pointer into the widget's tree. A test that replaces the tree must disconnect
// the counter and null the pointer first, or the destructor would touch a dead object.
struct CSubSkinFixture : CSkinWidgetFixture
{
    // The top skin holds the sub-skin element; true when it loaded and shows.
    bool LoadTop(const std::string& element)
    {
        // Goes through the same helper as the sub-skin files, which lets the markup name them by a
        // relative path such as a.xml.
        const std::string top = Write("top.xml", R"(<SKIN width="60" height="60">)" + element + "</SKIN>");
        if (!widget->LoadSkinFile(top.c_str(), 1.0) || !Show())
            return false;
        subSkin = FindSubSkin(*widget->GetRootLightWidget());
        // Connected only now, after the load and the show, so a fresh fixture has a count of 0
        // although the sub-skin has already loaded once.
        if (subSkin != nullptr)
            subSkin->GetLoadedEvent().Connect(loads);
        return subSkin != nullptr;
    }
    // The counter is a member of this struct and dies before the base's widget does. Disconnecting
    // here, while both still exist, keeps the event from holding a dead command.
    ~CSubSkinFixture()
    {
        if (subSkin != nullptr)
            subSkin->GetLoadedEvent().DisconnectAll(&loads);
    }
    // Searches the sub-skin's own model, not the top skin's, and gives null for an id that the
    // loaded file doesn't declare. Needs a sub-skin found by LoadTop.
    Orvex::DataModel::ICaptureParam* SubParam(const char* id)
    {
        return Find<Orvex::DataModel::ICaptureParam>(subSkin->GetModel(), id);
    }

    // Not owned; null until LoadTop finds one.
    CGUISubSkinLightWidget* subSkin = nullptr;
    CCounter loads;
};

TEST(SubSkin, LoadsAfterTheEnclosingSkinAndFollowsItsLoadedState)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    EXPECT_TRUE(f.subSkin->IsLoaded());
    EXPECT_TRUE(f.subSkin->HasLoadedLast());
    ASSERT_NE(f.SubParam("p"), nullptr);
    // Destroying the native window unloads the sub-skin but keeps its light widget, so the same
    // pointer is still good for the checks before and after the second Show.
    f.widget->DestroyNative();
    EXPECT_FALSE(f.subSkin->IsLoaded());
    ASSERT_TRUE(f.Show());
    EXPECT_TRUE(f.subSkin->IsLoaded());
}

TEST(SubSkin, SameSourceTwiceDoesNothing)
{
    CSubSkinFixture f;
    const std::string a = f.Write("a.xml", SubSkin());
    const std::string b = f.Write("b.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    ASSERT_STREQ(f.subSkin->GetSrc(), "a.xml");
    // The three spellings lead to one file once the path is normalised; no folder x is created for
    // the last one. Dispatching inside the loop ties an unwanted reload to the spelling that
    // caused it.
    for (const std::string same : {"a.xml", "./a.xml", "x/../a.xml"})
    {
        f.subSkin->SetSrc(same.c_str());
        HalvaneTests::DispatchPendingMessages();
        EXPECT_EQ(f.loads.count, 0) << same;
    }
    // Another path reloads, after the caller returned.
    f.subSkin->SetSrc(b.c_str());
    // The file b.xml has the same content as a.xml, so it is the path that decides. The count is
    // still 0 here because the request waits in the queue.
    EXPECT_EQ(f.loads.count, 0);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, 1);
    EXPECT_TRUE(f.subSkin->IsLoaded());
}

TEST(SubSkin, WritesWhileLoadingIsDisabledKeepTheLast)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string b = f.Write("b.xml", SubSkin("q"));
    const std::string c = f.Write("c.xml", SubSkin("r"));
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    // Each file declares a different parameter, q in b.xml and r in c.xml, so the model shows
    // which write won. Two writes while disabled end in a single load, and enabling still needs a
    // dispatch before it happens.
    f.subSkin->SetLoadEnabled(false);
    f.subSkin->SetSrc(b.c_str());
    f.subSkin->SetSrc(c.c_str());
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, 0);
    f.subSkin->SetLoadEnabled(true);
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, 1);
    EXPECT_NE(f.SubParam("r"), nullptr);
    EXPECT_EQ(f.SubParam("q"), nullptr);
}

TEST(SubSkin, ReloadKeepsPersistentValues)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string b = f.Write("b.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    f.SubParam("p")->SetValue(5.0);
    f.subSkin->SetSrc(b.c_str());
    HalvaneTests::DispatchPendingMessages();
    // Confirms that the reload took place; otherwise the 5 below could simply be the untouched
    // value in the old model.
    ASSERT_EQ(f.loads.count, 1);
    EXPECT_EQ(f.SubParam("p")->GetValue(), 5.0);
}

TEST(SubSkin, MissingFileAfterInnerMarkupFailsWithoutABox)
{
    CSubSkinFixture f;
    // The inner skin is an attribute value, hence the escaped brackets and quotes.
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" innerVELUM="&lt;SKIN width=&quot;20&quot;/&gt;"/>)"));
    EXPECT_TRUE(f.subSkin->IsLoaded());
    EXPECT_EQ(f.subSkin->GetSourceIndex(), 1);
    const std::string missing = f.folder / "missing.xml";
    f.subSkin->SetSrc(missing.c_str());
    HalvaneTests::DispatchPendingMessages();
    // The loaded event also fires for a load that failed, so the count alone doesn't mean success;
    // the two flags below tell the outcome.
    EXPECT_EQ(f.loads.count, 1);
    EXPECT_FALSE(f.subSkin->IsLoaded());
    EXPECT_FALSE(f.subSkin->HasLoadedLast());
    EXPECT_EQ(f.Boxes(), 0U);
}

TEST(SubSkin, MissingMarkupSourceIsReportedOnce)
{
    {
        // Missing when the enclosing skin loads: its own report names it.
        CSubSkinFixture f;
        const std::string top = f.Write("top.xml", R"(<SKIN><VELUM_WIDGET id="sub" src="missing.xml"/></SKIN>)");
        EXPECT_FALSE(f.widget->LoadSkinFile(top.c_str(), 1.0));
        ASSERT_EQ(f.Boxes(), 1U);
        EXPECT_NE(f.sink->Shown()[0].text.find("missing.xml"), std::string::npos);
    }
    // Gone later: a missing file set at run time is not reported, the
    // fall-back to the markup's own file is, once, by its path.
    CSubSkinFixture f;
    const std::string a = f.Write("a.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    // Removed after a good load, so both the new source and the fall-back fail. The two attempts
    // together raise one loaded event and one box.
    std::filesystem::remove(a);
    f.subSkin->SetSrc((f.folder / "other.xml").c_str());
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, 1);
    EXPECT_FALSE(f.subSkin->IsLoaded());
    ASSERT_EQ(f.Boxes(), 1U);
    EXPECT_EQ(f.sink->Shown()[0].title, "VELUM Loading Error");
    EXPECT_NE(f.sink->Shown()[0].text.find("a.xml"), std::string::npos);
    EXPECT_EQ(f.sink->Shown()[0].text.find("other.xml"), std::string::npos);
}

TEST(SubSkin, SeesOnlyTheEnclosingSkinsLoadedAndAliveObjects)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string top =
        f.Write("top.xml", R"(<SKIN><PARAM id="other"/><VELUM_WIDGET id="sub" src="a.xml"/></SKIN>)");
    // The patterns must be added between the pre-parse and the load, which is why this test does
    // the steps of LoadTop itself.
    Orvex::AppEngine::ISkinModelExposure* referenced = f.widget->PreParseSkin(top.c_str());
    ASSERT_NE(referenced, nullptr);
    for (const char* id : {"window.loaded", "alive", "other"})
        referenced->AddExposedPattern(id);
    ASSERT_TRUE(f.widget->LoadSkinFile(top.c_str(), 1.0));
    ASSERT_TRUE(f.Show());
    f.subSkin = FindSubSkin(*f.widget->GetRootLightWidget());
    ASSERT_NE(f.subSkin, nullptr);
    Orvex::Runtime::IDynamicObjectsDictionary& owners = f.widget->GetDocument().GetModel().GetObjectsDictionary();
    Orvex::Runtime::IDynamicObjectsDictionary& own = f.subSkin->GetModel().GetObjectsDictionary();
    for (const char* id : {"window.loaded", "alive"})
    {
        // Without this check the comparison below would also pass when both lookups give null.
        // Equality then means that the sub-skin sees the very same object, not a copy.
        ASSERT_NE(owners.GetObject(id), nullptr) << id;
        EXPECT_EQ(own.GetObject(id), owners.GetObject(id)) << id;
    }
    ASSERT_NE(owners.GetObject("other"), nullptr);
    EXPECT_EQ(own.GetObject("other"), nullptr);
    EXPECT_EQ(own.GetObject("sub.src"), nullptr);
}

TEST(SubSkin, RequestPostedBeforeDisconnectDoesNothing)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string b = f.Write("b.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    f.subSkin->SetSrc(b.c_str());
    // The request is already queued at this point. Dispatching it must neither reload the source
    // nor bring the disconnected sub-skin back to the loaded state.
    f.subSkin->Disconnect();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(f.loads.count, 0);
    EXPECT_FALSE(f.subSkin->IsLoaded());
}

TEST(SubSkin, RequestPostedBeforeTheSubSkinGoesDoesNothing)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string b = f.Write("b.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" src="a.xml"/>)"));
    f.subSkin->SetSrc(b.c_str());
    // Has to come before the new skin is loaded, since that destroys the sub-skin. With the
    // pointer null the fixture's destructor skips its own disconnect.
    f.subSkin->GetLoadedEvent().DisconnectAll(&f.loads);
    f.subSkin = nullptr;
    // The skin and its sub-skin go; the request still waits in the queue.
    ASSERT_TRUE(f.widget->LoadSkinText("<SKIN/>", 1.0));
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(FindSubSkin(*f.widget->GetRootLightWidget()), nullptr);
    EXPECT_EQ(f.loads.count, 0);
}

TEST(SubSkin, GestureInASubSkinIsOneGestureOfTheTopDocument)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    ASSERT_TRUE(f.LoadTop(R"(<VELUM_WIDGET id="sub" persistent="true" src="a.xml"/>)"));
    CCounter begins;
    CCounter ends;
    CCounter finished;
    f.widget->GetDocument().GetBeginCaptureEvent().Connect(begins);
    f.widget->GetDocument().GetEndCaptureEvent().Connect(ends);
    f.widget->GetEditFinishedEvent().Connect(finished);
    CRecordingHistory history;
    f.widget->SetUndoHistory(&history);
    const Orvex::Core::C2DPoint origin = f.subSkin->GetOriginInParent();
    // The middle of the 40 by 40 button, moved by the sub-skin's place in its parent. One click
    // steps the integer parameter from 0 to 1, and the top document's events and undo history see
    // it once although the parameter lives in the sub-skin's model.
    f.Click(origin.x + 20, origin.y + 20);
    EXPECT_EQ(f.SubParam("p")->GetValue(), 1.0);
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(history.steps, 1);
    // The history is a local declared after the fixture and dies first, so the widget must let go
    // of it here.
    f.widget->SetUndoHistory(nullptr);
}

} // namespace
} // namespace SkinHostTest

namespace SkinHostTest
{
namespace
{

// A sub-skin in a window of its own opens with the enclosing skin's window
// and goes with it.
TEST(SubSkin, WindowOfASubSkinOpensWithTheSkin)
{
    CSubSkinFixture f;
    f.Write("a.xml", SubSkin());
    const std::string top = f.Write("top.xml", R"(<SKIN><VELUM_WINDOW id="w" src="a.xml"/></SKIN>)");
    Orvex::AppEngine::ISkinModelExposure* referenced = f.widget->PreParseSkin(top.c_str());
    ASSERT_NE(referenced, nullptr);
    referenced->AddExposedPattern("w.content.loaded");
    ASSERT_TRUE(f.widget->LoadSkinFile(top.c_str(), 1.0));
    // One pointer is read through the whole test: 0 after loading, 1 once shown, 0 again when the
    // native window is gone.
    const auto* loaded = f.Find<Orvex::DataModel::IConstCaptureParam>("w.content.loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetValue(), 0.0);
    ASSERT_TRUE(f.Show());
    EXPECT_EQ(loaded->GetValue(), 1.0);
    f.widget->DestroyNative();
    EXPECT_EQ(loaded->GetValue(), 0.0);
}

} // namespace
} // namespace SkinHostTest
