/*
 * Skins that declare drag sources and drop targets are loaded into a native host, and the captures
 * and state objects they produce are checked. The shared fixture builds two neighbouring widgets
 * from attribute text. A test then inspects the captures the skin UI follows, or sends pointer
 * input through the windowing system so that source and target meet as they would under a real
 * mouse. The file drop and drag image tests call the captures directly instead, with doubles for
 * the event. Model values show whether data moved, so tests set them before the drag and read them
 * after it.
 */
#include "NativeControlSkins.h"

#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"
#include "Orvex/AppEngine/SkinBindings/CModelDragSourceCapture.h"
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/GUI/DragDropDoubles.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CModelDragSourceCapture;
using Orvex::AppEngine::CModelDropTargetCapture;

// The two parameters start at different values, so an untouched "other" (5) can't be mistaken for
// a "level" that went back to its default (3).
constexpr const char* kDragModel = R"(<PARAM id="level" min="0" max="10" default="3"/>
    <PARAM id="other" min="0" max="10" default="5"/>
    <STRING id="name" default="before"/>
    <STRING id="path" default="before"/>)";

// Two widgets side by side, "s" (0..49) dragging "level" and "t" (50..99)
// receiving into "other", 50 high, drags starting past 4 pixels.
struct CDragDropSkinFixture : CNativeControlsFixture
{
    // Fixes the drag distance at 4 pixels, so that the 10 pixel step in DragAcross starts a drag
    // whatever the backend would report by itself. With a backend of another type the cast gives
    // null and its own metrics stay in force.
    CDragDropSkinFixture()
    {
        if (auto* headless = dynamic_cast<W::HeadlessBackend*>(system.Backend()))
        {
            headless->SetSystemMetric(W::SM_CXDRAG, 4);
            headless->SetSystemMetric(W::SM_CYDRAG, 4);
        }
    }
    // Takes the overrides back under the same cast, so they don't outlast the fixture.
    ~CDragDropSkinFixture()
    {
        if (auto* headless = dynamic_cast<W::HeadlessBackend*>(system.Backend()))
            headless->ClearSystemMetrics();
    }
    // The source and target texts are pasted as they are into the two WIDGET tags, so they must be
    // complete attributes with their quotes. An empty text leaves that widget without a role. The
    // extra text follows the ROW and so must hold whole elements, such as REQUIRED_OBJECTS.
    bool ShowWidgets(const std::string& source, const std::string& target, const std::string& extra = "")
    {
        return ShowDocument(std::string(kDragModel) + R"(<ROW><WIDGET id="s" width="50" height="50" )" + source +
                            R"(/><WIDGET id="t" width="50" height="50" )" + target + "/></ROW>" + extra);
    }
    // The captures the skin UI follows, of one kind.
    template <typename T>
    std::vector<T*> Captures()
    {
        std::vector<T*> found;
        // The list mixes capture kinds, and the cast picks out those of the wanted one, keeping
        // their order. The pointers found still belong to the skin UI, so use them only while the
        // fixture lives.
        for (Orvex::Core::IConstCapture* capture : host.skinUI->childCaptures)
            if (auto* typed = dynamic_cast<T*>(capture))
                found.push_back(typed);
        return found;
    }
    // A point of the host's root, in screen coordinates.
    W::Point Screen(int x, int y)
    {
        W::Point point{x, y};
        // The conversion works in place. Pointer input is given in screen coordinates, so without
        // it the points would be off by the window's position.
        system.ClientToScreen(host.adapter->GetNativeHandle(), point);
        return point;
    }
    // Presses on "s", drags past the drag distance and releases over "t".
    void DragAcross()
    {
        // With the threshold at 4, the move from x 10 to x 20 starts the drag while the pointer is
        // still inside "s" (0..49). The next move, to x 70, is inside "t" (50..99), so the target
        // is reached before the button goes up there. The times rise with each step, and the
        // messages are pumped last, before the caller looks at the results.
        system.InputPointerMove(Screen(10, 10), 1000);
        system.InputPointerButton(Screen(10, 10), W::PointerButton::Left, true, 1000);
        system.InputPointerMove(Screen(20, 10), 1010);
        system.InputPointerMove(Screen(70, 20), 1020);
        system.InputPointerButton(Screen(70, 20), W::PointerButton::Left, false, 1030);
        Pump();
    }
};

TEST(SkinUIDragDrop, AnEmptyTargetListMakesATargetAndAnEmptySourceListNoSource)
{
    CDragDropSkinFixture f;
    ASSERT_TRUE(f.ShowWidgets(R"(drag_source_ids="")", R"(drop_target_ids="")"))
        << ::testing::PrintToString(f.Messages());
    EXPECT_TRUE(f.Captures<CModelDragSourceCapture>().empty());
    EXPECT_EQ(f.Captures<CModelDropTargetCapture>().size(), 1u);
    // A search that may only match at position 0 is a prefix test: an empty list must not be
    // reported as an error, while other messages are let through.
    for (const std::string& message : f.Messages())
        EXPECT_EQ(message.rfind("E: ", 0), std::string::npos) << message;
}

TEST(SkinUIDragDrop, DragOperationsReachTheSource)
{
    // The operations form a bit set with copy 1, move 2 and link 4, so "copy;move" is 1 + 2 = 3
    // and "copy; link" is 1 + 4 = 5. Letter case and a space after the semicolon don't matter. An
    // unknown word adds no bit and leaves 0, which differs from a missing attribute: that allows
    // copy and move.
    const struct
    {
        const char* attribute;
        std::int32_t operations;
    } cases[] = {
        {R"(drag_operations="copy;move")", 3},
        {R"(drag_operations="copy; link")", 5},
        {R"(drag_operations="Copy;MOVE")", 3},
        {R"(drag_operations="jump")", 0},
        {"", 3},
    };
    for (const auto& test : cases)
    {
        CDragDropSkinFixture f;
        ASSERT_TRUE(f.ShowWidgets(std::string(R"(drag_source_ids="level" )") + test.attribute, ""))
            << test.attribute << ::testing::PrintToString(f.Messages());
        const std::vector<CModelDragSourceCapture*> sources = f.Captures<CModelDragSourceCapture>();
        ASSERT_EQ(sources.size(), 1u) << test.attribute;
        EXPECT_EQ(sources[0]->GetAllowedOperations(), test.operations) << test.attribute;
    }
}

// The values each state object took, in order.
struct CStateLog
{
    // An unknown id leaves both the object and the probe null, so a test must check the object
    // before relying on the log. The probe's callback holds this log's address, so a log must stay
    // where it was built.
    CStateLog(CNativeControlsFixture& f, const char* id) : object(f.Find<Orvex::DataModel::IConstCaptureParam>(id))
    {
        if (object != nullptr)
            probe = std::make_unique<CEventProbe>(object->GetValueChangedEvent(),
                                                  [this] { values.push_back(object->GetValue()); });
    }
    const Orvex::DataModel::IConstCaptureParam* object;
    std::unique_ptr<CEventProbe> probe;
    std::vector<double> values;
};

TEST(SkinUIDragDrop, AMoveEmptiesTheSourceACopyKeepsItAndTheStateObjectsFollow)
{
    // A move gives the source back its default, 3, and a copy leaves the 8 set below. The last
    // column is the operation's bit, 2 for move and 1 for copy, as the state objects show it
    // during the drag.
    const struct
    {
        const char* operations;
        double level;
        double operation;
    } cases[] = {{"move", 3, 2}, {"copy", 8, 1}};
    for (const auto& test : cases)
    {
        CDragDropSkinFixture f;
        ASSERT_TRUE(f.ShowWidgets(std::string(R"(drag_source_ids="level" drag_operations=")") + test.operations + "\"",
                                  R"(drop_target_ids="other")",
                                  R"(<REQUIRED_OBJECTS object_ids="s.dragging;s.drag_operation;t.dropping;t.drop_operation"/>)"))
            << ::testing::PrintToString(f.Messages());
        // 8 is the default of neither parameter, so finding it in "other" proves the transfer. It
        // is set before the logs exist and so before the drag.
        f.Param("level")->SetValue(8);
        // The logs are declared after the fixture and so are destroyed before the model objects
        // they listen to.
        CStateLog dragging(f, "s.dragging");
        CStateLog dragOperation(f, "s.drag_operation");
        CStateLog dropping(f, "t.dropping");
        CStateLog dropOperation(f, "t.drop_operation");
        for (const CStateLog* log : {&dragging, &dragOperation, &dropping, &dropOperation})
            ASSERT_NE(log->object, nullptr) << test.operations;
        // Dereferences the object, so it has to come after the null checks above.
        CCaptureLog sourceGestures(*dragging.object);
        f.DragAcross();
        EXPECT_EQ(f.Param("other")->GetValue(), 8) << test.operations;
        EXPECT_EQ(f.Param("level")->GetValue(), test.level) << test.operations;
        EXPECT_EQ(dragging.values, (std::vector<double>{1, 0})) << test.operations;
        // Only the first and last operation values are fixed: for a move both 2, 0 and 2, 2, 0
        // would pass, unlike the dragging flag, which must change exactly twice. The check for an
        // empty log comes first because front and back are undefined on an empty vector.
        ASSERT_FALSE(dragOperation.values.empty()) << test.operations;
        EXPECT_EQ(dragOperation.values.front(), test.operation) << test.operations;
        EXPECT_EQ(dragOperation.values.back(), 0) << test.operations;
        EXPECT_EQ(dropping.values, (std::vector<double>{1, 0})) << test.operations;
        ASSERT_FALSE(dropOperation.values.empty()) << test.operations;
        EXPECT_EQ(dropOperation.values.front(), test.operation) << test.operations;
        EXPECT_EQ(dropOperation.values.back(), 0) << test.operations;
        // The whole drag is one gesture of the source.
        EXPECT_EQ(std::count(sourceGestures.entries.begin(), sourceGestures.entries.end(), "begin"), 1)
            << test.operations;
        // Once the drop is over the objects themselves must read 0 too, not just the last values
        // logged.
        for (const CStateLog* log : {&dragging, &dragOperation, &dropping, &dropOperation})
            EXPECT_EQ(log->object->GetValue(), 0) << test.operations;
    }
}

TEST(SkinUIDragDrop, EnableObjectsExistWhenReferencedAndADisabledSourceDoesNotDrag)
{
    for (const bool referenced : {false, true})
    {
        CDragDropSkinFixture f;
        ASSERT_TRUE(f.ShowWidgets(R"(drag_source_ids="level")", R"(drop_target_ids="other")",
                                  referenced ? R"(<REQUIRED_OBJECTS object_ids="s.drag_enabled;t.drop_enabled"/>)"
                                             : ""))
            << ::testing::PrintToString(f.Messages());
        EXPECT_EQ(f.Has("s.drag_enabled"), referenced);
        EXPECT_EQ(f.Has("t.drop_enabled"), referenced);
        // Only the roles the element has.
        EXPECT_FALSE(f.Has("s.drop_enabled"));
        EXPECT_FALSE(f.Has("t.drag_enabled"));
        // Without the reference there is no enable object to switch off, so the drag itself is
        // tried in the second pass only.
        if (!referenced)
            continue;
        f.Param("level")->SetValue(8);
        // The same gesture that moves the value in the test above must now do nothing: "other"
        // keeps its default 5, and "level" keeps 8 instead of falling back to 3.
        f.Param("s.drag_enabled")->SetValue(0);
        f.DragAcross();
        EXPECT_EQ(f.Param("other")->GetValue(), 5);
        EXPECT_EQ(f.Param("level")->GetValue(), 8);
    }
}

TEST(SkinUIDragDrop, StateObjectsOnlyForTheRolesTheWidgetHas)
{
    CDragDropSkinFixture f;
    // All four ids are referenced, so an object that is absent is absent for want of the role, not
    // for want of a reference. "s" has neither role and "t" is only a target.
    ASSERT_TRUE(f.ShowWidgets("", R"(drop_target_ids="other")",
                              R"(<REQUIRED_OBJECTS object_ids="s.dragging;s.dropping;t.dragging;t.dropping"/>)"))
        << ::testing::PrintToString(f.Messages());
    EXPECT_FALSE(f.Has("s.dragging"));
    EXPECT_FALSE(f.Has("s.dropping"));
    EXPECT_FALSE(f.Has("t.dragging"));
    EXPECT_TRUE(f.Has("t.dropping"));
}

TEST(SkinUIDragDrop, ADroppedWavFileLoadsIntoTheObjectAndNamesItsStrings)
{
    // Declared before the fixture, so the folder is removed only after the fixture and its
    // captures are gone.
    Halvane::Testing::ScopedTempFolder folder;
    CDragDropSkinFixture f;
    // No widget here uses "level", so it is listed as required in order to be there for saving.
    ASSERT_TRUE(f.ShowWidgets("",
                              R"(drop_target_ids="other" drop_file_types="*.wav" dropped_file_name_string_ids="name"
                                 dropped_file_path_string_ids="path")",
                              R"(<REQUIRED_OBJECTS object_ids="level"/>)"))
        << ::testing::PrintToString(f.Messages());
    // The file is made by saving "level" at 9. Loading it into "other", which still has 5, must
    // therefore give 9.
    f.Param("level")->SetValue(9);
    const std::string saved = folder.Path().string() + "/Take one.wav";
    ASSERT_TRUE(Orvex::AppEngine::GUIActions::SaveObjectToFile(
        f.host.model.GetObjectsDictionary().GetObject("level"), saved.c_str(), "", ""));
    const std::vector<CModelDropTargetCapture*> targets = f.Captures<CModelDropTargetCapture>();
    ASSERT_EQ(targets.size(), 1u);
    DragDropDoubles::CMouseEventDouble event;
    // Plays the two calls of a drop in their order. Drop is called only if DragEnter accepted the
    // data, and a refusal at either step comes back as no operation. Each call fills a clipboard
    // of its own, so nothing carries over from the path before.
    const auto drop = [&](const std::string& path) {
        DragDropDoubles::CMemoryClipboard data;
        Orvex::GUI::WriteFileListData(data, path.c_str());
        if (targets[0]->DragEnter(&data, &event, Orvex::GUI::kDragDropCopy) == Orvex::GUI::kDragDropNone)
            return Orvex::GUI::kDragDropNone;
        return targets[0]->Drop(&data, &event, Orvex::GUI::kDragDropCopy);
    };
    // The extension doesn't match "*.wav", so the drop is refused and the object stays untouched.
    EXPECT_EQ(drop(folder.Path().string() + "/Take one.aif"), Orvex::GUI::kDragDropNone);
    EXPECT_EQ(f.Param("other")->GetValue(), 5);
    EXPECT_EQ(drop(saved), Orvex::GUI::kDragDropCopy);
    EXPECT_EQ(f.Param("other")->GetValue(), 9);
    // The name string gets the file name without folder and extension, the path string the whole
    // path.
    EXPECT_STREQ(f.String("name")->GetValue(), "Take one");
    EXPECT_EQ(std::string(f.String("path")->GetValue()), saved);
}

// The fourth byte of a 32-bit pixel.
int AlphaAt(Orvex::Graphics::ISharedBitmap& image, int x, int y)
{
    Platform::Raster::BitmapInfo info;
    // -1 lies outside the range of a byte, so a bitmap that can't be read never passes for a
    // transparent pixel. Only the upper bounds are tested; the coordinates must not be negative.
    if (!Platform::Raster::GetBitmapInfo(image.GetNativeHandle(), info) || info.bits == nullptr ||
        info.bitsPerPixel != 32 || x >= info.width || y >= info.height)
        return -1;
    // Rows are stride bytes apart, which may be more than four times the width. With a stride of
    // 160, pixel 30, 25 has its alpha at 25 * 160 + 30 * 4 + 3 = 4123.
    return info.bits[static_cast<std::size_t>(y) * info.stride + static_cast<std::size_t>(x) * 4 + 3];
}

// The drag image of a native widget, with or without the child windows it
// hosts, is the widget as it shows: its fill at its own opacity. (The
// windowing layer's recursive drawer applies no opacity of its own, so the
// alpha handed to the drag graphics leaves no trace in the picture.)
TEST(SkinUIDragDrop, ANativeDragImageShowsTheWidgetAtItsOwnOpacity)
{
    CDragDropSkinFixture f;
    ASSERT_TRUE(f.ShowDocument(std::string(kDragModel) + R"(<ROW>
          <WIDGET system_widget="true" width="40" height="30" background_color="#1EA05A" opacity="0.5"
                  drag_source_ids="level"/>
          <WIDGET system_widget="true" width="40" height="30" background_color="#1EA05A" opacity="0.5"
                  drag_source_ids="level"><TEXT_EDIT_BOX string_id="name" width="10" height="10"/></WIDGET>
        </ROW>)"))
        << ::testing::PrintToString(f.Messages());
    const std::vector<CModelDragSourceCapture*> sources = f.Captures<CModelDragSourceCapture>();
    ASSERT_EQ(sources.size(), 2u);
    DragDropDoubles::CMouseEventDouble event({1, 1}, {});
    for (std::size_t i = 0; i < sources.size(); ++i)
    {
        Orvex::Graphics::I2DGraphics* graphics = sources[i]->GetDragGraphics();
        ASSERT_NE(graphics, nullptr) << i;
        // Had the 0.8 reached the picture, the alpha read below would be near 102 (0.5 * 0.8 *
        // 255) or 204 (0.8 * 255).
        EXPECT_FALSE(graphics->SetOpacity(0.8)) << i;
        // The image is asked for between BeginDrag and EndDrag, while the drag is under way.
        ASSERT_NE(sources[i]->BeginDrag(event), Orvex::GUI::kDragDropNone) << i;
        Orvex::Graphics::ISharedBitmap* image = sources[i]->GetDragImage();
        ASSERT_NE(image, nullptr) << i;
        EXPECT_EQ(image->GetSize(), Orvex::Core::C2DSize(40, 30)) << i;
        // Half of 255 is 127.5, so the tolerance of 1 accepts rounding either way. The point is
        // close to the lower right corner of the 40 x 30 widget.
        EXPECT_NEAR(AlphaAt(*image, 30, 25), 128, 1) << i;
        // Ends this source's drag with no operation before the loop starts the next one.
        sources[i]->EndDrag(Orvex::GUI::kDragDropNone);
    }
}

} // namespace
} // namespace SkinUITest
