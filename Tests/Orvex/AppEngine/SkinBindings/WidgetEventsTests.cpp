/*
 * Feeds hand-built key, mouse and wheel messages to widgets and checks what arrives in the skin
 * model as parameter values, strings and events. The usual path is to reference ids, expose the
 * widget, call its keyboard or mouse target, then read values by id and take the notification
 * counts. References must come before the exposure, because an object is made only for an id that
 * is already referenced. A count's Take returns the notifications since the previous Take, so each
 * step starts from zero. The model's objects listen to the widget, so the fixtures clear the model
 * while the widget is still alive and hosted.
 */
#include "EventModelFixture.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetKeyEventsWrapper.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseOverState.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetMousePositionWrapper.h"
#include "Orvex/AppEngine/SkinBindings/WidgetEventExposure.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32MouseWheelEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/LightWidgetDoubles.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CWidgetKeyEventsWrapper;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using SkinBindingsTest::CModelFixture;
using SkinBindingsTest::CNotificationCount;

// A key message as the widget's keyboard target receives it: key messages
// carry a virtual key, character messages the character; the repeat count
// is the low word of lParam.
struct CKeyStroke
{
    // The window handle is empty because the stroke is handed straight to the widget's keyboard
    // target and is not routed through a window.
    CKeyStroke(W::MessageId message, W::WParam key, std::uint16_t repeat = 1)
        : native(W::WindowHandle(), message, key, static_cast<W::LParam>(repeat)), event(native)
    {
    }
    // Must stay declared before the event: members are initialised in declaration order, and the
    // event is built from this one.
    Orvex::GUI::CWin32NativeEvent native;
    Orvex::GUI::CWin32KeyEvent event;
};

struct CMouseMessage
{
    // The flags are the buttons held during the message, and the point is packed into lParam.
    // Tests that don't care where the pointer is take the default (1, 1).
    CMouseMessage(W::MessageId message, W::WParam flags, int x = 1, int y = 1)
        : native(W::WindowHandle(), message, flags, OrvexTest::PointParameter(x, y)), event(native)
    {
    }
    Orvex::GUI::CWin32NativeEvent native;
    Orvex::GUI::CWin32MouseEvent event;
};

// ---- The keys filter ----

TEST(KeysFilterTest, PassesTheKeysItNamesByName)
{
    struct Row
    {
        const char* handledKeys;
        W::MessageId message;
        W::WParam key;
        bool passes;
    };
    const Row rows[] = {
        {"Enter;Esc", W::WM_KEYDOWN, W::VK_RETURN, true},
        {"Enter;Esc", W::WM_KEYDOWN, W::VK_ESCAPE, true},
        {"Enter;Esc", W::WM_CHAR, 'a', false},
        {"Enter;a", W::WM_CHAR, 'a', true},
        {"F1", W::WM_KEYDOWN, W::VK_F1, true},
        // A part of a name is no name.
        {"Ent", W::WM_KEYDOWN, W::VK_RETURN, false},
        // No "handled_keys": no key at all.
        {nullptr, W::WM_KEYDOWN, W::VK_RETURN, false},
        {"", W::WM_CHAR, 'a', false},
        // Letters have no key code of their own: their key message is of
        // unknown kind, whose empty name passes no list.
        {"unknown;;A", W::WM_KEYDOWN, 'A', false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.handledKeys != nullptr ? row.handledKeys : "<none>") + " / " +
                     std::to_string(row.key));
        CWidgetKeyEventsWrapper::CKeysFilter filter(row.handledKeys);
        const CKeyStroke stroke(row.message, row.key);
        EXPECT_EQ(filter.Accepts(stroke.event), row.passes);
    }
}

TEST(KeysFilterTest, NamesKeysAsTheListsDo)
{
    // The list is empty, so this filter accepts no key. It still names them all the same, because
    // naming does not depend on the list.
    CWidgetKeyEventsWrapper::CKeysFilter filter("");
    struct Row
    {
        W::MessageId message;
        W::WParam key;
        const char* name;
    };
    // Character 0xE9 comes back as the two UTF-8 bytes C3 A9, so names are UTF-8 and not single
    // bytes. The key message for 'A' gives an empty name, not a null one.
    const Row rows[] = {
        {W::WM_KEYDOWN, W::VK_RETURN, "Enter"}, {W::WM_KEYDOWN, W::VK_F1, "F1"}, {W::WM_CHAR, 'q', "q"},
        {W::WM_CHAR, 0xE9, "\xC3\xA9"},         {W::WM_KEYDOWN, 'A', ""},
    };
    for (const Row& row : rows)
    {
        const CKeyStroke stroke(row.message, row.key);
        EXPECT_STREQ(filter.GetKeyName(stroke.event), row.name) << row.key;
    }
}

// ---- Widget events as model objects ----

// A light widget whose input objects are exposed under "w" in a real skin
// model.
class WidgetEventsTest : public ::testing::Test
{
protected:
    // The recording manager lets a test decide who holds the mouse capture by setting its capture
    // field.
    WidgetEventsTest() { m_widget.SetHost(nullptr, &m_manager); }
    // Members are destroyed in reverse order, which would end the widget before the model whose
    // objects listen to it. Clearing the model here cuts those connections while the widget still
    // exists.
    ~WidgetEventsTest() override
    {
        m_fixture.model.Clear();
        m_widget.SetHost(nullptr, nullptr);
    }

    // Exposes the key-press objects, or the key-release objects when keyUp is true. A failed
    // ASSERT leaves only this helper, not the calling test, so the test's own checks still run
    // afterwards.
    void ExposeKeys(const char* handledKeys, bool keyUp = false)
    {
        ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetKeyEvents(m_fixture.model, m_fixture.Exposure(), "w", m_widget,
                                                            handledKeys, keyUp));
    }
    void ExposeMouse(double pixelScale = 1.0)
    {
        ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetMouseEvents(m_fixture.model, m_fixture.Exposure(), "w", m_widget,
                                                              pixelScale));
    }
    // Finds the change event of a value by id. Numbers and strings have separate interfaces, so
    // the parameter is tried first and the string second; an id that is neither gives null.
    Orvex::Core::IEventProvider* ValueChanged(const std::string& id)
    {
        auto* param = m_fixture.Find<Orvex::DataModel::IConstCaptureParam>(id);
        if (param != nullptr)
            return &param->GetValueChangedEvent();
        auto* text = m_fixture.Find<Orvex::DataModel::IConstCaptureString>(id);
        return text != nullptr ? &text->GetValueChangedEvent() : nullptr;
    }
    // Character messages go through OnKeyDown just as key messages do; the message id inside the
    // stroke tells them apart.
    void KeyDown(W::MessageId message, W::WParam key, std::uint16_t repeat = 1)
    {
        const CKeyStroke stroke(message, key, repeat);
        m_widget.GetKeyboardTarget().OnKeyDown(stroke.event);
    }

    CModelFixture m_fixture;
    OrvexTest::CRecordingInputManager m_manager;
    OrvexTest::CFillWidget m_widget{C2DSize(200, 100)};
};

TEST_F(WidgetEventsTest, NothingIsMadeUnlessReferenced)
{
    // No id was referenced beforehand, so both exposures succeed without adding anything to the
    // model.
    ExposeKeys("all");
    ExposeMouse();
    for (const char* id : {"w.key_pressed", "w.key_pressed.key", "w.key_pressed.characters", "w.mouse_down",
                           "w.mouse_position.x", "w.mouse_wheel_up", "w.mouse_double_clicked"})
        EXPECT_FALSE(m_fixture.Has(id)) << id;
}

TEST_F(WidgetEventsTest, BeforeAnyKeyTheKeyIsUnknownAndNoCharacters)
{
    m_fixture.Reference({"w.key_pressed.key", "w.key_pressed.characters"});
    ExposeKeys("all");
    // The value before the first stroke is also the parameter's maximum, so "no key yet" lies
    // inside the declared range and differs from the values the later strokes give.
    EXPECT_EQ(m_fixture.Value("w.key_pressed.key"), 38.0);
    EXPECT_EQ(m_fixture.Text("w.key_pressed.characters"), "");
    auto* key = m_fixture.Find<Orvex::DataModel::IConstCaptureParam>("w.key_pressed.key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetInfo().GetMax(), 38.0);
}

TEST_F(WidgetEventsTest, ARepeatedStrokeFiresOncePerRepetitionAndChangesTheKeyOnce)
{
    // Only the key and the characters are referenced, yet the stroke event they belong to can be
    // found below as well.
    m_fixture.Reference({"w.key_pressed.key", "w.key_pressed.characters"});
    ExposeKeys("all");
    CNotificationCount strokes(m_fixture.FindEvent("w.key_pressed"));
    CNotificationCount keyChanged(ValueChanged("w.key_pressed.key"));
    CNotificationCount charactersChanged(ValueChanged("w.key_pressed.characters"));

    // A repeat count of 3 gives three stroke notifications, but the key goes from 38 to 1 just
    // once. The characters were empty and stay empty, so they report nothing.
    KeyDown(W::WM_KEYDOWN, W::VK_RETURN, 3);
    EXPECT_EQ(strokes.Take(), 3);
    EXPECT_EQ(keyChanged.Take(), 1);
    EXPECT_EQ(charactersChanged.Take(), 0);
    EXPECT_EQ(m_fixture.Value("w.key_pressed.key"), 1.0);
    EXPECT_EQ(m_fixture.Text("w.key_pressed.characters"), "");

    // The same character twice: one change of the characters.
    KeyDown(W::WM_CHAR, 'a');
    // Over both strokes the key changes once, from 1 to 0, the value a character gives it. The
    // characters go from empty to "a" once, while the stroke event fires for each.
    KeyDown(W::WM_CHAR, 'a');
    EXPECT_EQ(strokes.Take(), 2);
    EXPECT_EQ(keyChanged.Take(), 1);
    EXPECT_EQ(charactersChanged.Take(), 1);
    EXPECT_EQ(m_fixture.Value("w.key_pressed.key"), 0.0);
    EXPECT_EQ(m_fixture.Text("w.key_pressed.characters"), "a");

    // A special key after a character empties the characters.
    KeyDown(W::WM_KEYDOWN, W::VK_F1);
    EXPECT_EQ(strokes.Take(), 1);
    EXPECT_EQ(charactersChanged.Take(), 1);
    EXPECT_EQ(m_fixture.Text("w.key_pressed.characters"), "");
    EXPECT_EQ(m_fixture.Value("w.key_pressed.key"), 18.0);

    // A count of 0 stores the key but reports no stroke.
    KeyDown(W::WM_KEYDOWN, W::VK_ESCAPE, 0);
    EXPECT_EQ(strokes.Take(), 0);
    EXPECT_EQ(m_fixture.Value("w.key_pressed.key"), 4.0);
}

TEST_F(WidgetEventsTest, TheHandledKeysChooseWhatReachesTheModel)
{
    m_fixture.Reference({"w.key_pressed", "w.key_released"});
    ExposeKeys("Enter;Esc");
    // A second exposure under the same "w" does not clash with the first, because the release
    // objects have ids of their own.
    ASSERT_TRUE(
        Orvex::AppEngine::ExposeWidgetKeyEvents(m_fixture.model, m_fixture.Exposure(), "w", m_widget, nullptr, true));
    CNotificationCount pressed(m_fixture.FindEvent("w.key_pressed"));
    CNotificationCount released(m_fixture.FindEvent("w.key_released"));

    // Of the three strokes, Enter and Esc are in the list and 'a' is not, hence two notifications.
    KeyDown(W::WM_KEYDOWN, W::VK_RETURN);
    KeyDown(W::WM_KEYDOWN, W::VK_ESCAPE);
    KeyDown(W::WM_CHAR, 'a');
    EXPECT_EQ(pressed.Take(), 2);

    // Without "handled_keys" the key-up object hears nothing.
    const CKeyStroke up(W::WM_KEYUP, W::VK_RETURN);
    m_widget.GetKeyboardTarget().OnKeyUp(up.event);
    EXPECT_EQ(released.Take(), 0);
}

TEST_F(WidgetEventsTest, ButtonsAddUpAndLeavingWithoutCaptureLetsGo)
{
    m_fixture.Reference({"w.mouse_down"});
    ExposeMouse();
    Orvex::GUI::IMouseTarget& target = m_widget.GetMouseTarget();
    CNotificationCount changed(ValueChanged("w.mouse_down"));

    // The value is a sum over the held buttons: the left one counts 1 and the right one 2.
    // Pressing left and then right gives 1 and then 3, with one change each.
    target.OnMouseEnter(CMouseMessage(W::WM_MOUSEMOVE, 0).event);
    target.OnLeftButtonDown(CMouseMessage(W::WM_LBUTTONDOWN, W::MK_LBUTTON).event);
    EXPECT_EQ(m_fixture.Value("w.mouse_down"), 1.0);
    target.OnRightButtonDown(CMouseMessage(W::WM_RBUTTONDOWN, W::MK_LBUTTON | W::MK_RBUTTON).event);
    EXPECT_EQ(m_fixture.Value("w.mouse_down"), 3.0);
    EXPECT_EQ(changed.Take(), 2);

    // Captured: the buttons stay held.
    m_manager.capture = &m_widget;
    // One message serves for both entering and leaving, since the target's methods are called
    // directly and the message carries no held buttons.
    const CMouseMessage leave(W::WM_MOUSEMOVE, 0);
    target.OnMouseLeave(leave.event);
    EXPECT_EQ(m_fixture.Value("w.mouse_down"), 3.0);
    EXPECT_EQ(changed.Take(), 0);

    // Without capture, leaving resets the value from 3 to 0 in a single change, although no
    // button-up message was sent.
    m_manager.capture = nullptr;
    target.OnMouseEnter(leave.event);
    EXPECT_EQ(changed.Take(), 0) << "entering lets go of nothing";
    target.OnMouseLeave(leave.event);
    EXPECT_EQ(m_fixture.Value("w.mouse_down"), 0.0);
    EXPECT_EQ(changed.Take(), 1);
}

TEST_F(WidgetEventsTest, PositionsAreDividedByThePixelScaleScreenPositionsAreNot)
{
    m_fixture.Reference(
        {"w.mouse_position.x", "w.mouse_position.y", "w.mouse_screen_position.x", "w.mouse_screen_position.y"});
    m_widget.SetPosition(C2DPoint(5, 7));
    ExposeMouse(2.0);
    CNotificationCount xChanged(ValueChanged("w.mouse_position.x"));
    CNotificationCount yChanged(ValueChanged("w.mouse_position.y"));

    // With a scale of 2, the point (100, 40) becomes (50, 20) in widget coordinates.
    m_widget.GetMouseTarget().OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, 100, 40).event);
    EXPECT_EQ(m_fixture.Value("w.mouse_position.x"), 50.0);
    EXPECT_EQ(m_fixture.Value("w.mouse_position.y"), 20.0);
    // The screen position adds the undivided pixels to the widget's origin. No native window is
    // involved here, so the origin in the parent is the whole offset.
    const C2DPoint origin = m_widget.GetOriginInParent();
    EXPECT_EQ(m_fixture.Value("w.mouse_screen_position.x"), origin.x + 100.0);
    EXPECT_EQ(m_fixture.Value("w.mouse_screen_position.y"), origin.y + 40.0);
    EXPECT_EQ(xChanged.Take(), 1);
    EXPECT_EQ(yChanged.Take(), 1);

    // Only the coordinate that moved reports; an odd pixel keeps its half.
    m_widget.GetMouseTarget().OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, 101, 40).event);
    // 101 / 2 is 50.5, so the division is not rounded. y is still 20 and therefore stays silent.
    EXPECT_EQ(m_fixture.Value("w.mouse_position.x"), 50.5);
    EXPECT_EQ(xChanged.Take(), 1);
    EXPECT_EQ(yChanged.Take(), 0);
}

TEST(WidgetPixelScaleTest, AScaleThatIsNotAboveZeroCountsAsOne)
{
    // NaN is in the list because it compares false with zero in both directions: a test for "zero
    // or less" would let it through, while one for "not above zero" catches it.
    for (const double scale : {-1.0, 0.0, std::nan("")})
    {
        SCOPED_TRACE(scale);
        OrvexTest::CFillWidget widget(C2DSize(200, 100));
        // Used directly over the widget, without a model. Being declared after the widget, the
        // wrapper is destroyed first.
        Orvex::AppEngine::CWidgetMousePositionWrapper position(widget, scale);
        widget.GetMouseTarget().OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, 100, 40).event);
        EXPECT_EQ(position.GetX(), 100.0);
        EXPECT_EQ(position.GetY(), 40.0);
    }
}

// ---- The widget element's step ----

class WidgetPropertiesTest : public ::testing::Test
{
protected:
    WidgetPropertiesTest() { m_widget.SetHost(nullptr, &m_manager); }
    // The objects are cleared before the widget loses its host, so nothing in the model is still
    // listening when the input manager is taken away.
    ~WidgetPropertiesTest() override
    {
        m_elements.models.model.Clear();
        m_widget.SetHost(nullptr, nullptr);
    }

    OrvexTest::CRecordingInputManager m_manager;
    OrvexTest::CFillWidget m_widget{C2DSize(200, 100)};
    SkinBindingsTest::CElementModelFixture m_elements;
    // A shorthand for the model inside m_elements. It has to be declared after it, because the
    // reference is bound to a member of that object.
    CModelFixture& m_models = m_elements.models;
};

TEST_F(WidgetPropertiesTest, PointerPresenceAndPositionsFollowTheWidget)
{
    m_models.Reference({"x.mouse_over", "x.mouse_position.x", "x.mouse_position.y", "x.mouse_screen_position.x",
                        "x.mouse_screen_position.y"});
    ASSERT_TRUE(m_elements.ExposeWidget(m_widget, 2.0));
    CNotificationCount over(
        &m_models.Find<Orvex::DataModel::IConstCaptureParam>("x.mouse_over")->GetValueChangedEvent());
    EXPECT_EQ(m_models.Value("x.mouse_over"), 0.0);

    Orvex::GUI::IMouseTarget& target = m_widget.GetMouseTarget();
    target.OnMouseEnter(CMouseMessage(W::WM_MOUSEMOVE, 0, 100, 40).event);
    // Entering sets only the presence; the move to the same point is what the position checks
    // below rest on.
    target.OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, 100, 40).event);
    EXPECT_EQ(m_models.Value("x.mouse_over"), 1.0);
    EXPECT_EQ(over.Take(), 1) << "entering is a change";
    EXPECT_EQ(m_models.Value("x.mouse_position.x"), 50.0);
    EXPECT_EQ(m_models.Value("x.mouse_position.y"), 20.0);
    // The widget was not moved, so the screen x is the raw 100 and the widget x is 100 / 2 = 50.
    // The difference of 50 would vanish if the screen position were divided too.
    EXPECT_EQ(m_models.Value("x.mouse_screen_position.x") - m_models.Value("x.mouse_position.x"), 50.0)
        << "the screen position is not divided";

    target.OnMouseLeave(CMouseMessage(W::WM_MOUSEMOVE, 0).event);
    EXPECT_EQ(m_models.Value("x.mouse_over"), 0.0);
    EXPECT_EQ(over.Take(), 1);
}

TEST_F(WidgetPropertiesTest, FocusAndOpacityAreTheWidgetsOwn)
{
    m_models.Reference({"x.focus", "x.opacity"});
    m_elements.attributes.SetAttribute("opacity.name", "Fade");
    // Set before the exposure, because the opacity the widget has at that moment becomes the
    // parameter's default. 0.5 and 0.25 are exact in binary, so float and double compare equal.
    m_widget.SetOpacity(0.5f);
    ASSERT_TRUE(m_elements.ExposeWidget(m_widget));
    auto* opacity = m_models.Find<Orvex::DataModel::ICaptureParam>("x.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->GetInfo().GetDefault(), 0.5);
    EXPECT_STREQ(opacity->GetInfo().GetName(), "Fade");
    CNotificationCount opacityChanged(&opacity->GetValueChangedEvent());

    // Writing the parameter writes the widget, and the change is reported once.
    opacity->SetValue(0.25);
    EXPECT_EQ(m_widget.GetOpacity(), 0.25f);
    EXPECT_EQ(opacityChanged.Take(), 1);
    // The widget keeps its opacity within 0..1.
    opacity->SetValue(4);
    // The 4 is read back as 1, which shows that the parameter reports what the widget kept and not
    // what was written.
    EXPECT_EQ(opacity->GetValue(), 1.0);

    EXPECT_EQ(m_models.Value("x.focus"), 0.0);
    // Focus works in both directions: writing 1 gives the widget the focus, and reading the
    // parameter then shows it.
    m_models.Find<Orvex::DataModel::ICaptureParam>("x.focus")->SetValue(1);
    EXPECT_TRUE(m_widget.HasFocus());
    EXPECT_EQ(m_models.Value("x.focus"), 1.0);
}

TEST_F(WidgetPropertiesTest, TheStepMakesTheEventObjectsWithTheElementsHandledKeys)
{
    m_models.Reference({"x.key_pressed", "x.key_pressed.key", "x.key_released", "x.mouse_down", "x.mouse_wheel_down",
                        "x.mouse_double_clicked"});
    m_elements.attributes.SetAttribute("handled_keys", "Enter");
    ASSERT_TRUE(m_elements.ExposeWidget(m_widget));
    // Only the ids that are events are looked up here; the key and the buttons are parameters and
    // are checked by value further down.
    for (const char* id : {"x.key_pressed", "x.key_released", "x.mouse_wheel_down", "x.mouse_double_clicked"})
        EXPECT_NE(m_models.FindEvent(id), nullptr) << id;
    // Each wheel direction is made on its own: referencing the downward one does not bring the
    // upward one along.
    EXPECT_FALSE(m_models.Has("x.mouse_wheel_up"));
    EXPECT_FALSE(m_models.Has("x.focus"));
    CNotificationCount pressed(m_models.FindEvent("x.key_pressed"));
    // Escape is filtered out by the element's "Enter", so one stroke is counted and the key keeps
    // the 1 that Enter gave it.
    for (W::WParam key : {W::WParam(W::VK_RETURN), W::WParam(W::VK_ESCAPE)})
    {
        const CKeyStroke stroke(W::WM_KEYDOWN, key);
        m_widget.GetKeyboardTarget().OnKeyDown(stroke.event);
    }
    EXPECT_EQ(pressed.Take(), 1);
    EXPECT_EQ(m_models.Value("x.key_pressed.key"), 1.0);
    m_widget.GetMouseTarget().OnLeftButtonDown(CMouseMessage(W::WM_LBUTTONDOWN, W::MK_LBUTTON).event);
    EXPECT_EQ(m_models.Value("x.mouse_down"), 1.0);
}

TEST_F(WidgetPropertiesTest, TheElementDescribesThePointerAndKeyObjects)
{
    m_models.Reference(
        {"x.mouse_position.x", "x.mouse_screen_position.y", "x.mouse_down", "x.key_pressed", "x.key_pressed.key"});
    // An attribute is the object's id without the element's own prefix, followed by the property:
    // "mouse_down.name" describes "x.mouse_down".
    m_elements.attributes.SetAttribute("mouse_position.x.name", "Pan");
    m_elements.attributes.SetAttribute("mouse_screen_position.y.name", "Screen Y");
    m_elements.attributes.SetAttribute("mouse_down.name", "Buttons");
    m_elements.attributes.SetAttribute("key_pressed.key.name", "Last Key");
    ASSERT_TRUE(m_elements.ExposeWidget(m_widget));
    const struct
    {
        const char* id;
        const char* name;
    } rows[] = {
        {"x.mouse_position.x", "Pan"},
        {"x.mouse_screen_position.y", "Screen Y"},
        {"x.mouse_down", "Buttons"},
        {"x.key_pressed.key", "Last Key"},
    };
    for (const auto& row : rows)
    {
        auto* param = m_models.Find<Orvex::DataModel::IConstCaptureParam>(row.id);
        ASSERT_NE(param, nullptr) << row.id;
        EXPECT_STREQ(param->GetInfo().GetName(), row.name) << row.id;
    }
}

TEST_F(WidgetPropertiesTest, AFailedGroupEndsTheStep)
{
    // "x.mouse_down" is taken: the positions before it are made, the wheel,
    // keys and opacity after it are not.
    ASSERT_TRUE(m_models.model.AddObject("x.mouse_down", new Orvex::DataModel::Objects::CCaptureParam(), nullptr, 1));
    // The taken id is referenced as well, so that the step tries to make it and fails on the
    // duplicate. An unreferenced id would simply be passed over.
    m_models.Reference(
        {"x.mouse_over", "x.mouse_position.x", "x.mouse_down", "x.mouse_wheel_up", "x.key_pressed", "x.opacity"});
    // The failure is reported, but what was already made is not taken back: the presence and the x
    // position stay in the model.
    EXPECT_FALSE(m_elements.ExposeWidget(m_widget));
    EXPECT_TRUE(m_models.Has("x.mouse_over"));
    EXPECT_TRUE(m_models.Has("x.mouse_position.x"));
    for (const char* id : {"x.mouse_wheel_up", "x.key_pressed", "x.opacity"})
        EXPECT_FALSE(m_models.Has(id)) << id;
}

TEST_F(WidgetPropertiesTest, AWidgetWithoutIdMakesNothing)
{
    m_models.Reference({"*"});
    m_elements.attributes.SetAttribute("id", "");
    // A missing id is not an error: the step succeeds and has nothing to do.
    EXPECT_TRUE(m_elements.ExposeWidget(m_widget));
    // These are the ids that joining an empty element id with the property names would give.
    EXPECT_FALSE(m_models.Has(".mouse_over"));
    EXPECT_FALSE(m_models.Has(".focus"));
}

// A light widget (200 x 100 at (5, 7)) in a root that a native host window
// shows, as a skin's widgets are.
class CHostedLightWidget
{
public:
    // Builds from the outside in: the window, then the child inside the root, then the adapter
    // that puts the root into the window. The checks are EXPECT because a fatal assertion cannot
    // be used in a constructor.
    CHostedLightWidget()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.RegisterWindowClass(W::WindowClass{kHostClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kHostClass;
        info.style = W::WS_VISIBLE;
        // Placed away from the screen's corner, so that a position which leaves out the window's
        // own place cannot pass by chance.
        info.x = 300;
        info.y = 200;
        info.width = 400;
        info.height = 300;
        top = system.CreateWindow(info);
        EXPECT_NE(Orvex::GUI::GetWidgetAdapter(top), nullptr);
        child.SetPosition(C2DPoint(5, 7));
        root.AddChild(&child, false, nullptr);
        adapter = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(&root, false);
        if (Orvex::GUI::IWidget* host = Orvex::GUI::GetWidgetAdapter(top))
        {
            EXPECT_TRUE(adapter->Create(*host));
        }
    }
    ~CHostedLightWidget()
    {
        // The adapter goes first because it shows the root inside the window. The child is then
        // taken out of the root, as both are members that are destroyed on their own, and the
        // window is destroyed after that.
        adapter.reset();
        root.RemoveAllChildren();
        W::WindowSystem& system = W::WindowSystem::Instance();
        system.DestroyWindow(top);
        W::Message message;
        // The window system is shared by the whole process, so messages still queued are worked
        // off here and don't reach a later test.
        while (system.Peek(message, W::PeekMode::Remove))
            system.Dispatch(message);
        system.UnregisterWindowClass(kHostClass);
    }
    // Not copyable: the adapter and the root hold pointers to members of this very object.
    CHostedLightWidget(const CHostedLightWidget&) = delete;
    CHostedLightWidget& operator=(const CHostedLightWidget&) = delete;

    // The coordinates are points of the child, not of the window: the child's mouse target is
    // called directly, past the root and the adapter.
    void MoveTo(int x, int y) { child.GetMouseTarget().OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, x, y).event); }

    static constexpr const char* kHostClass = "HalvaneSkinBindingsHostWindow";
    W::WindowHandle top;
    OrvexTest::CFillWidget root{C2DSize(400, 300)};
    OrvexTest::CFillWidget child{C2DSize(200, 100)};
    std::unique_ptr<Orvex::GUI::CLightWidgetAdapter> adapter;
};

TEST(WidgetScreenPositionTest, ALightWidgetInANativeHostCountsFromTheHostsScreenOrigin)
{
    CHostedLightWidget hosted;
    CModelFixture fixture;
    fixture.Reference({"w.mouse_screen_position.x", "w.mouse_screen_position.y"});
    ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetMouseEvents(fixture.model, fixture.Exposure(), "w", hosted.child, 2.0));
    hosted.MoveTo(100, 40);
    // The expected point is the client area's screen origin, plus the child's place (5, 7), plus
    // the pointer (100, 40). The scale of 2 must not show in it.
    const C2DPoint client = Orvex::GUI::ClientToScreenPoint(hosted.top, C2DPoint(0, 0));
    EXPECT_EQ(fixture.Value("w.mouse_screen_position.x"), client.x + 5 + 100);
    EXPECT_EQ(fixture.Value("w.mouse_screen_position.y"), client.y + 7 + 40);
}

// Whatever moves the widget on the screen, the next pointer move, even to
// the same widget point, counts from where it is now and tells the links.
TEST(WidgetScreenPositionTest, AChangeOfPlaceIsSeenAtTheNextMoveToTheSameWidgetPoint)
{
    struct Row
    {
        const char* change;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*apply)(CHostedLightWidget& hosted);
    };
    const Row rows[] = {
        {"the host moved by the program",
         [](CHostedLightWidget& hosted) { Orvex::GUI::MoveTopLevelTo(hosted.top, C2DPoint(350, 260)); }},
        {"the host given a border",
         [](CHostedLightWidget& hosted) {
             // The border is added to the style bits the window already has, so it stays visible.
             W::WindowSystem& system = W::WindowSystem::Instance();
             EXPECT_TRUE(system.SetStyle(hosted.top, system.GetStyle(hosted.top) | W::WS_BORDER));
         }},
        {"the widget moved in its host", [](CHostedLightWidget& hosted) { hosted.child.SetPosition(C2DPoint(25, 17)); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.change);
        // Each row gets a new host and model, so one change of place does not carry over into the
        // next.
        CHostedLightWidget hosted;
        CModelFixture fixture;
        fixture.Reference({"w.mouse_screen_position.x", "w.mouse_screen_position.y"});
        ASSERT_TRUE(
            Orvex::AppEngine::ExposeWidgetMouseEvents(fixture.model, fixture.Exposure(), "w", hosted.child, 2.0));
        CNotificationCount xChanged(
            &fixture.Find<Orvex::DataModel::IConstCaptureParam>("w.mouse_screen_position.x")->GetValueChangedEvent());
        CNotificationCount yChanged(
            &fixture.Find<Orvex::DataModel::IConstCaptureParam>("w.mouse_screen_position.y")->GetValueChangedEvent());
        // Computed from the live window and widget at each call, so the same expression gives the
        // expected point before and after the change.
        const auto expected = [&] {
            C2DPoint point = Orvex::GUI::ClientToScreenPoint(hosted.top, C2DPoint(0, 0));
            point += hosted.child.GetOriginInParent();
            point += C2DPoint(100, 40);
            return point;
        };
        hosted.MoveTo(100, 40);
        const C2DPoint before = expected();
        ASSERT_EQ(fixture.Value("w.mouse_screen_position.x"), before.x);
        // Discards the notifications of the first move, so that the counts below belong to the
        // change of place alone.
        xChanged.Take();
        yChanged.Take();

        row.apply(hosted);
        // The same widget point as before: a position compared only in widget coordinates would
        // see no movement here and keep the old screen value.
        hosted.MoveTo(100, 40);
        const C2DPoint after = expected();
        // Guards the test itself: if y had not changed, the check for one y notification would
        // mean nothing. Moving the child from (5, 7) to (25, 17), for example, shifts y by 10.
        ASSERT_NE(after.y, before.y) << "the change must move the widget on the screen";
        EXPECT_EQ(fixture.Value("w.mouse_screen_position.x"), after.x);
        EXPECT_EQ(fixture.Value("w.mouse_screen_position.y"), after.y);
        // x is not required to move, so the expected count follows from whether it did.
        EXPECT_EQ(xChanged.Take(), after.x != before.x ? 1 : 0);
        EXPECT_EQ(yChanged.Take(), 1);
    }
}

// A native widget tells only its leaving; its moves tell the entering.
TEST(WidgetMouseOverTest, ANativeWidgetNotifiesEnteringAndLeaving)
{
    // Declaration order matters: the model goes first at the end, then the native child, then the
    // window it lives in.
    CHostedLightWidget hosted;
    Orvex::GUI::CWidget native;
    native.SetSize(C2DSize(50, 40));
    ASSERT_TRUE(native.CreateChild(*Orvex::GUI::GetWidgetAdapter(hosted.top), false, false, 0));
    CModelFixture fixture;
    fixture.Reference({"n.mouse_over"});
    ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetMouseOver(fixture.model, fixture.Exposure(), "n", native));
    CNotificationCount changed(
        &fixture.Find<Orvex::DataModel::IConstCaptureParam>("n.mouse_over")->GetValueChangedEvent());

    const W::WindowHandle window = native.GetNativeHandle();
    // Sent through HandleNativeEvent instead of the mouse target, because turning the first move
    // into an entering is part of what is tested.
    const auto send = [&](W::MessageId message, int x) {
        Orvex::GUI::CWin32NativeEvent event(window, message, 0, OrvexTest::PointParameter(x, 4));
        native.HandleNativeEvent(event);
    };
    send(W::WM_MOUSEMOVE, 3);
    EXPECT_EQ(fixture.Value("n.mouse_over"), 1.0);
    EXPECT_EQ(changed.Take(), 1);
    // The pointer is already inside, so a second move at another point changes nothing and reports
    // nothing.
    send(W::WM_MOUSEMOVE, 5);
    EXPECT_EQ(changed.Take(), 0);
    send(W::WM_MOUSELEAVE, 0);
    EXPECT_EQ(fixture.Value("n.mouse_over"), 0.0);
    EXPECT_EQ(changed.Take(), 1);
}

// Reads a parameter each time it changes, as a link to it does.
class CLinkedReader final : public Orvex::Core::ICommand
{
public:
    // The parameter is kept by reference and has to outlive this reader, whose destructor still
    // disconnects from it.
    explicit CLinkedReader(const Orvex::DataModel::IConstCaptureParam& param) : m_param(param)
    {
        m_param.GetValueChangedEvent().Connect(*this);
    }
    ~CLinkedReader() override { m_param.GetValueChangedEvent().DisconnectAll(this); }
    CLinkedReader(const CLinkedReader&) = delete;
    CLinkedReader& operator=(const CLinkedReader&) = delete;
    void Execute() override { sum += m_param.GetValue(); }

    // Proof that the reader ran: it stays 0 if no change was ever reported.
    double sum = 0.0;

private:
    const Orvex::DataModel::IConstCaptureParam& m_param;
};

// The pointer of a hosted widget feeding its four position objects, each
// read by a link, allocates nothing once they exist.
TEST(WidgetScreenPositionTest, PointerMovesThroughFourLinkedPositionsAllocateNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "no allocation hooks in this build";
    CHostedLightWidget hosted;
    CModelFixture fixture;
    const char* const ids[] = {"w.mouse_position.x", "w.mouse_position.y", "w.mouse_screen_position.x",
                               "w.mouse_screen_position.y"};
    for (const char* id : ids)
        fixture.Reference({id});
    ASSERT_TRUE(Orvex::AppEngine::ExposeWidgetMouseEvents(fixture.model, fixture.Exposure(), "w", hosted.child, 1.0));
    std::vector<std::unique_ptr<CLinkedReader>> links;
    for (const char* id : ids)
        links.push_back(std::make_unique<CLinkedReader>(*fixture.Find<Orvex::DataModel::IConstCaptureParam>(id)));
    // The moves are built before counting; the first settles the widget's
    // hover state.
    std::vector<std::unique_ptr<CMouseMessage>> moves;
    // x runs from 10 to 49 and y cycles through 20 to 26, so both coordinates differ from one move
    // to the next and all four positions have a change to report each time.
    for (int i = 0; i < 40; ++i)
        moves.push_back(std::make_unique<CMouseMessage>(W::WM_MOUSEMOVE, 0, 10 + i, 20 + i % 7));
    hosted.MoveTo(1, 1);
    long allocations = 0;
    {
        OrvexTest::CScopedAllocationCounter count;
        for (const auto& move : moves)
            hosted.child.GetMouseTarget().OnMouseMove(move->event);
        // Read while the counter is still in scope and checked only after it, so that the
        // assertion's own allocations are not counted.
        allocations = count.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Without these sums, a run in which no link was notified would also count zero allocations
    // and pass.
    EXPECT_GT(links[0]->sum, 0.0);
    EXPECT_GT(links[3]->sum, 0.0);
    // The links disconnect from their parameters when they are destroyed, so they must go before
    // the model deletes those parameters.
    links.clear();
    fixture.model.Clear();
}

TEST_F(WidgetEventsTest, WheelNotchesAndDoubleClicksFireOncePerStep)
{
    m_fixture.Reference({"w.mouse_wheel_up", "w.mouse_wheel_down", "w.mouse_double_clicked"});
    ExposeMouse();
    CNotificationCount up(m_fixture.FindEvent("w.mouse_wheel_up"));
    CNotificationCount down(m_fixture.FindEvent("w.mouse_wheel_down"));
    CNotificationCount doubleClicked(m_fixture.FindEvent("w.mouse_double_clicked"));

    struct Row
    {
        int notches;
        int up;
        int down;
    };
    // The sign picks the direction and the size gives the number of events: -2 fires down twice, 3
    // fires up three times, and 0 fires neither.
    for (const Row& row : {Row{-2, 0, 2}, Row{3, 3, 0}, Row{0, 0, 0}})
    {
        // The delta is a signed 16-bit number in the high word of wParam. With a WHEEL_DELTA of
        // 120, two notches down are -240, or 0xFF10 as unsigned. Going through the unsigned type
        // keeps the sign from spreading into the higher bits before the shift.
        const auto delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(row.notches * W::WHEEL_DELTA));
        Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_MOUSEWHEEL, static_cast<W::WParam>(delta) << 16,
                                             0);
        m_widget.GetMouseTarget().OnMouseWheel(Orvex::GUI::CWin32MouseWheelEvent(native));
        EXPECT_EQ(up.Take(), row.up) << row.notches;
        EXPECT_EQ(down.Take(), row.down) << row.notches;
    }

    m_widget.GetMouseTarget().OnLeftDoubleClick(CMouseMessage(W::WM_LBUTTONDBLCLK, W::MK_LBUTTON).event);
    EXPECT_EQ(doubleClicked.Take(), 1);
}

TEST_F(WidgetEventsTest, ClearingTheModelCutsEveryObjectFromTheWidget)
{
    m_fixture.Reference({"w.key_pressed", "w.mouse_down", "w.mouse_double_clicked", "w.mouse_wheel_up",
                         "w.mouse_position.x", "w.mouse_screen_position.y"});
    ExposeKeys("Enter");
    ExposeMouse();
    // The widget and its host stay alive here, so the events sent below really are raised, and an
    // object that had failed to disconnect would be called after its destruction.
    m_fixture.model.Clear();
    // The widget's events reach nothing that was destroyed (ASan watches).
    KeyDown(W::WM_KEYDOWN, W::VK_RETURN);
    Orvex::GUI::IMouseTarget& target = m_widget.GetMouseTarget();
    target.OnLeftButtonDown(CMouseMessage(W::WM_LBUTTONDOWN, W::MK_LBUTTON).event);
    target.OnLeftDoubleClick(CMouseMessage(W::WM_LBUTTONDBLCLK, W::MK_LBUTTON).event);
    target.OnMouseMove(CMouseMessage(W::WM_MOUSEMOVE, 0, 3, 4).event);
    target.OnMouseLeave(CMouseMessage(W::WM_MOUSEMOVE, 0).event);
    EXPECT_FALSE(m_fixture.Has("w.key_pressed"));
}

} // namespace
