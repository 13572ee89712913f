/*
 * Exercises a skin document holder: when its open list runs, how captures nest, when it counts as
 * loaded, which thread invoker it offers, the order in which it unloads and when it gives fonts
 * back. The tests watch it through counters, a shared log or return values. A nested holder gets
 * its owner in the constructor, follows the owner's loaded state and receives its pre-unload, so
 * the owner is declared first and outlives it.
 */
#include "Orvex/AppEngine/SkinHost/CGUISkinData.h"

#include "SkinHostTestSupport.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IDestroy.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/ITableLayoutRow.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Platform/Raster/PrivateFonts.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace SkinHostTest
{
namespace
{

using Orvex::AppEngine::CGUISkinData;
using Orvex::AppEngine::CWidgetOpenList;
using Log = std::vector<std::string>;

// Counts how often it is asked, gives a fixed answer and, if wanted, counts its deletion. It is
// made with new and handed to an open list, which deletes it.
class CAnswer : public Orvex::Core::TIReturnCommand<bool>
{
public:
    CAnswer(int& asked, bool answer, int* deleted = nullptr) : m_asked(asked), m_answer(answer), m_deleted(deleted) {}
    ~CAnswer() override
    {
        if (m_deleted != nullptr)
            ++*m_deleted;
    }
    bool Execute() override
    {
        ++m_asked;
        return m_answer;
    }

private:
    int& m_asked;
    bool m_answer;
    int* m_deleted;
};

// The tests only compare its address, so the invoke calls run nothing and answer false.
class CNamedInvoker : public Orvex::System::IThreadInvoker
{
public:
    bool Invoke(Orvex::Core::ICommand*, bool) override { return false; }
    bool InvokeAsync(Orvex::Core::ICommand*, bool) override { return false; }
    bool IsCurrentThread() override { return true; }
};

// A holder without timer, invoker or owner.
struct CHolder : CGUISkinData
{
    // The owner comes first here but third in the base's arguments, after the invoker.
    explicit CHolder(Orvex::AppEngine::ISkinUI* owner = nullptr, Orvex::System::IThreadInvoker* invoker = nullptr)
        : CGUISkinData(nullptr, invoker, owner, nullptr, nullptr)
    {
    }
};

TEST(SkinDocumentHolder, OpenListNestsInTheEnclosingListOrRunsAtOnce)
{
    for (const bool hostOpen : {false, true})
    {
        CWidgetOpenList host;
        host.SetOpen(hostOpen);
        CHolder holder;
        int asked = 0;
        holder.GetWidgetOpenList().AddCommand(new CAnswer(asked, true));
        // True in both rounds, for different reasons: an open host passes on the command's own
        // answer, a closed one has asked nothing yet.
        EXPECT_TRUE(holder.SetWidgetOpenListHost(&host));
        EXPECT_EQ(holder.GetWidgetOpenList().IsOpen(), hostOpen);
        // An open host asks its new child at once, a closed one later.
        EXPECT_EQ(asked, hostOpen ? 1 : 0);
        host.SetOpen(true);
        EXPECT_TRUE(host.Execute());
        // The count is 1 on both paths. With a closed host this run is the first to ask; with an
        // open one the command was asked on joining and must not be asked again.
        EXPECT_EQ(asked, 1);
    }
    CHolder holder;
    int asked = 0;
    holder.GetWidgetOpenList().AddCommand(new CAnswer(asked, false));
    // Without a host the list runs at once, and the command's false comes back as the result.
    EXPECT_FALSE(holder.SetWidgetOpenListHost(nullptr));
    EXPECT_EQ(asked, 1);
}

TEST(SkinDocumentHolder, DisconnectLeavesTheHostListAndClearsItsOwn)
{
    CWidgetOpenList host;
    host.SetOpen(false);
    int hostAsked = 0;
    host.AddCommand(new CAnswer(hostAsked, true));
    CHolder holder;
    int asked = 0;
    int deleted = 0;
    holder.GetWidgetOpenList().AddCommand(new CAnswer(asked, false, &deleted));
    holder.SetWidgetOpenListHost(&host);
    holder.Disconnect();
    // The command is deleted by Disconnect itself, while the holder is still alive.
    EXPECT_EQ(deleted, 1);
    host.SetOpen(true);
    // Only the host's own entry is left: the holder's list is no child now.
    EXPECT_TRUE(host.Execute());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(hostAsked, 1);
    // The holder's open list can still be run after Disconnect: it answers true and asks nothing.
    holder.GetOpenList().SetOpen(true);
    EXPECT_TRUE(holder.GetOpenList().Execute());
    EXPECT_EQ(asked, 0);
}

TEST(SkinDocumentHolder, CaptureCountsNestedGestures)
{
    // Calls: 'b' begin, 'e' end; then the begin and end notifications seen.
    const struct
    {
        const char* calls;
        int begins;
        int ends;
        bool captured;
    } cases[] = {
        {"b", 1, 0, true},  {"bb", 1, 0, true}, {"bbe", 1, 0, true}, {"bbee", 1, 1, false},
        {"e", 0, 0, false}, {"be", 1, 1, false}, {"ebe", 1, 1, false}, {"beeb", 2, 1, true},
    };
    // Listeners hear only the step from 0 to 1 and the step back to 0. "bbe" counts 1, 2, 1, so
    // there is no end yet. An end without a begin is ignored and not counted below zero, so "ebe"
    // still gives one of each. "beeb" counts 1, 0, 0, 1: two begins and one end.
    for (const auto& test : cases)
    {
        CHolder holder;
        CCounter begins;
        CCounter ends;
        holder.GetBeginCaptureEvent().Connect(begins);
        holder.GetEndCaptureEvent().Connect(ends);
        for (const char* call = test.calls; *call != '\0'; ++call)
            *call == 'b' ? holder.BeginCapture() : holder.EndCapture();
        EXPECT_EQ(begins.count, test.begins) << test.calls;
        EXPECT_EQ(ends.count, test.ends) << test.calls;
        EXPECT_EQ(holder.IsCaptured(), test.captured) << test.calls;
    }
}

TEST(SkinDocumentHolder, ChildCapturesReachTheDocumentUntilRemovedOnce)
{
    CHolder holder;
    CHolder child;
    CCounter begins;
    holder.GetBeginCaptureEvent().Connect(begins);
    // A child registered twice must stay balanced: its single end brings the holder back to not
    // captured, and the holder's listeners hear one begin.
    holder.AddChildCapture(child);
    holder.AddChildCapture(child);
    child.BeginCapture();
    EXPECT_TRUE(holder.IsCaptured());
    child.EndCapture();
    EXPECT_FALSE(holder.IsCaptured());
    // One removal takes both registrations away.
    holder.RemoveChildCapture(child);
    child.BeginCapture();
    EXPECT_FALSE(holder.IsCaptured());
    // Still the one begin from before the removal.
    EXPECT_EQ(begins.count, 1);
}

TEST(SkinDocumentHolder, NestedDocumentFollowsItsOwnersLoadedState)
{
    CHolder owner;
    CHolder nested(&owner);
    CCounter changes;
    nested.GetLoadedChangedEvent().Connect(changes);
    nested.SetLoaded(true);
    // The nested holder's own flag is set, but it counts as loaded only when its owner is loaded
    // too. The combined state did not change, so nobody is told.
    EXPECT_FALSE(nested.IsLoaded());
    EXPECT_EQ(changes.count, 0);
    // The owner's change flips the combined state of the nested holder, which tells its own
    // listeners once for each flip.
    owner.SetLoaded(true);
    EXPECT_TRUE(nested.IsLoaded());
    EXPECT_EQ(changes.count, 1);
    owner.SetLoaded(false);
    EXPECT_FALSE(nested.IsLoaded());
    EXPECT_EQ(changes.count, 2);
    // A nested document that is not loaded itself does not follow.
    nested.SetLoaded(false);
    // Neither step changes the combined state: it was already false through the owner, and now the
    // nested holder's own flag keeps it false. The count stays at 2.
    owner.SetLoaded(true);
    EXPECT_EQ(changes.count, 2);
}

TEST(SkinDocumentHolder, RequestsGoToTheGUIThreadOnlyWhileLoaded)
{
    CNamedInvoker model;
    CNamedInvoker gui;
    CHolder holder(nullptr, &model);
    EXPECT_EQ(holder.GetThreadInvokerForRequests(), &model);
    holder.SetGUIThreadInvoker(&gui);
    // Having a GUI invoker is not enough; the model's invoker serves until the document is loaded.
    EXPECT_EQ(holder.GetThreadInvokerForRequests(), &model);
    holder.SetLoaded(true);
    EXPECT_EQ(holder.GetThreadInvokerForRequests(), &gui);
    holder.SetLoaded(false);
    EXPECT_EQ(holder.GetThreadInvokerForRequests(), &model);
    // A nested document takes the owner's GUI invoker.
    CHolder nested(&holder, &model);
    // The nested holder was given none itself, and the owner is not loaded at this point, so this
    // answer does not depend on the loaded state.
    EXPECT_EQ(nested.GetGUIThreadInvoker(), &gui);
}

// ---- Unload order ----

struct CRecordingWindow : Orvex::GUI::CGenericWindow
{
    explicit CRecordingWindow(Log& log) : log(log) {}
    ~CRecordingWindow() override { log.push_back("window deleted"); }
    // Logged before the base call, so the entry marks the start of the destruction. A call from
    // the base's destructor would not arrive here, so the log shows only calls made on a whole
    // object.
    void DestroyNative() override
    {
        log.push_back("window native destroyed");
        CGenericWindow::DestroyNative();
    }
    Log& log;
};

struct CRecordingWidget : Orvex::GUI::CWidget
{
    explicit CRecordingWidget(Log& log) : log(log) {}
    ~CRecordingWidget() override { log.push_back("native widget deleted"); }
    // As for the window: a separate entry from the deletion, because unload does the two at
    // different times.
    void DestroyNative() override
    {
        log.push_back("native widget native destroyed");
        CWidget::DestroyNative();
    }
    Log& log;
};

struct CRecordingLightWidget : Orvex::GUI::LightWidgets::CGraphicsLightWidget
{
    explicit CRecordingLightWidget(Log& log)
        : CGraphicsLightWidget(new Orvex::Graphics::C2DEmptyGraphics(true, true), true), log(log)
    {
    }
    ~CRecordingLightWidget() override { log.push_back("light widget deleted"); }
    void SetParent(Orvex::GUI::ILightWidget* parent, bool owned, Orvex::GUI::ILightWidget* above) override
    {
        // SetParent also runs when the widget is attached, so only the step from a parent to none
        // is logged. The old parent must be read before the base call changes it.
        if (parent == nullptr && GetParentLightWidget() != nullptr)
            log.push_back("light widget detached");
        CGraphicsLightWidget::SetParent(parent, owned, above);
    }
    Log& log;
};

struct CRecordingCell : Orvex::Layout::CGroupLayoutCell
{
    explicit CRecordingCell(Log& log) : CGroupLayoutCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical), log(log) {}
    ~CRecordingCell() override { log.push_back("cell deleted"); }
    void RemoveFromParent() override
    {
        // The layout state is read before the base call, because the point is whether layout was
        // already off when the cell left its group.
        log.push_back(std::string("cell cleared, layout ") + (IsLayoutEnabled() ? "on" : "off"));
        CGroupLayoutCell::RemoveFromParent();
    }
    Log& log;
};

// Not owned by the holder: it lives on the stack and is only told to leave its table.
struct CRecordingRow : Orvex::Layout::ITableLayoutRow
{
    explicit CRecordingRow(Log& log) : log(log) {}
    void RemoveFromTable() override { log.push_back("row released"); }
    Log& log;
};

struct CRecordingModelObject : Orvex::Core::IDestroy
{
    explicit CRecordingModelObject(Log& log) : log(log) {}
    ~CRecordingModelObject() override { log.push_back("model object released"); }
    Log& log;
};

TEST(SkinDocumentHolder, UnloadReleasesInOrder)
{
    // The order must be the same whether the host cell's layout was on or off, and that setting
    // must come back.
    for (const bool hostLayout : {true, false})
    {
        Log log;
        CRecordingRow row(log);
        Orvex::Layout::CGroupLayoutCell hostCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical);
        hostCell.SetLayoutEnabled(hostLayout, false);
        // It records too: its own deletion writes to the log after the last check, so the log must
        // be declared before it.
        CRecordingLightWidget parent(log);
        {
            CHolder owner;
            CHolder holder(&owner);
            holder.AddWindow(new CRecordingWindow(log));
            holder.AddNativeWidget(new CRecordingWidget(log));
            auto* light = new CRecordingLightWidget(log);
            // The widget is now known to both its parent and the holder. Unload must detach it
            // before deleting it, or the parent would keep a pointer to a dead child.
            parent.AddChild(light, false, nullptr);
            holder.AddLightWidget(light);
            auto* cell = new CRecordingCell(log);
            hostCell.AddCell(cell, Orvex::Layout::CLayoutOptions(), 0);
            holder.AddLayoutCell(cell);
            holder.AddTableRow(&row);
            holder.AddAuxiliaryObject(new CLambdaCommand([&] { log.push_back("auxiliary stopped"); },
                                                         [&] { log.push_back("auxiliary deleted"); }));
            holder.GetModel().AddOwnedObject(new CRecordingModelObject(log));
            // A stack object declared after the holder, so it dies first and has to be
            // unregistered before the block ends.
            CLambdaCommand nestedUnload([&] { log.push_back("unload command"); });
            holder.AddUnloadCommand(nestedUnload);
            // The owner's pre-unload reaches the nested holder.
            owner.PreUnload();
            // Pre-unload takes down the native windows and runs the command, but deletes nothing.
            EXPECT_EQ(log, (Log{"window native destroyed", "native widget native destroyed", "unload command"}));
            log.clear();
            // Unload goes through the pre-unload steps again although they have run, so the first
            // three entries repeat. Those steps must bear a second call.
            holder.Unload();
            holder.RemoveUnloadCommand(nestedUnload);
        }
        // Compared after both holders are gone, so a second deletion from their destructors would
        // show as well. The objects of the holder's lists are detached before they are deleted,
        // and the windows and widgets go last.
        EXPECT_EQ(log, (Log{"window native destroyed", "native widget native destroyed", "unload command",
                            // The controls are cut from the model's objects while both exist.
                            "auxiliary stopped", "auxiliary deleted", "model object released",
                            "cell cleared, layout off", "light widget detached", "cell deleted", "row released",
                            "window deleted", "native widget deleted", "light widget deleted"}))
            << hostLayout;
        // Layout was switched off while the cell was removed; the host gets back the setting it
        // had.
        EXPECT_EQ(hostCell.IsLayoutEnabled(), hostLayout);
        EXPECT_EQ(parent.GetChildCount(), 0U);
        log.clear();
    }
}

// A private copy of the monospaced face, which fontconfig does not know of
// itself here.
struct CPrivateFont
{
    CPrivateFont() { std::filesystem::copy_file(std::string(OrvexTest::kDejaVuFolder) + "/DejaVuSansMono.ttf", path); }
    ~CPrivateFont()
    {
        // Each call takes one registration away, so this goes on until none is left, even if a
        // test stopped halfway. It runs before the folder member is destroyed with the file in it.
        while (Platform::Raster::RemovePrivateFontFile(path.c_str()) != 0)
        {
        }
    }
    // Must stay above path, which is built from it; the constructor then copies the font to that
    // path.
    Halvane::Testing::ScopedTempFolder temp;
    const std::string path = temp / "Mono.ttf";
};

TEST(SkinDocumentHolder, FontsLeaveTheSystemOnceWithTheLastDocument)
{
    CPrivateFont font;
    // The builder keeps one registration with the system whatever loads it.
    ASSERT_TRUE(Platform::Raster::AddPrivateFontFile(font.path.c_str()));
    CHolder first;
    CHolder second;
    // Adding a font file to a holder notes its use and adds no registration to the system. Three
    // notes by two holders stand against the single registration made above.
    first.AddFontFile(font.path.c_str());
    first.AddFontFile(font.path.c_str());
    second.AddFontFile(font.path.c_str());
    first.Unload();
    // Still registered: taking the registration away answers non-zero.
    ASSERT_NE(Platform::Raster::RemovePrivateFontFile(font.path.c_str()), 0);
    // The check just above used up the registration, so it is put back for the second holder to
    // remove.
    ASSERT_TRUE(Platform::Raster::AddPrivateFontFile(font.path.c_str()));
    second.Unload();
    // Zero means nothing was left to remove: the last document using the file has given it back.
    EXPECT_EQ(Platform::Raster::RemovePrivateFontFile(font.path.c_str()), 0);

    // One document with the file twice removes it once.
    ASSERT_TRUE(Platform::Raster::AddPrivateFontFile(font.path.c_str()));
    ASSERT_TRUE(Platform::Raster::AddPrivateFontFile(font.path.c_str()));
    CHolder twice;
    twice.AddFontFile(font.path.c_str());
    twice.AddFontFile(font.path.c_str());
    twice.Unload();
    // Two registrations less the one removed by Unload leave one, so this call finds it and the
    // next finds none.
    EXPECT_NE(Platform::Raster::RemovePrivateFontFile(font.path.c_str()), 0);
    EXPECT_EQ(Platform::Raster::RemovePrivateFontFile(font.path.c_str()), 0);
}

} // namespace
} // namespace SkinHostTest
