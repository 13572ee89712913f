/*
 * Drives the parameter and editor adapters of the VST host against a test effect and checks what
 * reaches the effect and what the host side sees. Each test shapes the effect through Config(),
 * mostly before Create(), though the editor rectangle is also changed later to see whether the
 * adapter reads it again. Module() keeps a log of calls into the effect, so a test can check that
 * a repeated request sent nothing, not just that the state came out right. Counters connected to
 * adapter events are disconnected before they go out of scope.
 */
#include "Orvex/Audio/VSTHost/CVSTHostParamsAdapter.h"

#include "Orvex/Audio/VSTHost/CVSTEditorAdapter.h"
#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Core/IEventProvider.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowSystem.h"

#include <memory>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;

// Takes ownership of a text the adapters return through a char pointer and frees it with delete[].
// A null text becomes an empty string, so a caller that compares against real text fails cleanly
// instead of reading null.
std::string TakeVstText(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

class CVSTHostParamsTests : public VSTHostFixture
{
};

TEST_F(CVSTHostParamsTests, SetValueSendsOnlyChangesAndRaisesOneEventThroughTheHost)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(1);
    ASSERT_NE(parameter, nullptr);
    CVstCountingCommand changed;
    parameter->GetValueChangedEvent().Connect(changed);
    // Drops the calls made during creation, so the checks below see only what SetValue sends.
    Module().ClearLog();
    // The parameter already stands at 0.0, so this write is no change: nothing is sent and no
    // event is raised.
    parameter->SetValue(0.0);
    EXPECT_TRUE(Module().CallsOf("setParameter").empty());
    EXPECT_EQ(changed.count, 0);
    parameter->SetValue(0.25);
    // The logged 1 is the parameter's index, as passed to Find, not the value written.
    EXPECT_EQ(Module().CallsOf("setParameter"), std::vector<std::intptr_t>{1});
    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(parameter->GetValue(), 0.25);
    // The counter is declared after the adapter and so is destroyed first; it must leave the event
    // while both still exist.
    parameter->GetValueChangedEvent().DisconnectAll(&changed);
}

TEST_F(CVSTHostParamsTests, PercentTextsWithoutTheExtension)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(0);
    parameter->SetValue(0.5);
    const auto& info = parameter->GetInfo();
    EXPECT_STREQ(info.GetUnit(), "%");
    EXPECT_STREQ(info.GetName(), "P0");
    char* text = nullptr;
    info.GetValueToText().ValueToText(0.5, &text);
    // Without the extension the text is the value times 100: 0.5 gives "50", and "75" is read back
    // as 0.75.
    EXPECT_EQ(TakeVstText(text), "50");
    double value = 0.0;
    EXPECT_TRUE(info.GetValueToText().TextToValue("75", &value));
    EXPECT_DOUBLE_EQ(value, 0.75);
    // The effect shows no text of its own: the value in percent.
    EXPECT_EQ(TakeVstText(parameter->GetValueAsString()), "50");
    // The effect cannot parse "150": percent, held to the range.
    EXPECT_TRUE(parameter->SetValueFromString("150"));
    // "150" is 1.5 as a fraction, which is held to the upper end, 1.0. Text that is no number,
    // such as "loud", is refused instead.
    EXPECT_DOUBLE_EQ(parameter->GetValue(), 1.0);
    EXPECT_FALSE(parameter->SetValueFromString("loud"));
}

TEST_F(CVSTHostParamsTests, ExtensionTextsComeFromTheEffectAndAnEmptyOneKeepsPercent)
{
    Config().cockos = true;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    const auto& info = adapter->GetVSTProcessor().GetParamsAdapter().Find(2)->GetInfo();
    EXPECT_STREQ(info.GetUnit(), "dB");
    char* text = nullptr;
    info.GetValueToText().ValueToText(0.25, &text);
    // The 2 in the text is the parameter's index, which shows that the effect was asked about the
    // right parameter.
    EXPECT_EQ(TakeVstText(text), "v2=0.25");
    double value = 0.0;
    EXPECT_TRUE(info.GetValueToText().TextToValue("half", &value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    // The percent reading accepted "75" in the test above. With the extension the effect's refusal
    // stands, with no fall back to percent.
    EXPECT_FALSE(info.GetValueToText().TextToValue("75", &value));
    adapter.reset();

    // The extension stays on for this second effect; only its texts are empty, and the unit must
    // then be percent again.
    Config().cockosEmptyText = true;
    adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(adapter->GetVSTProcessor().GetParamsAdapter().Find(0)->GetInfo().GetUnit(), "%");
}

TEST_F(CVSTHostParamsTests, CaptureSendsOneBeginEditAndTheEffectsEditsRaiseTheEvents)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTHostParamAdapter* parameter = adapter->GetVSTProcessor().GetParamsAdapter().Find(0);
    CVstCountingCommand begun;
    CVstCountingCommand ended;
    parameter->GetBeginCaptureEvent().Connect(begun);
    parameter->GetEndCaptureEvent().Connect(ended);
    parameter->BeginCapture();
    // A second begin while captured raises no further event, and neither does the second end
    // below.
    parameter->BeginCapture();
    EXPECT_EQ(begun.count, 1);
    EXPECT_TRUE(parameter->IsCaptured());
    parameter->EndCapture();
    parameter->EndCapture();
    EXPECT_EQ(ended.count, 1);
    EXPECT_FALSE(parameter->IsCaptured());
    parameter->GetBeginCaptureEvent().DisconnectAll(&begun);
    parameter->GetEndCaptureEvent().DisconnectAll(&ended);
}

class CVSTEditorAdapterTests : public VSTHostFixture
{
protected:
    // The base set-up runs first so that nothing it does can undo the editor flag. The flag has to
    // be set before a test calls Create(), since an effect without an editor gives a null editor
    // adapter.
    void SetUp() override
    {
        VSTHostFixture::SetUp();
        Config().editor = true;
    }
};

TEST_F(CVSTEditorAdapterTests, OpenReadsTheSizeOnceAndCloseIsSentOnce)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTEditorAdapter* editor = adapter->GetEditorAdapter();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(adapter->GetEditor(), editor);
    CVstCountingCommand sized;
    editor->GetSizeChangedEvent().Connect(sized);
    // The parent is only a number here; no window is made for it.
    EXPECT_TRUE(editor->Open(0x1234, 0, 0));
    EXPECT_EQ(sized.count, 1);
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(400, 300));
    EXPECT_FALSE(editor->SetScale(2.0));
    Module().ClearLog();
    editor->Close();
    editor->Close();
    // The whole dispatcher log is compared, so the second Close() must send nothing at all.
    EXPECT_EQ(Module().CallsOf("dispatcher"), std::vector<std::intptr_t>{effEditClose});
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(0, 0));
    // One event came from opening, 0x0 to 400x300, and one from closing, back to 0x0. The second
    // Close() changes no size and adds none.
    EXPECT_EQ(sized.count, 2);
    editor->GetSizeChangedEvent().DisconnectAll(&sized);
}

TEST_F(CVSTEditorAdapterTests, TheEffectsOwnSizeEndsPolling)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTEditorAdapter* editor = adapter->GetEditorAdapter();
    editor->Open(0x1234, 0, 0);
    EXPECT_EQ(VSTHostCallback(adapter->GetEffect(), audioMasterSizeWindow, 500, 350, nullptr, 0.0F), 1);
    EXPECT_FALSE(editor->IsPolling());
    // The effect's rectangle was not changed along with the size it asked for, so an Idle() that
    // still read it would lose the 500x350.
    editor->Idle();
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(500, 350));
}

TEST_F(CVSTEditorAdapterTests, IdleReadsTheRectangleWhilePolling)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTEditorAdapter* editor = adapter->GetEditorAdapter();
    editor->Open(0x1234, 0, 0);
    // Element 0 is the width: the next Idle() turns 400x300 into 640x300.
    Config().rectAfter[0] = 640;
    editor->Idle();
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(640, 300));
    char sizeWindow[] = "sizeWindow";
    // Merely asking whether the host can do "sizeWindow" ends the polling too, with no size sent.
    // The width of 100 set next must therefore go unnoticed.
    VSTHostCallback(adapter->GetEffect(), audioMasterCanDo, 0, 0, sizeWindow, 0.0F);
    Config().rectAfter[0] = 100;
    editor->Idle();
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(640, 300));
}

// The editor in a window of our window layer (the headless back end here):
// the window's handle value reaches the effect as its parent, the window
// outlives the editor.
TEST_F(CVSTEditorAdapterTests, OpensInAWindowOfTheLayerAndLeavesIt)
{
    using namespace Platform::Windowing;
    WindowSystem& windows = WindowSystem::Instance();
    const std::string className = "VSTEditorAdapterTestsHost";
    // The window system is a single instance, so the class may already be registered when the test
    // is repeated in one process.
    if (!windows.IsWindowClassRegistered(className))
    {
        ASSERT_TRUE(windows.RegisterWindowClass(WindowClass{className, &WindowSystem::DefaultProcedure}));
    }
    WindowCreateInfo info;
    info.className = className;
    const WindowHandle window = windows.CreateWindow(info);
    ASSERT_TRUE(window);

    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    Orvex::Audio::Plugin::IPluginEditor* editor = adapter->GetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->Open(static_cast<std::uintptr_t>(window.Value()), 0, 0));
    EXPECT_EQ(Config().editorParent, static_cast<std::uintptr_t>(window.Value()));
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(400, 300));
    editor->Close();
    // Closing makes the effect let go of its parent, so nothing in it refers to the window when
    // that is destroyed below.
    EXPECT_EQ(Config().editorParent, 0U);
    EXPECT_EQ(editor->GetSize(), Orvex::Core::C2DSize(0, 0));
    EXPECT_TRUE(windows.IsWindow(window));
    EXPECT_TRUE(windows.DestroyWindow(window));
}

} // namespace
} // namespace OrvexTest
