/*
 * Drives the about dialog that is drawn by a skin, first on its own and then through the plug-in
 * GUI's About action, with skins written to a temporary folder. The tests reach into the loaded
 * skin's document by object id, to read the strings it shows and to run its CloseWindow action as
 * its button would. Closing takes effect through queued messages, so a test acts, checks what must
 * not have changed yet, dispatches the pending messages and then checks the result. In the case
 * that goes through the GUI the dialog opens during the dispatch itself, so a command posted to
 * the same thread has to close it.
 */
#include "AboutDialogPicture.h"
#include "FakePluginFolders.h"
#include "SkinGUITestSupport.h"

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CGUISkinAboutDialog.h"
#include "Orvex/DataModel/Objects/CProductInfo.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

namespace SkinGUITest
{
namespace
{

using Orvex::AppEngine::CGUISkinAboutDialog;

// The product texts as strings, a button on "CloseWindow" and a text that
// sizes itself.
constexpr const char* kAboutSkin =
    R"(<SKIN><STRING id="name" default="$SOFTWARE_NAME$"/><STRING id="version" default="$SOFTWARE_VERSION$"/>)"
    R"(<STRING id="comment" default="$SOFTWARE_COMMENT$"/><STRING id="grow" default="ab"/>)"
    R"(<INVISIBLE_ACTION_BUTTON action_id="CloseWindow" width="40" height="30"/><TEXT string_id="grow"/>)"
    R"(<TEXT string_id="name" width="1" height="1"/><TEXT string_id="version" width="1" height="1"/>)"
    R"(<TEXT string_id="comment" width="1" height="1"/></SKIN>)";

// The about skin as a file, and a shown window to own the dialog. Members are built in the order
// of their declaration, so the folder must stay ahead of the path, which the constructor fills by
// writing into that folder. A dialog declared after the fixture is destroyed before it, so the
// owner outlives its dialog.
struct CAboutFixture
{
    CAboutFixture() : path(folder.WriteFile("about.xml", kAboutSkin))
    {
        owner.Create(Platform::Windowing::WindowHandle());
        owner.Show(true);
    }
    // The body runs before the members are destroyed, so messages a test left queued are
    // dispatched while the owner and the folder still exist.
    ~CAboutFixture() { HalvaneTests::DispatchPendingMessages(); }

    // Looks the id up in the loaded skin's dictionary and asks the object for the interface T by
    // its GUID; the cast is right only because the same T names that GUID. Null when the
    // dictionary has no such id. The tests call it after Create has succeeded.
    template <typename T>
    T* Find(CGUISkinAboutDialog& dialog, const char* id)
    {
        Orvex::Runtime::IDynamicObject* object =
            dialog.GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    std::string Text(CGUISkinAboutDialog& dialog, const char* id)
    {
        // A missing string gives a marker text instead of an empty one. The case without a product
        // expects empty texts, and could otherwise pass because the ids were not found.
        auto* text = Find<Orvex::DataModel::ICaptureString>(dialog, id);
        return text != nullptr ? text->GetValue() : "<none>";
    }

    Halvane::Testing::ScopedTempFolder folder;
    std::string path;
    Orvex::GUI::CGenericWindow owner;
};

TEST(SkinAboutDialog, TitleAndVariablesComeFromTheProduct)
{
    struct SCase
    {
        bool product;
        const char* title;
        const char* name;
        const char* version;
        const char* comment;
    };
    // Without a product the variables turn into empty texts rather than staying in the strings by
    // name, and the title keeps its prefix with the trailing blank.
    const SCase cases[] = {{true, "About Foo", "Foo", "1.2", "A gain"}, {false, "About ", "", "", ""}};
    for (const SCase& c : cases)
    {
        CAboutFixture f;
        CGUISkinAboutDialog dialog(f.path.c_str(), 1.0);
        if (c.product)
            dialog.SetProductInfo(Orvex::DataModel::Objects::CProductInfo("Maker", "Foo", "1.2", "(c)", "A gain"));
        ASSERT_TRUE(dialog.Create(f.owner.GetNativeHandle())) << c.title;
        EXPECT_STREQ(dialog.GetTitle(), c.title);
        EXPECT_EQ(f.Text(dialog, "name"), c.name);
        EXPECT_EQ(f.Text(dialog, "version"), c.version);
        EXPECT_EQ(f.Text(dialog, "comment"), c.comment);
    }
}

TEST(SkinAboutDialog, CloseWindowClosesAfterTheSkinsEventOnceHoweverOftenItRuns)
{
    // With two executions one dispatch handles both queued closes: the pending count goes from 2
    // to 0, and the second close has to cope with a window that is already gone.
    for (const int executions : {1, 2})
    {
        CAboutFixture f;
        CGUISkinAboutDialog dialog(f.path.c_str(), 1.0);
        ASSERT_TRUE(dialog.Create(f.owner.GetNativeHandle()));
        auto* close = f.Find<Orvex::DataModel::Objects::IConstAction>(dialog, "CloseWindow");
        ASSERT_NE(close, nullptr);
        for (int i = 0; i < executions; ++i)
            close->Execute();
        // Nothing is gone while the skin's event runs.
        EXPECT_TRUE(dialog.HasNativeHandle());
        // Each Execute has only queued a close and counted it, so the skin's strings can still be
        // read here.
        EXPECT_EQ(dialog.GetPendingCloses(), executions);
        EXPECT_EQ(f.Text(dialog, "grow"), "ab");
        HalvaneTests::DispatchPendingMessages();
        EXPECT_FALSE(dialog.HasNativeHandle()) << executions;
        EXPECT_EQ(dialog.GetPendingCloses(), 0);
    }
}

// A close still queued when the dialog goes does nothing.
TEST(SkinAboutDialog, QueuedCloseOfAFreedDialogDoesNothing)
{
    CAboutFixture f;
    auto dialog = std::make_unique<CGUISkinAboutDialog>(f.path.c_str(), 1.0);
    ASSERT_TRUE(dialog->Create(f.owner.GetNativeHandle()));
    f.Find<Orvex::DataModel::Objects::IConstAction>(*dialog, "CloseWindow")->Execute();
    f.Find<Orvex::DataModel::Objects::IConstAction>(*dialog, "CloseWindow")->Execute();
    // Frees the dialog with two closes queued. The dispatch that follows must neither reach into
    // the freed dialog nor close its owner.
    dialog.reset();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_TRUE(f.owner.HasNativeHandle());
}

// The grow text has no width or height in the skin, so its size follows its string; going from two
// letters to a long sentence widens the skin, and the window's client area must come to match it.
TEST(SkinAboutDialog, WindowFollowsAGrowingSkin)
{
    CAboutFixture f;
    CGUISkinAboutDialog dialog(f.path.c_str(), 1.0);
    ASSERT_TRUE(dialog.Create(f.owner.GetNativeHandle()));
    // Settles what the creation left queued, so that the size taken next is the starting one and a
    // later change comes from the text alone.
    HalvaneTests::DispatchPendingMessages();
    const Orvex::Core::C2DSize before = dialog.GetClientSize();
    EXPECT_EQ(before.width, dialog.GetSkinWidget().GetSize().width);
    f.Find<Orvex::DataModel::ICaptureString>(dialog, "grow")
        ->SetValue("a text much longer than the button beside it, so that the skin grows");
    HalvaneTests::DispatchPendingMessages();
    const Orvex::Core::C2DSize after = dialog.GetClientSize();
    EXPECT_GT(after.width, before.width);
    EXPECT_EQ(after.width, dialog.GetSkinWidget().GetSize().width);
    EXPECT_EQ(after.height, dialog.GetSkinWidget().GetSize().height);
}

// The picture its X11 case compares with what the server shows.
TEST(SkinAboutDialog, CapturesAsItsReferencePicture)
{
    CAboutFixture f;
    CGUISkinAboutDialog dialog(f.folder.WriteFile("picture.xml", kAboutPictureSkin).c_str(), 1.0);
    dialog.SetProductInfo(Orvex::DataModel::Objects::CProductInfo("Maker", "Foo", "1.2", "(c) Maker", ""));
    ASSERT_TRUE(dialog.Create(f.owner.GetNativeHandle()));
    dialog.Show(true);
    HalvaneTests::DispatchPendingMessages();
    Platform::Windowing::CapturedImage capture;
    ASSERT_TRUE(Platform::Windowing::WindowSystem::Instance().CaptureWindow(dialog.GetNativeHandle(), capture));
    // When regenerating, the reference is rewritten from this very capture, so the comparison
    // below then shows only that the picture was written and reads back.
    if (HalvaneTests::RegeneratingPictureFixtures())
    {
        ASSERT_TRUE(HalvaneTests::WritePicture(capture, AboutDialogPicture()));
    }
    // Both bounds are needed: a negative result would pass the upper one alone. A channel may
    // differ from the reference by 1 at most.
    const int difference = HalvaneTests::LargestChannelDifference(capture, AboutDialogPicture());
    EXPECT_GE(difference, 0) << AboutDialogPicture();
    EXPECT_LE(difference, 1);
}

TEST(SkinAboutDialog, SkinThatFailsToParseFailsTheCreation)
{
    CAboutFixture f;
    CGUISkinAboutDialog dialog(f.folder.WriteFile("broken.xml", "<SKIN><TEXT").c_str(), 1.0);
    EXPECT_FALSE(dialog.Create(f.owner.GetNativeHandle()));
}

// Through the GUI's About action: the about skin while it loads, its text
// box when it does not.
TEST(SkinAboutDialog, GUIShowsTheAboutSkinOrFallsBackToItsText)
{
    for (const bool broken : {false, true})
    {
        CGUIFixture f;
        CFakeDataPaths paths(f.folder.Text());
        WriteAt(paths.about, broken ? "<SKIN><TEXT" : kAboutSkin);
        Orvex::Audio::DSP::CFilterProductInfo product("M", "Foo", "1.0");
        Orvex::Audio::Plugin::CGUIConnections connections;
        connections.dataPaths = &paths;
        connections.productInfo = &product;
        f.gui->SetConnections(&connections);
        ASSERT_TRUE(f.AttachWith("<SKIN/>"));
        // Posts itself again until the about dialog is open, then notes its title and runs the
        // skin's CloseWindow. The title stays empty if no dialog turns up, which is what the
        // broken skin expects.
        struct CCloseAbout : Orvex::Core::ICommand
        {
            explicit CCloseAbout(CGUIFixture& fixture) : f(fixture) {}
            void Execute() override
            {
                // The About action runs on a later turn: wait for its dialog.
                CGUISkinAboutDialog* dialog = f.gui->GetOpenAboutDialog();
                if (dialog == nullptr)
                {
                    // Bounds the wait, since with a broken skin no dialog comes and the command
                    // would keep posting itself. After 99 repeats the hundredth run gives up.
                    if (++tries < 100)
                        f.gui->GetSkinWidget().GetThreadInvoker().InvokeAsync(this, false);
                    return;
                }
                title = dialog->GetTitle();
                Orvex::Runtime::IDynamicObject* close =
                    dialog->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject("CloseWindow");
                static_cast<Orvex::DataModel::Objects::IConstAction*>(
                    close->GetObject(Orvex::Runtime::TTypeTraits<Orvex::DataModel::Objects::IConstAction>::GetGUID()))
                    ->Execute();
            }
            CGUIFixture& f;
            std::string title;
            int tries = 0;
        };
        auto* closer = new CCloseAbout(f);
        std::string shownTitle;
        // Posted before the action runs, so the closer is already waiting when the dialog opens.
        // The test keeps ownership: the same object may be posted many times and its title is read
        // afterwards, so it is deleted by hand.
        f.gui->GetSkinWidget().GetThreadInvoker().InvokeAsync(closer, false);
        f.gui->FindAction("About")->Execute();
        HalvaneTests::DispatchPendingMessages();
        shownTitle = closer->title;
        delete closer;
        EXPECT_EQ(f.gui->GetOpenAboutDialog(), nullptr);
        EXPECT_EQ(shownTitle, broken ? "" : "About Foo") << broken;
        // A broken skin ends in the About text (after its loading report).
        if (broken)
        {
            ASSERT_GE(f.Boxes(), 1U);
            EXPECT_EQ(f.boxes->Shown().back().title, "About Foo");
        }
        else
        {
            EXPECT_EQ(f.Boxes(), 0U);
        }
        // The connections, the product and the paths are declared after the GUI fixture and so
        // destroyed before it; the GUI has to let go of them first.
        f.gui->SetConnections(nullptr);
    }
}

} // namespace
} // namespace SkinGUITest
