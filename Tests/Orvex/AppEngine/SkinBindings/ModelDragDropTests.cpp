/*
 * Tests dragging model objects and files between widgets that skin attributes set up as drag
 * sources and drop targets. The parsing of operation words and file types is checked directly. The
 * ModelDragDrop tests load a document, take the recorded captures by widget index and drive a drag
 * by hand, mostly through DragOnto. The loop test creates real windows and sends pointer input, so
 * the windowing layer runs the drag itself. The outcome is read from the model: a drop changes the
 * target's object, and the source changes its own only when EndDrag tells it that a move was
 * performed.
 */
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"
#include "Orvex/AppEngine/SkinBindings/CObjectFileDataReceiver.h"

#include "Orvex/AppEngine/GUIActions/CObjectDataProvider.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/GUI/DragDropDoubles.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "SkinBindingsTestSupport.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace
{

using Orvex::AppEngine::CModelDragSourceCapture;
using Orvex::AppEngine::CModelDropTargetCapture;
using Orvex::AppEngine::CObjectFileDataReceiver;
using Orvex::GUI::DragDropOperation;
namespace W = Platform::Windowing;

TEST(ModelDragOperations, WordsAreTrimmedAndCaseInsensitive)
{
    // The results are sums of bits: copy is 1, move 2 and link 4, so "Copy;MOVE" gives 3 and
    // "copy; link" gives 5. An unknown word such as "jump" is skipped without spoiling the others,
    // and a null text gives 0.
    const struct
    {
        const char* text;
        std::int32_t operations;
    } rows[] = {{"Copy;MOVE", 3}, {"copy; link", 5}, {"copy;jump", 1}, {" Link ;", 4}, {"", 0}, {nullptr, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(CModelDragSourceCapture::ParseOperations(row.text), row.operations)
            << (row.text != nullptr ? row.text : "(null)");
}

TEST(ObjectFileDataReceiver, AcceptsOnlyTheListedExtensionsExactly)
{
    // Only what follows the last dot of the file name counts, and it has to match in full and in
    // case. So "Song.v2.wav" passes, while "d.WAV", "x.wavx" and a file without an extension in
    // the folder "d.wav" do not.
    const struct
    {
        const char* path;
        bool accepted;
    } rows[] = {{"/d/a.wav", true},  {"/d/b.aif", true},        {"/d/c.mp3", false},
                {"/d/d.WAV", false}, {"/d/noext", false},       {"/d.wav/noext", false},
                {"/d/x.wavx", false}, {"/d/Song.v2.wav", true}};
    CObjectFileDataReceiver receiver;
    receiver.SetFileTypes("*.wav,*.aif");
    for (const auto& row : rows)
        EXPECT_EQ(receiver.AcceptsFile(row.path), row.accepted) << row.path;
    // The same receiver is used again, so a new setting has to replace the old list: the five rows
    // refused above are now accepted with the other three.
    for (const char* any : {"*.*", ""})
    {
        receiver.SetFileTypes(any);
        for (const auto& row : rows)
            EXPECT_TRUE(receiver.AcceptsFile(row.path)) << any << " " << row.path;
    }
}

// A light widget that remembers the drag sources and drop targets it was given.
class CDragDropRecordingWidget final : public SkinBindingsTest::CEmptyLightWidget
{
public:
    bool AddDragSource(Orvex::GUI::IDragDropSource* source) override
    {
        // A source of another class is recorded as null, so the list still has one entry per call.
        sources.push_back(dynamic_cast<CModelDragSourceCapture*>(source));
        // Passed on to the base class, so the widget handles the source as it would without the
        // recording.
        return CEmptyLightWidget::AddDragSource(source);
    }
    bool AddDropTarget(Orvex::GUI::IDragDropTarget* target) override
    {
        targets.push_back(dynamic_cast<CModelDropTargetCapture*>(target));
        return CEmptyLightWidget::AddDropTarget(target);
    }
    // These pointers only observe; nothing is deleted through them.
    std::vector<CModelDragSourceCapture*> sources;
    std::vector<CModelDropTargetCapture*> targets;
};

// DND_WIDGET: a light widget set up as a drag source and drop target from
// its attributes.
class CDragDropElementsHandler final : public SkinBindingsTest::CElementsTestHandlerBase
{
public:
    using CElementsTestHandlerBase::CElementsTestHandlerBase;

    // Kept by pointer so that each widget stays at its address while the list grows, since the
    // drag and drop setup is given a reference to it.
    std::vector<std::unique_ptr<CDragDropRecordingWidget>> widgets;
    // Widgets of the test that NATIVE_DND elements set up by "index".
    std::vector<Orvex::GUI::IWidgetBase*> natives;

protected:
    void RegisterElements(Orvex::AppEngine::CSkinParser& parser) override
    {
        parser.RegisterStartElementHandler("DND_WIDGET", this, &CDragDropElementsHandler::StartWidget);
        parser.RegisterStartElementHandler("NATIVE_DND", this, &CDragDropElementsHandler::StartNative);
    }

private:
    bool StartWidget(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        widgets.push_back(std::make_unique<CDragDropRecordingWidget>());
        SetupDragAndDrop(*widgets.back(), attributes);
        return true;
    }
    bool StartNative(const SkinBindingsTest::IConstNamedAttributes& attributes)
    {
        // The test has to fill natives before it loads the document, because at() throws for an
        // index beyond the list.
        SetupDragAndDrop(*natives.at(static_cast<std::size_t>(attributes.GetIntValue("index", 0))), attributes);
        return true;
    }
};

// The fixture's errors come with their "E: " prefix.
struct CDragDropFixture : SkinBindingsTest::TBindingsFixture<CDragDropElementsHandler>
{
    bool HasError(const std::string& text) const
    {
        const std::vector<std::string> errors = Errors();
        return std::find(errors.begin(), errors.end(), "E: " + text) != errors.end();
    }
    Orvex::DataModel::ICaptureParam& Param(const char* id) { return Required<Orvex::DataModel::ICaptureParam>(id); }
    Orvex::DataModel::ICaptureString& String(const char* id) { return Required<Orvex::DataModel::ICaptureString>(id); }
    // The index is the position of the DND_WIDGET element in the document, and the first source
    // recorded for that widget is taken.
    CModelDragSourceCapture& Source(std::size_t widget) { return *handler.widgets.at(widget)->sources.at(0); }
    CModelDropTargetCapture& Target(std::size_t widget) { return *handler.widgets.at(widget)->targets.at(0); }

    template <typename T>
    T& Required(const char* id)
    {
        T* object = Find<T>(id);
        EXPECT_NE(object, nullptr) << id;
        return *object;
    }
};

// One drag as the loop runs it: the source writes its data, the target is
// entered and dropped on, and the source hears the operation performed.
DragDropOperation DragOnto(CModelDragSourceCapture& source, CModelDropTargetCapture& target,
                           std::set<std::int32_t> keys = {})
{
    DragDropDoubles::CMouseEventDouble event({1, 1}, std::move(keys));
    // The operations the source allows come from the start of the drag and limit both calls on the
    // target.
    const std::int32_t allowed = source.BeginDrag(event);
    DragDropDoubles::CMemoryClipboard data;
    // Writes each type the source offers, so the target can read whichever one it looks for.
    for (const std::string& type : DragDropDoubles::CollectNames(source.CreateTypesIterator()))
        source.WriteData(&data, type.c_str());
    // Stays at none when the target refuses the enter; the source is told even then, so its
    // capture can end.
    DragDropOperation performed = Orvex::GUI::kDragDropNone;
    if (target.DragEnter(&data, &event, allowed) != Orvex::GUI::kDragDropNone)
        performed = target.Drop(&data, &event, allowed);
    source.EndDrag(performed);
    return performed;
}

TEST(ModelDragDrop, AMoveEmptiesTheSourceACopyKeepsItAndAMoveIntoItselfKeepsTheDrop)
{
    // Moving level, which is 7, onto the second widget leaves 3 in level and 7 in other. With Ctrl
    // held the same drag is a copy, and level keeps its 7. In the last row the drop goes into
    // level itself, where emptying the source afterwards would wipe out what was just dropped, so
    // level stays at 7 and other at 5.
    const struct
    {
        const char* name;
        std::size_t target;
        std::set<std::int32_t> keys;
        DragDropOperation operation;
        double level;
        double other;
    } rows[] = {
        {"move", 1, {}, Orvex::GUI::kDragDropMove, 3, 7},
        {"copy", 1, {Orvex::GUI::Keys::kModifierCtrl}, Orvex::GUI::kDragDropCopy, 7, 7},
        {"move into the dragged object", 2, {}, Orvex::GUI::kDragDropMove, 7, 5},
    };
    for (const auto& row : rows)
    {
        // Loaded anew for each row, because a drag changes the values the next row starts from.
        CDragDropFixture f;
        ASSERT_TRUE(f.handler.Load("DragDrop.xml"));
        // 7 differs from the 3 of an emptied level and the 5 of an untouched other, so each
        // outcome can be told apart.
        f.Param("level").SetValue(7);
        EXPECT_EQ(DragOnto(f.Source(0), f.Target(row.target), row.keys), row.operation) << row.name;
        EXPECT_EQ(f.Param("level").GetValue(), row.level) << row.name;
        EXPECT_EQ(f.Param("other").GetValue(), row.other) << row.name;
    }
}

TEST(ModelDragDrop, OneCapturePerDragAndPerVisit)
{
    CDragDropFixture f;
    ASSERT_TRUE(f.handler.Load("DragDrop.xml"));
    DragDropDoubles::CCountingCommand countSource;
    DragDropDoubles::CCountingCommand countTarget;
    // References to the counters, so these names follow the count as the test goes on.
    const int& sourceBegins = countSource.count;
    const int& targetBegins = countTarget.count;
    f.Source(0).GetBeginCaptureEvent().Connect(&countSource);
    f.Target(1).GetBeginCaptureEvent().Connect(&countTarget);
    DragOnto(f.Source(0), f.Target(1));
    EXPECT_EQ(sourceBegins, 1);
    // Entering and dropping share one capture of the target, so the count is 1 and not 2.
    EXPECT_EQ(targetBegins, 1);
    EXPECT_FALSE(f.Source(0).IsCaptured());
    EXPECT_FALSE(f.Target(1).IsCaptured());

    // Data the target cannot read: its capture ends at the refused enter.
    DragDropDoubles::CMemoryClipboard foreign;
    DragDropDoubles::CMouseEventDouble event;
    EXPECT_EQ(f.Target(1).DragEnter(&foreign, &event, Orvex::GUI::kDragDropAll), Orvex::GUI::kDragDropNone);
    // The refused enter does begin a capture, which raises the count to 2, but it is over when
    // DragEnter returns.
    EXPECT_EQ(targetBegins, 2);
    EXPECT_FALSE(f.Target(1).IsCaptured());
    // The counters are destroyed before the fixture, so they must not stay connected to its
    // events.
    f.Source(0).GetBeginCaptureEvent().DisconnectAll(&countSource);
    f.Target(1).GetBeginCaptureEvent().DisconnectAll(&countTarget);
}

TEST(ModelDragDrop, TheThirdIdWithoutATypeIsOfferedWithoutOne)
{
    CDragDropFixture f;
    ASSERT_TRUE(f.handler.Load("DragDrop.xml"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.Errors().empty()) << f.Errors().front();
    const char* dataType =
        Orvex::AppEngine::GUIActions::GetObjectDataType(f.Required<Orvex::Runtime::IDynamicObject>("third"));
    // Two of the ids carry a type name, "a" and "b"; the third has none, so its format name is
    // built from a null type and the data type alone. Sets are compared because the order of the
    // offer does not matter here.
    const std::set<std::string> expected = {
        Orvex::AppEngine::GUIActions::MakeObjectFormatName("a", dataType).GetString(),
        Orvex::AppEngine::GUIActions::MakeObjectFormatName("b", dataType).GetString(),
        Orvex::AppEngine::GUIActions::MakeObjectFormatName(nullptr, dataType).GetString()};
    const std::vector<std::string> offered = DragDropDoubles::CollectNames(f.Source(3).CreateTypesIterator());
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), expected);
    EXPECT_EQ(f.Source(3).GetAllowedOperations(), Orvex::GUI::kDragDropCopy | Orvex::GUI::kDragDropMove);
    EXPECT_EQ(f.Source(0).GetAllowedOperations(), Orvex::GUI::kDragDropCopy | Orvex::GUI::kDragDropMove);
}

TEST(ModelDragDrop, UnusableIdsAreReportedAndTheOthersInstalled)
{
    CDragDropFixture f;
    // The load fails as a whole but does not stop at the first bad id, since all three messages
    // come from this one call.
    EXPECT_FALSE(f.handler.Load("DragDropFailures.xml"));
    for (const char* message : {"drag_source_ids string is empty",
                                "act: cannot use as drag source, object is not serializable.",
                                "act: cannot use as drop target, object is not deserializable."})
        EXPECT_TRUE(f.HasError(message)) << message;
}

TEST(ModelDragDrop, ADroppedFileLoadsAndNamesItsStrings)
{
    Halvane::Testing::ScopedTempFolder folder;
    CDragDropFixture f;
    ASSERT_TRUE(f.handler.Load("DragDrop.xml"));
    // The file is saved from level while the drop goes into third, which still holds 1, so an 8
    // there can only have come through the file.
    f.Param("level").SetValue(8);
    // The second dot checks that the name string loses only the last extension and becomes
    // "Song.v2".
    const std::string saved = folder.Path().string() + "/Song.v2.wav";
    ASSERT_TRUE(Orvex::AppEngine::GUIActions::SaveObjectToFile(f.Find<Orvex::Runtime::IDynamicObject>("level"),
                                                               saved.c_str(), "", ""));

    DragDropDoubles::CMouseEventDouble event;
    // Enters and drops in the same order as DragOnto, but with a file list as the data. A refused
    // enter returns none without trying the drop.
    auto drop = [&](const std::string& path) {
        DragDropDoubles::CMemoryClipboard data;
        Orvex::GUI::WriteFileListData(data, path.c_str());
        if (f.Target(4).DragEnter(&data, &event, Orvex::GUI::kDragDropCopy) == Orvex::GUI::kDragDropNone)
            return Orvex::GUI::kDragDropNone;
        return f.Target(4).Drop(&data, &event, Orvex::GUI::kDragDropCopy);
    };
    // Not a file of the object: nothing changes.
    const std::string broken = folder.Path().string() + "/broken.wav";
    // The name ends in .wav like the file that loads later, so it is the content that makes this
    // drop fail.
    std::FILE* file = std::fopen(broken.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("not a document", file);
    std::fclose(file);
    EXPECT_EQ(drop(broken), Orvex::GUI::kDragDropNone);
    EXPECT_EQ(drop(folder.Path().string() + "/Song.mp3"), Orvex::GUI::kDragDropNone);
    // A drop that fails must leave the strings alone as well, or they would name a file whose
    // value was never loaded.
    EXPECT_STREQ(f.String("name").GetValue(), "before");
    EXPECT_STREQ(f.String("path").GetValue(), "before");
    EXPECT_EQ(f.Param("third").GetValue(), 1.0);

    EXPECT_EQ(drop(saved), Orvex::GUI::kDragDropCopy);
    EXPECT_EQ(f.Param("third").GetValue(), 8.0);
    EXPECT_STREQ(f.String("name").GetValue(), "Song.v2");
    EXPECT_EQ(std::string(f.String("path").GetValue()), saved);
}

// Two native widgets side by side in a window, P at (0, 0) and Q at (60, 0),
// 50 x 50 each, dragged between by the windowing layer's own drag loop.
class ModelDragDropLoop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_system.RegisterWindowClass(W::WindowClass{kTopClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kTopClass;
        info.style = W::WS_VISIBLE;
        info.x = 100;
        info.y = 100;
        info.width = 200;
        info.height = 100;
        m_top = m_system.CreateWindow(info);
        Orvex::GUI::CWidgetBase* parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(parent, nullptr);
        for (auto [widget, x] : {std::pair<Orvex::GUI::CWidget*, int>{&m_p, 0}, {&m_q, 60}})
        {
            widget->SetPosition(Orvex::Core::C2DPoint(x, 0));
            widget->SetSize(Orvex::Core::C2DSize(50, 50));
            ASSERT_TRUE(widget->CreateChild(*parent, false, false, 0));
        }
        m_system.SetFocus(m_top);
        auto* headless = dynamic_cast<W::HeadlessBackend*>(m_system.Backend());
        ASSERT_NE(headless, nullptr);
        // Fixes the drag threshold at 4 pixels, so the 10 pixel move in the test is sure to exceed
        // it.
        headless->SetSystemMetric(W::SM_CXDRAG, 4);
        headless->SetSystemMetric(W::SM_CYDRAG, 4);
    }

    void TearDown() override
    {
        // Handles pending messages while the windows still exist; the second call takes up
        // whatever destroying them has queued.
        Pump();
        // The child widgets go before the window that contains them.
        m_p.DestroyNative();
        m_q.DestroyNative();
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kTopClass);
        // The backend outlives the test, so the metrics set for it are taken back.
        if (auto* headless = dynamic_cast<W::HeadlessBackend*>(m_system.Backend()))
            headless->ClearSystemMetrics();
    }

    // Runs until the queue is empty, which includes messages that were queued while others were
    // being dispatched.
    void Pump()
    {
        W::Message message;
        while (m_system.Peek(message, W::PeekMode::Remove))
            m_system.Dispatch(message);
    }
    // Pointer input takes screen positions, so this lets a test name a point relative to a widget
    // wherever the window lies.
    W::Point Screen(Orvex::GUI::CWidget& widget, Orvex::Core::C2DPoint point)
    {
        const Orvex::Core::C2DPoint screen = Orvex::GUI::ClientToScreenPoint(widget.GetNativeHandle(), point);
        return W::Point{screen.x, screen.y};
    }

    static constexpr const char* kTopClass = "HalvaneModelDragDropTestWindow";
    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_top;
    Orvex::GUI::CWidget m_p;
    Orvex::GUI::CWidget m_q;
};

TEST_F(ModelDragDropLoop, AMoveDragBetweenWidgetsCarriesTheValueAndEmptiesTheSource)
{
    CDragDropFixture f;
    f.handler.natives = {&m_p, &m_q};
    ASSERT_TRUE(f.handler.Load("DragDropNative.xml"));
    f.Param("level").SetValue(8);
    ASSERT_TRUE(m_system.InputPointerButton(Screen(m_p, {10, 10}), W::PointerButton::Left, true, 0));
    // Moves 10 pixels sideways with the button down, past the threshold of 4 but still inside P,
    // so the drag starts before the pointer reaches Q.
    ASSERT_TRUE(m_system.InputPointerMove(Screen(m_p, {20, 10}), 0));
    ASSERT_TRUE(m_system.InputPointerMove(Screen(m_q, {7, 9}), 0));
    // Releasing the button over Q makes the drop; the position is that of the last move.
    ASSERT_TRUE(m_system.InputPointerButton(Screen(m_q, {7, 9}), W::PointerButton::Left, false, 0));
    Pump();
    EXPECT_EQ(f.Param("other").GetValue(), 8);
    // The value 8 has left level, which now holds the 3 of an emptied source, so the drag counted
    // as a move and not a copy.
    EXPECT_EQ(f.Param("level").GetValue(), 3);
    // The skin lets go of the widgets before they go.
    f.skinUI.Disconnect();
}

} // namespace
