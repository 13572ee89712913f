/*
 * Checks how the host side presents a VST3 controller's parameters and its editor view. Values
 * travel both ways: SetValue goes from the host towards the plug-in, while calls on the component
 * handler play the part of the plug-in's own editor. Parameters are found by index and the handler
 * takes IDs, which in the test module are the index plus 100. The editor tests open a view on
 * made-up parent handles and read the module's log and the size events. Listeners are local
 * objects and leave their event before they are destroyed.
 */
#include "Orvex/Audio/VST3Host/CVST3ComponentHandler.h"
#include "Orvex/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3HostParamsAdapter.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3EditorAdapter;
using Orvex::Audio::VST3Host::CVST3HostParamsAdapter;
namespace Objects = Orvex::DataModel::Objects;

class CVST3HostParamsTests : public VST3HostFixture
{
};

TEST_F(CVST3HostParamsTests, ExposesUpToTheLastAutomatableAndKeepsEveryValue)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3HostParamsAdapter& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    // The exposed list ends at the last automatable parameter, ID 109 at index 9, which gives 10.
    // The full list goes on to index 14, and ID 110 in that tail has no automatable index.
    EXPECT_EQ(parameters.GetCount(), 10);
    EXPECT_EQ(parameters.GetAllCount(), 15);
    EXPECT_EQ(parameters.IndexOfAutomatableID(109), 9);
    EXPECT_EQ(parameters.IndexOfAutomatableID(110), -1);
    EXPECT_EQ(parameters.IndexOfID(114), 14);
    // An edit of a non-automatable parameter is stored, and notifies nobody.
    CVstCountingCommand changed;
    parameters.Find(12)->GetValueChangedEvent().Connect(&changed);
    adapter->GetComponentHandler()->performEdit(112, 0.625);
    EXPECT_DOUBLE_EQ(parameters.GetNormalized(12), 0.625);
    EXPECT_EQ(changed.count, 0);
    parameters.Find(12)->GetValueChangedEvent().DisconnectAll(&changed);
}

TEST_F(CVST3HostParamsTests, SetValueSendsOnlyChangesAndNotifiesOnce)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3HostParamsAdapter& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    auto* cutoff = parameters.Find(3);
    CVstCountingCommand changed;
    cutoff->GetValueChangedEvent().Connect(&changed);
    // The range is 20 to 20000, so 10010 lies at (10010 - 20) / 19980 = 0.5.
    cutoff->SetValue(10010.0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_NEAR(parameters.GetNormalized(3), 0.5, 1e-12);
    EXPECT_NEAR(cutoff->GetValue(), 10010.0, 1e-9);
    // The same value again is no change and must not raise the event, so the count stays at 1.
    cutoff->SetValue(10010.0);
    EXPECT_EQ(changed.count, 1);
    // The controller's own edit notifies; one the host caused meanwhile would not.
    adapter->GetComponentHandler()->performEdit(103, 0.25);
    EXPECT_EQ(changed.count, 2);
    EXPECT_DOUBLE_EQ(parameters.GetNormalized(3), 0.25);
    cutoff->GetValueChangedEvent().DisconnectAll(&changed);
}

TEST_F(CVST3HostParamsTests, InfoTakesTypesRangesAndTextsFromTheController)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3HostParamsAdapter& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    // The rows pair an index with its expected type; index 2 is the bypass switch, hence boolean.
    const struct
    {
        std::int32_t index;
        int type;
    } types[] = {{2, Objects::kParamBoolean}, {0, Objects::kParamReal}, {1, Objects::kParamInteger}};
    for (const auto& t : types)
        EXPECT_EQ(parameters.Find(t.index)->GetInfo().GetValueType(), t.type) << t.index;
    const auto& cutoff = parameters.Find(3)->GetInfo();
    EXPECT_STREQ(cutoff.GetName(), "Cutoff");
    EXPECT_STREQ(cutoff.GetUnit(), "Hz");
    EXPECT_DOUBLE_EQ(cutoff.GetMin(), 20.0);
    EXPECT_DOUBLE_EQ(cutoff.GetMax(), 20000.0);
    double value = 0.0;
    ASSERT_TRUE(cutoff.GetValueToText().TextToValue("50", &value));
    EXPECT_NEAR(value, 50.0, 1e-9);
    // The text comes back in an array that the caller owns and has to release with delete[].
    char* text = nullptr;
    cutoff.GetValueToText().ValueToText(1000.0, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "1000.00");
    delete[] text;
    EXPECT_NEAR(cutoff.GetPositionMapper().ValueToPosition(10010.0), 0.5, 1e-12);
}

TEST(CVST3HostParamsWithoutControllerTests, IsEmpty)
{
    // A plug-in may come without a controller; the adapter then behaves as an empty list, and
    // asking for an item gives null.
    CVST3HostParamsAdapter parameters(nullptr);
    EXPECT_EQ(parameters.GetCount(), 0);
    EXPECT_EQ(parameters.GetAllCount(), 0);
    EXPECT_EQ(parameters.GetAt(0), nullptr);
}

TEST_F(CVST3HostParamsTests, HandlerCapturesAutomatableOnlyAndAnswersFixedResults)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto* handler = adapter->GetComponentHandler();
    CVST3HostParamsAdapter& parameters = adapter->GetVST3Processor().GetParamsAdapter();
    CVstCountingCommand began;
    parameters.Find(0)->GetBeginCaptureEvent().Connect(&began);
    EXPECT_EQ(handler->beginEdit(100), Steinberg::kResultOk);
    // A second begin while the parameter is already captured is answered with success but raises
    // no further event, and a single endEdit below releases the capture.
    EXPECT_EQ(handler->beginEdit(100), Steinberg::kResultOk);
    EXPECT_EQ(began.count, 1);
    EXPECT_TRUE(parameters.Find(0)->IsCaptured());
    EXPECT_EQ(handler->endEdit(100), Steinberg::kResultOk);
    EXPECT_FALSE(parameters.Find(0)->IsCaptured());
    // Index 12 is not automatable: the plug-in still gets its success, yet nothing is captured.
    EXPECT_EQ(handler->beginEdit(112), Steinberg::kResultOk);
    EXPECT_FALSE(parameters.Find(12)->IsCaptured());
    EXPECT_EQ(handler->requestOpenEditor("editor"), Steinberg::kNotImplemented);
    // The value sets the ten lowest restart flags at once, and the handler has to accept them
    // together.
    EXPECT_EQ(handler->restartComponent(0x3FF), Steinberg::kResultOk);
    parameters.Find(0)->GetBeginCaptureEvent().DisconnectAll(&began);
}

class CVST3EditorTests : public VST3HostFixture
{
};

TEST_F(CVST3EditorTests, OpenTwiceRemovesTheViewFromTheFirstParent)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3EditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    CVstCountingCommand sized;
    editor->GetSizeChangedEvent().Connect(&sized);
    Module().ClearLog();
    EXPECT_TRUE(editor->Open(0x1234, 0, 0));
    EXPECT_EQ(editor->GetSize().width, 640);
    EXPECT_EQ(editor->GetSize().height, 480);
    EXPECT_EQ(sized.count, 1);
    // Opening again without a Close is allowed. The view has to leave the old parent before it is
    // attached to the new one, which the order of the log entries shows.
    EXPECT_TRUE(editor->Open(0x5678, 0, 0));
    std::vector<std::string> names;
    for (const auto& entry : Module().GetLog())
        if (entry.first == "view.attached" || entry.first == "view.removed")
            names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"view.attached", "view.removed", "view.attached"}));
    EXPECT_EQ(Module().CallsOf("view.attached"), (std::vector<std::intptr_t>{0x1234, 0x5678}));
    editor->Close();
    // A closed editor reports no size, not the last one it had.
    EXPECT_EQ(editor->GetSize().width, 0);
    editor->GetSizeChangedEvent().DisconnectAll(&sized);
}

TEST_F(CVST3EditorTests, AViewSizedOnAttachmentGivesOneSizeEvent)
{
    const auto sizedOnAttach = Module().Find<void (*)(int)>("HalvaneTestVst3ViewSizedOnAttach");
    ASSERT_NE(sizedOnAttach, nullptr);
    // The module stays loaded for the next tests: the switch goes back
    // however this one ends.
    struct SVst3SizedOnAttach
    {
        void (*set)(int);
        ~SVst3SizedOnAttach() { set(0); }
    } sizedOnAttachScope{sizedOnAttach};
    // The switch is set before the adapter exists, so it already holds for any view made from here
    // on. The guard is older than the adapter and therefore resets the switch after the adapter is
    // gone.
    sizedOnAttach(1);
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3EditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    CVstCountingCommand sized;
    editor->GetSizeChangedEvent().Connect(&sized);
    // 0 x 0 before the attachment, 640 x 480 after it: one change.
    EXPECT_TRUE(editor->Open(0x1234, 0, 0));
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(640, 480));
    EXPECT_EQ(sized.count, 1);
    editor->Close();
    EXPECT_EQ(sized.count, 2) << "closed: back to 0 x 0";
    editor->GetSizeChangedEvent().DisconnectAll(&sized);
}

TEST_F(CVST3EditorTests, ResizeRequestsAreCheckedAndOnlyChangesReachTheView)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVST3EditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Open(0x1234, 0, 0));
    // This request equals the open size and still succeeds, though nothing has to change.
    Steinberg::ViewRect same{0, 0, 640, 480};
    EXPECT_EQ(editor->resizeView(editor->GetView(), &same), Steinberg::kResultOk);
    Steinberg::ViewRect larger{0, 0, 800, 600};
    // A request must name the editor's own view and bring a rectangle; without either one it is
    // refused.
    EXPECT_EQ(editor->resizeView(nullptr, &larger), Steinberg::kInvalidArgument);
    EXPECT_EQ(editor->resizeView(editor->GetView(), nullptr), Steinberg::kInvalidArgument);
    // The listener joins after the requests above, so its count covers the change to 800 x 600
    // alone.
    CVstCountingCommand sized;
    editor->GetSizeChangedEvent().Connect(&sized);
    EXPECT_EQ(editor->resizeView(editor->GetView(), &larger), Steinberg::kResultOk);
    EXPECT_EQ(sized.count, 1);
    EXPECT_EQ(editor->GetSize().width, 800);
    editor->GetSizeChangedEvent().DisconnectAll(&sized);
    void* frame = nullptr;
    EXPECT_EQ(editor->queryInterface(Steinberg::IPlugFrame::iid.toTUID(), &frame), Steinberg::kResultOk);
    EXPECT_EQ(frame, static_cast<Steinberg::IPlugFrame*>(editor));
    // A successful queryInterface adds a reference, which is given back here.
    editor->release();
}

} // namespace
} // namespace OrvexTest
