/*
 * Covers the attributes that set a widget's state: opacity, visibility, focus, mouse sensitivity,
 * buffering, blend mode, cursor and input objects. Most tests load a small skin body and read the
 * result from the widgets recorded by the host, reached through Widget for light ones and Adapter
 * for native ones. The first argument of Load lists the object ids the skin refers to, which
 * decides the model objects that come into being. Input is tested by handing native events to a
 * widget's mouse and keyboard targets, and 3D attributes are applied straight to C3DObjectDouble.
 */
#include "AttributeApplierSupport.h"

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IKeyboardTarget.h"
#include "Orvex/GUI/IMouseTarget.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/GUI/ICursor.h"
#include "Orvex/Graphics/GUI/OpenGL/I3DObject.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::GUI::LightWidgets::CGraphicsLightWidget;

// The light widget a one-WIDGET skin made.
struct CWidgetSkinFixture : CAppliedSkinFixture
{
    // The index follows the order in which widgets were made. A missing index or a widget of
    // another type throws, which fails the test at once instead of handing back a null.
    CGraphicsLightWidget& Widget(std::size_t index = 0)
    {
        return dynamic_cast<CGraphicsLightWidget&>(*host.skinUI->lightWidgets.at(index));
    }
    // The native host of a WIDGET with system_widget="true".
    Orvex::GUI::CWidget& Adapter(std::size_t index = 0)
    {
        return dynamic_cast<Orvex::GUI::CWidget&>(*host.skinUI->nativeWidgets.at(index));
    }
};

// Values are clamped to 0 to 1 after the percent sign is handled: "150%" is 1.5 and ends as 1.0,
// "-0.2" ends as 0.0. An empty value leaves the widget opaque.
TEST(SkinUIStateAttributes, Opacity)
{
    const struct
    {
        const char* value;
        float opacity;
    } cases[] = {{"50%", 0.5F}, {"150%", 1.0F}, {"-0.2", 0.0F}, {"0.3", 0.3F}, {"", 1.0F}};
    for (const auto& test : cases)
    {
        CWidgetSkinFixture fixture;
        ASSERT_TRUE(fixture.Load("", std::string("<WIDGET opacity=\"") + test.value + "\"/>"));
        EXPECT_FLOAT_EQ(fixture.Widget().GetOpacity(), test.opacity) << test.value;
    }
}

// A plain widget ignores the mouse. Having drag_source_ids makes it sensitive, even with an empty
// list, since the presence of the attribute counts; drop_target_ids does not. An explicit
// mouse_sensitive overrules both.
TEST(SkinUIStateAttributes, MouseSensitivityOfADecoration)
{
    const struct
    {
        const char* attributes;
        bool sensitive;
    } cases[] = {
        {"", false},
        {R"(mouse_sensitive="true")", true},
        {R"(drag_source_ids="a")", true},
        {R"(drag_source_ids="" )", true},
        {R"(drag_source_ids="a" mouse_sensitive="false")", false},
        {R"(drop_target_ids="a")", false},
    };
    for (const auto& test : cases)
    {
        CWidgetSkinFixture fixture;
        fixture.Load("", std::string("<WIDGET ") + test.attributes + "/>");
        EXPECT_EQ(fixture.Widget().IsMouseSensitive(), test.sensitive) << test.attributes;
    }
}

// Also shows the accepted spellings: "0" reads as false and "yes" as true. The second widget,
// which leaves out enabled, shows that the default is enabled.
TEST(SkinUIStateAttributes, VisibilityFocusAndEnabling)
{
    CWidgetSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("", R"(<WIDGET visible="false" auto_focus="true" accept_focus="0" enabled="false"/>
                                  <WIDGET visible="yes"/>)"));
    EXPECT_FALSE(fixture.Widget(0).IsShown());
    EXPECT_TRUE(fixture.Widget(0).GetAutoFocus());
    EXPECT_FALSE(fixture.Widget(0).GetAcceptFocus());
    EXPECT_FALSE(fixture.Widget(0).IsEnabled());
    EXPECT_TRUE(fixture.Widget(1).IsShown());
    EXPECT_TRUE(fixture.Widget(1).IsEnabled());
}

// Either buffered or anti_flicker turns buffering on, and buffered decides when they disagree.
// Blend names are matched with their case: "src" gives 1, while "SRC" is not recognised and leaves
// the default 2.
TEST(SkinUIStateAttributes, BufferingAndBlendModeOfALightWidget)
{
    const struct
    {
        const char* attributes;
        bool buffered;
        int blendMode;
    } cases[] = {
        {"", false, 2},
        {R"(anti_flicker="true")", true, 2},
        {R"(buffered="1")", true, 2},
        {R"(buffered="false" anti_flicker="true")", false, 2},
        {R"(blend_mode="xor")", false, 11},
        {R"(blend_mode="value")", false, 28},
        {R"(blend_mode="SRC")", false, 2},
        {R"(blend_mode="src")", false, 1},
    };
    for (const auto& test : cases)
    {
        CWidgetSkinFixture fixture;
        ASSERT_TRUE(fixture.Load("", std::string("<WIDGET ") + test.attributes + "/>"));
        EXPECT_EQ(fixture.Widget().IsBuffered(), test.buffered) << test.attributes;
        EXPECT_EQ(fixture.Widget().GetBlendMode(), test.blendMode) << test.attributes;
    }
}

// A native host starts with the DIB buffer. The offscreen_type picks another one, but "Card" with
// a capital is not recognised and keeps the default. Turning off buffered or anti_flicker gives no
// buffer, whatever type was chosen; anti_flicker="true" leaves the choice alone.
TEST(SkinUIStateAttributes, BufferModeOfANativeHost)
{
    const struct
    {
        const char* attributes;
        int mode;
    } cases[] = {
        {"", Orvex::GUI::CWidget::kDIBBuffer},
        {R"(offscreen_type="card")", Orvex::GUI::CWidget::kOffscreenBuffer},
        {R"(offscreen_type="none")", Orvex::GUI::CWidget::kNoBuffer},
        {R"(offscreen_type="Card")", Orvex::GUI::CWidget::kDIBBuffer},
        {R"(offscreen_type="card" buffered="false")", Orvex::GUI::CWidget::kNoBuffer},
        {R"(offscreen_type="card" anti_flicker="no")", Orvex::GUI::CWidget::kNoBuffer},
        {R"(offscreen_type="card" anti_flicker="true")", Orvex::GUI::CWidget::kOffscreenBuffer},
    };
    for (const auto& test : cases)
    {
        CWidgetSkinFixture fixture;
        ASSERT_TRUE(fixture.Load("", std::string(R"(<WIDGET system_widget="true" )") + test.attributes + "/>"));
        EXPECT_EQ(fixture.Adapter().GetBufferMode(), test.mode) << test.attributes;
    }
    // A host always takes the mouse, unless told otherwise.
    CWidgetSkinFixture fixture;
    // Unlike a light widget, a native one is sensitive without any attribute; "0" switches that
    // off.
    ASSERT_TRUE(
        fixture.Load("", R"(<WIDGET system_widget="true"/><WIDGET system_widget="true" mouse_sensitive="0"/>)"));
    EXPECT_TRUE(fixture.Adapter(0).IsMouseSensitive());
    EXPECT_FALSE(fixture.Adapter(1).IsMouseSensitive());
}

// Attributes written on the SKIN element itself reach the adapter at the root. Without
// mouse_sensitive this root stays insensitive, in contrast to the native host of a WIDGET.
TEST(SkinUIStateAttributes, TheSkinsNativeRootTakesTheWidgetAttributes)
{
    const struct
    {
        const char* skin;
        int mode;
        bool sensitive;
    } cases[] = {
        {R"(<SKIN offscreen_type="card"/>)", Orvex::GUI::CWidget::kOffscreenBuffer, false},
        {R"(<SKIN buffered="false" mouse_sensitive="true"/>)", Orvex::GUI::CWidget::kNoBuffer, true},
    };
    for (const auto& test : cases)
    {
        // The default fixture has a light root, so its adapter stands in for the skin's native
        // root.
        CSkinUIFixture fixture;
        ASSERT_TRUE(fixture.factory.LoadSkinText(test.skin)) << test.skin;
        Orvex::GUI::CLightWidgetAdapter& root = *fixture.host.adapter;
        EXPECT_EQ(root.GetBufferMode(), test.mode) << test.skin;
        // Its own flag: the adapter also answers for its light children.
        EXPECT_EQ(root.CWidget::IsMouseSensitive(), test.sensitive) << test.skin;
    }
    CSkinUIFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN cursor="system::cross"/>)"));
    ASSERT_NE(fixture.host.adapter->GetCursor(), nullptr);
    EXPECT_EQ(fixture.host.adapter->GetCursor()->GetNativeHandle()->systemKind, 2);
}

// The word after "system::" is matched with its case, so "hand" is found and "Hand" is reported by
// a warning that quotes the bare word.
TEST(SkinUIStateAttributes, Cursors)
{
    CWidgetSkinFixture fixture;
    ASSERT_TRUE(fixture.Load("", R"(<WIDGET cursor="system::hand"/><WIDGET cursor="system::Hand"/>)"));
    const Orvex::GUI::ICursor* hand = fixture.Widget(0).GetCursor();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->GetNativeHandle()->systemKind, 1);
    // The unknown word leaves the default arrow.
    const Orvex::GUI::ICursor* other = fixture.Widget(1).GetCursor();
    // Both no cursor at all and an explicit arrow count as the default.
    EXPECT_TRUE(other == nullptr || other->GetNativeHandle()->systemKind == 0);
    const auto messages = fixture.Messages();
    // Searched for anywhere in the log, as the build writes lines of its own around it.
    EXPECT_NE(
        std::find(messages.begin(), messages.end(), "W: 'Hand': unknown system cursor. Using default cursor instead."),
        messages.end());
}

// Counts an event's notifications.
class CCount final : public Orvex::Core::ICommand
{
public:
    // A null provider is allowed: the count then stays at 0, so a missing event shows up as a
    // failed expectation instead of a crash.
    explicit CCount(Orvex::Core::IEventProvider* provider) : m_provider(provider)
    {
        if (m_provider != nullptr)
            m_provider->Connect(*this);
    }
    // The provider must not be left with a connection to a destroyed object. It therefore has to
    // outlive the counter, which holds when the counter is declared after the fixture.
    ~CCount() override
    {
        if (m_provider != nullptr)
            m_provider->DisconnectAll(this);
    }
    // The provider knows a counter by its address, so a copy would not be connected and would
    // never count.
    CCount(const CCount&) = delete;
    CCount& operator=(const CCount&) = delete;
    void Execute() override { ++count; }
    int count = 0;

private:
    Orvex::Core::IEventProvider* m_provider;
};

// Packs a position as mouse messages carry it, x in the low 16 bits and y in the high ones: (101,
// 7) becomes 0x00070065. The mask keeps a negative x from spilling into y; -1 leaves 0xFFFF in the
// low half.
W::LParam Point(int x, int y)
{
    return static_cast<W::LParam>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFF));
}

// The objects named in the first argument of Load exist after it and their unnamed neighbours do
// not, down to single components: mouse_position.x is made without mouse_position.y.
TEST(SkinUIStateAttributes, InputObjectsOnlyWhenReferenced)
{
    CWidgetSkinFixture fixture;
    // A scale other than 1 separates values given in skin units from those given in pixels.
    fixture.host.skinUI->scale = 2.0;
    ASSERT_TRUE(fixture.Load("w.mouse_position.x;w.mouse_screen_position.y;w.key_pressed;w.opacity;w.focus",
                             R"(<WIDGET id="w" width="100" height="20" handled_keys="Enter;Esc"
                                         opacity="40%"/>)"));
    // The event w.key_pressed was asked for, but its key value was not, so neither kind of lookup
    // may find it.
    EXPECT_EQ(fixture.Find<Orvex::Core::IEventProvider>("w.key_pressed.key"), nullptr);
    EXPECT_EQ(fixture.ConstParam("w.key_pressed.key"), nullptr);
    EXPECT_EQ(fixture.ConstParam("w.mouse_position.y"), nullptr);
    EXPECT_EQ(fixture.ConstParam("w.mouse_over"), nullptr);
    ASSERT_NE(fixture.Param("w.opacity"), nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(fixture.Param("w.opacity")->GetValue()), 0.4F);
    EXPECT_NE(fixture.Param("w.focus"), nullptr);

    CGraphicsLightWidget& widget = fixture.Widget();
    const Orvex::DataModel::IConstCaptureParam* x = fixture.ConstParam("w.mouse_position.x");
    const Orvex::DataModel::IConstCaptureParam* screenY = fixture.ConstParam("w.mouse_screen_position.y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(screenY, nullptr);
    Orvex::GUI::CWin32NativeEvent move(W::WindowHandle(), W::WM_MOUSEMOVE, 0, Point(101, 7));
    widget.GetMouseTarget().OnMouseMove(Orvex::GUI::CWin32MouseEvent(move));
    // The widget position is divided by the scale: 101 / 2 = 50.5. A whole-number conversion would
    // lose the half.
    EXPECT_DOUBLE_EQ(x->GetValue(), 50.5);
    // The screen position is not divided by the scale, so y stays 7 once the widget's own offset
    // is taken away.
    EXPECT_DOUBLE_EQ(screenY->GetValue() - widget.GetOriginInParent().y, 7.0);

    // Connected after the mouse move, and declared after the fixture so that it disconnects while
    // the event still exists.
    CCount pressed(fixture.Find<Orvex::Core::IEventProvider>("w.key_pressed"));
    const struct
    {
        W::MessageId message;
        W::WParam key;
        // Enter and Esc are in handled_keys and fire once each; the character 'a' is not in the
        // list and fires nothing.
        int fires;
    } keys[] = {{W::WM_KEYDOWN, W::VK_RETURN, 1}, {W::WM_KEYDOWN, W::VK_ESCAPE, 1}, {W::WM_CHAR, 'a', 0}};
    for (const auto& key : keys)
    {
        Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), key.message, key.key, 1);
        // The counter runs on through the loop, so each key is judged by the difference it makes.
        const int before = pressed.count;
        widget.GetKeyboardTarget().OnKeyDown(Orvex::GUI::CWin32KeyEvent(native));
        EXPECT_EQ(pressed.count - before, key.fires) << key.key;
    }
}

// Runs the same rules through a skin file in which many attributes occur together. The first list
// holds ids that must exist, the second ids that must not, so the file and both lists have to be
// changed together.
TEST(SkinUIStateAttributes, TheAttributesFixtureBuildsWhatItNames)
{
    CWidgetSkinFixture fixture;
    ASSERT_TRUE(fixture.factory.LoadSkinFile(DataFile("Attributes.xml").c_str()));
    for (const char* id :
         {"panel.width", "panel.layout_type", "panel.reflow", "pad.mouse_position.x", "pad.mouse_screen_position.y",
          "pad.key_pressed.key", "pad.mouse_over", "pad.opacity", "pad.focus", "pad.h_align", "host.mouse_down"})
        EXPECT_TRUE(fixture.Has(id)) << id;
    for (const char* id : {"panel.h_margin", "pad.mouse_position.y", "pad.key_released", "host.opacity"})
        EXPECT_FALSE(fixture.Has(id)) << id;
    // Attributes with words or flags as values are numbers in the model: the reflow flag reads 1.0
    // and the alignment 2.0.
    EXPECT_EQ(fixture.Param("panel.reflow")->GetValue(), 1.0);
    EXPECT_EQ(fixture.Param("pad.h_align")->GetValue(), 2.0);
    EXPECT_FLOAT_EQ(static_cast<float>(fixture.Param("pad.opacity")->GetValue()), 0.75F);

    CGraphicsLightWidget& pad = fixture.Widget(0);
    EXPECT_EQ(pad.GetBlendMode(), 14);
    EXPECT_TRUE(pad.IsBuffered());
    EXPECT_TRUE(pad.IsMouseSensitive());
    // Being hidden and being mouse sensitive are separate states; this widget has both.
    CGraphicsLightWidget& hidden = fixture.Widget(1);
    EXPECT_EQ(hidden.GetBlendMode(), 11);
    EXPECT_TRUE(hidden.IsMouseSensitive());
    EXPECT_FALSE(hidden.IsShown());
    EXPECT_EQ(fixture.Adapter().GetBufferMode(), Orvex::GUI::CWidget::kNoBuffer);
    const auto messages = fixture.Messages();
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "W: 'no_such_cursor': unknown system cursor. Using default cursor instead."),
              messages.end());
}

// Keeps what a 3D object's attributes set.
class C3DObjectDouble final : public Orvex::GUI::OpenGL::I3DObject
{
public:
    void SetVisible(bool visible) override { m_visible = visible; }
    bool IsVisible() const override { return m_visible; }
    // The double clamps for itself, so the 1.5 given in the test reads back as 1.0 whether or not
    // the caller has clamped it before.
    void SetOpacity(float opacity) override { m_opacity = std::clamp(opacity, 0.0F, 1.0F); }
    float GetOpacity() const override { return m_opacity; }
    void SetPosition(float x, float y, float z) override { position = {x, y, z}; }
    void Draw() override {}
    // Takes ownership of the child and, as it keeps no children, deletes it straight away. A
    // caller must not use the pointer afterwards.
    void AddChild(I3DObject* child, I3DObject*) override { delete child; }
    Orvex::Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    std::array<float, 3> position{};

private:
    // Visible and opaque at the start, so visible="false" has something to change.
    bool m_visible = true;
    float m_opacity = 1.0F;
    Orvex::Core::CEventProvider m_changed;
};

TEST(SkinUIStateAttributes, AttributesOf3DObjects)
{
    CAppliedSkinFixture fixture;
    // The body is empty: the load is there to mark g.visible as referenced before the attributes
    // are applied.
    ASSERT_TRUE(fixture.Load("g.visible", ""));
    C3DObjectDouble object;
    EXPECT_TRUE(fixture.Handler().Apply3DObjectAttributes(
        object, Attributes({{"id", "g"}, {"opacity", "1.5"}, {"visible", "false"}, {"y_position", "2.5"}})));
    EXPECT_FLOAT_EQ(object.GetOpacity(), 1.0F);
    EXPECT_FALSE(object.IsVisible());
    // With y_position alone given, x and z are written as 0.
    EXPECT_EQ(object.position, (std::array<float, 3>{0.0F, 2.5F, 0.0F}));
    // Only the referenced one exists; it writes the object.
    EXPECT_EQ(fixture.Param("g.opacity"), nullptr);
    Orvex::DataModel::ICaptureParam* visible = fixture.Param("g.visible");
    ASSERT_NE(visible, nullptr);
    // The parameter shows the state the attribute has just set. Setting it to 1.0 then changes the
    // object itself, so it is a live link and not a stored copy.
    EXPECT_EQ(visible->GetValue(), 0.0);
    EXPECT_STREQ(visible->GetInfo().GetName(), "g.visible");
    visible->SetValue(1.0);
    EXPECT_TRUE(object.IsVisible());
    // A second object with the same id cannot register its objects again.
    C3DObjectDouble twin;
    // The twin has a position and state of its own but shares the id, whose objects already belong
    // to the first one, so the call reports failure.
    EXPECT_FALSE(fixture.Handler().Apply3DObjectAttributes(twin, Attributes({{"id", "g"}})));
    // The parameters in the model still point at the local objects, which are destroyed before the
    // fixture. Emptying the model here keeps it from outliving what it refers to.
    fixture.host.model.Clear();
}

} // namespace
} // namespace SkinUITest
