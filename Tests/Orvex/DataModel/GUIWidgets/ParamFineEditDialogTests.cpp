/*
 * Opens the dialog on a parameter binding, sends it keys and focus changes, and checks the
 * parameter's value, the native window and the counts of begin, end and write events. The fixture
 * holds the parameter, the binding to it and the pointer that the static Open fills, so the three
 * depend on each other in that order. Focus changes act through the message queue, so a test pumps
 * before it looks at their outcome. Tests that connect the binding or the dialog to something
 * local undo that before the local goes out of scope.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Platform/Windowing/Controls/CommonControls.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/DataModel/Support/CTestMetadataStore.h"
#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The parameter fine-edit dialog over the headless window layer: how it
// opens, what it writes, what closes it, and the binding's capture that spans
// its window with the edit box's nested inside.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::DataModel::Controls::CParamControl;
using Orvex::DataModel::GUIWidgets::CGUISysParamFineEditDialog;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::InfoTest::CEventWatcher;

// A 0..1 parameter named "Gain" whose captures and writes are counted.
struct CCountedParam
{
    // The watchers are member initialisers and so are already listening when this body runs.
    // Setting the value can therefore count as a write, and the reset lets tests expect exact
    // counts from zero.
    CCountedParam()
    {
        param.GetEditableInfo() = CParamInfo(kParamReal, 0.0, 1.0, 0.5);
        param.GetEditableInfo().SetName("Gain");
        param.SetValue(0.5);
        writes.Reset();
    }

    // Declared before the watchers because they take its events while being initialised, and
    // destroyed after them.
    CCaptureParam param;
    CEventWatcher begins{param.GetBeginCaptureEvent()};
    CEventWatcher ends{param.GetEndCaptureEvent()};
    CEventWatcher writes{param.GetValueWrittenEvent()};
};

// A dialog whose window offers no content widget to hold the edit box.
class CDialogWithoutContent final : public CGUISysParamFineEditDialog
{
public:
    using CGUISysParamFineEditDialog::CGUISysParamFineEditDialog;
    // A null content makes Create fail, which is the path the test of the unpaired capture needs.
    Orvex::GUI::IWidget* GetContent() const override { return nullptr; }
};

class ParamFineEditDialog : public ControlWidgetTest
{
protected:
    void TearDown() override
    {
        // The dialog goes first, while what the base fixture set up for its window is still there.
        m_dialog.reset();
        ControlWidgetTest::TearDown();
    }
    // The static Open stores the new dialog in m_dialog in place of any earlier one, and the pump
    // delivers the messages this queued. The returned reference holds only until m_dialog is reset
    // or Open is called again.
    CGUISysParamFineEditDialog& Open()
    {
        CGUISysParamFineEditDialog::Open(m_dialog, m_binding, m_top, C2DPoint(150, 150));
        Pump();
        return *m_dialog;
    }
    // The object can outlive its native window, so a non-null pointer alone does not mean the
    // dialog is open.
    bool IsOpen() const { return m_dialog != nullptr && m_dialog->HasNativeHandle(); }
    // The counts of one hold only when the dialog was opened once since the counters last stood at
    // zero. The edit box's nested capture must not show up as a second pair.
    void ExpectClosedWithOneCapture()
    {
        EXPECT_FALSE(IsOpen());
        EXPECT_FALSE(m_model.param.IsCaptured());
        EXPECT_FALSE(m_binding.IsCaptured());
        EXPECT_EQ(m_model.begins.Count(), 1);
        EXPECT_EQ(m_model.ends.Count(), 1);
    }
    std::string BoxText() { return m_dialog->GetEditBox().GetText(); }

    // The order matters: the binding points at the parameter and the dialog uses the binding, so
    // destruction runs dialog, binding, parameter.
    CCountedParam m_model;
    CParamControl m_binding{&m_model.param};
    std::unique_ptr<CGUISysParamFineEditDialog> m_dialog;
};

TEST_F(ParamFineEditDialog, OpensFocusedWithTheValueSelectedInABox110Wide)
{
    CGUISysParamFineEditDialog& dialog = Open();
    EXPECT_TRUE(dialog.GetEditBox().HasFocus());
    EXPECT_EQ(dialog.GetEditBox().GetSize().width, 110);
    EXPECT_EQ(dialog.GetClientSize().width, 110);
    // The caller owns the returned array and frees it with delete[].
    char* expected = m_model.param.GetValueAsString();
    EXPECT_EQ(BoxText(), expected);
    std::uint32_t start = 0, end = 0;
    // EM_GETSEL writes the selection's two ends through the pointers. From 0 to the text's length
    // means the whole text is selected, so the first typed character replaces it.
    m_system.Send(dialog.GetEditBox().GetNativeHandle(), W::Controls::EM_GETSEL, reinterpret_cast<W::WParam>(&start),
                  reinterpret_cast<W::LParam>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, std::string(expected).size());
    delete[] expected;
    // Being open is enough to hold the capture; no key has been pressed yet.
    EXPECT_TRUE(m_binding.IsCaptured());
    EXPECT_EQ(m_model.begins.Count(), 1);
}

TEST_F(ParamFineEditDialog, TitleIsTheDisplayNameElseTheName)
{
    EXPECT_STREQ(Open().GetTitle(), "Gain");
    m_dialog.reset();

    DataModelSupport::CTestMetadataStore metadata;
    metadata.AddString("display_name", "Input Gain");
    m_model.param.GetEditableInfo().SetMetadata(&metadata);
    EXPECT_STREQ(Open().GetTitle(), "Input Gain");
    m_dialog.reset();
    // The metadata is a local that the fixture's parameter would outlive, so the pointer is
    // cleared before it goes.
    m_model.param.GetEditableInfo().SetMetadata(nullptr);
}

TEST_F(ParamFineEditDialog, OpeningAgainLeavesOneDialog)
{
    CGUISysParamFineEditDialog* first = &Open();
    // The handle is copied because the first dialog object may not be used after the second Open.
    const W::WindowHandle firstWindow = first->GetNativeHandle();
    CGUISysParamFineEditDialog& second = Open();
    EXPECT_FALSE(m_system.IsWindow(firstWindow));
    EXPECT_TRUE(second.HasNativeHandle());
    // Two begins against one end: the first dialog closed its capture and the second still holds
    // its own.
    EXPECT_EQ(m_model.begins.Count(), 2);
    EXPECT_EQ(m_model.ends.Count(), 1);
    EXPECT_TRUE(m_model.param.IsCaptured());
}

TEST_F(ParamFineEditDialog, TypedValueAndReturnWriteOnceAndCloseWithOneCapture)
{
    Open();
    Type(u"0.25");
    EXPECT_EQ(m_model.writes.Count(), 0) << "nothing is written while typing";
    Press(W::VK_RETURN);
    // 0.25 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(m_model.param.GetValue(), 0.25);
    EXPECT_EQ(m_model.writes.Count(), 1);
    ExpectClosedWithOneCapture();
}

TEST_F(ParamFineEditDialog, FocusElsewhereOrEscapeClosesIt)
{
    enum class Closing
    {
        FocusToOwner,
        WindowLosesFocus,
        Escape,
    };
    for (Closing closing : {Closing::FocusToOwner, Closing::WindowLosesFocus, Closing::Escape})
    {
        SCOPED_TRACE(static_cast<int>(closing));
        // ExpectClosedWithOneCapture wants exactly one begin and one end, so each pass starts its
        // counts again.
        m_model.begins.Reset();
        m_model.ends.Reset();
        CGUISysParamFineEditDialog& dialog = Open();
        switch (closing)
        {
        case Closing::FocusToOwner: m_system.SetFocus(m_top); break;
        case Closing::WindowLosesFocus:
            // The focus first moves from the edit box to the dialog's own window, so that the
            // window, not the box, is what loses it to the owner next.
            m_system.SetFocus(dialog.GetNativeHandle());
            Pump();
            EXPECT_TRUE(IsOpen()) << "the focus is still inside";
            m_system.SetFocus(m_top);
            EXPECT_TRUE(IsOpen()) << "closed from the queue, after the message";
            break;
        case Closing::Escape: Press(W::VK_ESCAPE); break;
        }
        Pump();
        ExpectClosedWithOneCapture();
        m_dialog.reset();
    }
}

TEST_F(ParamFineEditDialog, ReconnectingTheBindingMovesTheBoxToTheNewParameter)
{
    CCountedParam other;
    other.param.SetValue(0.75);
    Open();
    // The dialog stays open while its binding moves from a parameter at 0.5 to one at 0.75, and
    // the box has to show the new text at once.
    m_binding.Connect(other.param);
    char* expected = other.param.GetValueAsString();
    EXPECT_EQ(BoxText(), expected);
    delete[] expected;
    Type(u"0.125");
    Press(W::VK_RETURN);
    EXPECT_EQ(other.param.GetValue(), 0.125);
    EXPECT_EQ(m_model.param.GetValue(), 0.5);
    EXPECT_FALSE(IsOpen());
    // The binding ended its capture on the parameter it held when it moved.
    EXPECT_EQ(m_model.begins.Count(), m_model.ends.Count());
    EXPECT_FALSE(other.param.IsCaptured());
    // The other parameter is local and dies before the fixture's binding, so the binding lets go
    // of it here.
    m_binding.Disconnect();
}

TEST_F(ParamFineEditDialog, DisconnectingTheBindingLetsTheBoxGoOfTheParameter)
{
    Open();
    m_binding.Disconnect();
    EXPECT_EQ(m_dialog->GetEditBox().GetTextControl().GetParam(), nullptr);
    // With no parameter behind the box the text has nowhere to go, yet Return must still close the
    // window.
    Type(u"0.75");
    Press(W::VK_RETURN);
    EXPECT_EQ(m_model.param.GetValue(), 0.5);
    EXPECT_EQ(m_model.writes.Count(), 0);
    ExpectClosedWithOneCapture();
}

TEST_F(ParamFineEditDialog, WithoutContentWidgetTheCaptureStillPairsWithTheWindow)
{
    auto dialog = std::make_unique<CDialogWithoutContent>(m_binding);
    dialog->Show(false);
    // Creation fails, but the capture was begun along the way, so it has to be ended by the time
    // the dialog is gone.
    EXPECT_FALSE(dialog->Create(m_top));
    dialog.reset();
    Pump();
    EXPECT_EQ(m_model.begins.Count(), 1);
    EXPECT_EQ(m_model.ends.Count(), 1);
    EXPECT_FALSE(m_binding.IsCaptured());
}

TEST_F(ParamFineEditDialog, BindingWithoutParameterLeavesTheBoxEmpty)
{
    CParamControl unbound;
    CGUISysParamFineEditDialog::Open(m_dialog, unbound, m_top, C2DPoint(150, 150));
    Pump();
    EXPECT_EQ(BoxText(), "");
    Type(u"3");
    Press(W::VK_RETURN);
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(m_model.writes.Count(), 0);
    // The dialog uses the local binding, so it is destroyed before that binding leaves scope.
    m_dialog.reset();
}

TEST_F(ParamFineEditDialog, AQueuedCloseOfADeletedDialogDoesNothing)
{
    CGUISysParamFineEditDialog& dialog = Open();
    m_system.SetFocus(dialog.GetNativeHandle());
    Pump();
    m_system.SetFocus(m_top);
    // The focus change has queued a close that is still waiting when the dialog is deleted.
    // Pumping then delivers it with no dialog left, and the single end shows that the capture was
    // not ended twice.
    m_dialog.reset();
    Pump();
    EXPECT_EQ(m_model.begins.Count(), 1);
    EXPECT_EQ(m_model.ends.Count(), 1);
}

} // namespace
} // namespace OrvexTest
