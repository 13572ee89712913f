// A knob-like light widget over a real parameter in a light-widget adapter
// of the control widgets' parent window, with input brought through the
// headless back end as a display brings it: pointer, buttons, wheel, keys.
// The parameter's captures and writes are counted.
#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CColorDrawer.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace OrvexTest
{

class KnobFixtureTest : public ControlWidgetTest
{
protected:
    // Where the tested widget sits in the adapter (the parent's client area).
    static constexpr Platform::Windowing::Point kWidgetAt{40, 120};

    // A 0..1 real parameter at 0 with the given default.
    void SetUpParam(double defaultValue = 0.0, double min = 0.0, double max = 1.0,
                    int type = Orvex::DataModel::Objects::kParamReal)
    {
        param.GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(type, min, max, defaultValue);
        param.SetValue(min);
        begins.Reset();
        ends.Reset();
        writes.Reset();
    }

    // Puts the widget into the adapter at kWidgetAt and focuses nothing yet.
    void Host(Orvex::GUI::ILightWidget& widget)
    {
        m_root.SetSize(Orvex::Core::C2DSize(300, 200));
        widget.SetPosition(Orvex::Core::C2DPoint(kWidgetAt.x, kWidgetAt.y));
        m_root.AddChild(&widget, false, nullptr);
        ASSERT_TRUE(m_adapter.Create(*m_parent));
        m_hosted = &widget;
        Pump();
    }

    void TearDown() override
    {
        if (m_hosted != nullptr)
            m_root.RemoveChild(m_hosted);
        ControlWidgetTest::TearDown();
    }

    // A point of the widget on the screen.
    static Platform::Windowing::Point Screen(int x, int y)
    {
        return Platform::Windowing::Point{kParentOrigin.x + kWidgetAt.x + x, kParentOrigin.y + kWidgetAt.y + y};
    }
    void PointerTo(int x, int y)
    {
        m_at = Screen(x, y);
        m_system.InputPointerMove(m_at, Tick());
        Pump();
    }
    void Button(Platform::Windowing::PointerButton button, bool down)
    {
        m_system.InputPointerButton(m_at, button, down, Tick());
        Pump();
    }
    void Left(bool down) { Button(Platform::Windowing::PointerButton::Left, down); }
    void Click(Platform::Windowing::PointerButton button = Platform::Windowing::PointerButton::Left)
    {
        Button(button, true);
        Button(button, false);
        // Far enough from the next press that it is no double click.
        m_time += 1000;
    }
    void DoubleClick()
    {
        for (int i = 0; i < 2; ++i)
        {
            m_system.InputPointerButton(m_at, Platform::Windowing::PointerButton::Left, true, Tick());
            m_system.InputPointerButton(m_at, Platform::Windowing::PointerButton::Left, false, Tick());
        }
        Pump();
        m_time += 1000;
    }
    // Notches, positive away from the user.
    void Wheel(int notches)
    {
        m_system.InputPointerWheel(m_at, notches * 120, false, Tick());
        Pump();
    }
    void Hold(Platform::Windowing::VirtualKey key, bool down)
    {
        Key(key, down);
        Pump();
    }

    std::uint32_t Tick() { return m_time += 10; }

    Orvex::DataModel::Objects::CCaptureParam param;
    InfoTest::CEventWatcher begins{param.GetBeginCaptureEvent()};
    InfoTest::CEventWatcher ends{param.GetEndCaptureEvent()};
    InfoTest::CEventWatcher writes{param.GetValueWrittenEvent()};

protected:
    Orvex::GUI::LightWidgets::CGraphicsLightWidget m_root{
        new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{200, 210, 220}, true), true};
    Orvex::GUI::CLightWidgetAdapter m_adapter{&m_root, false};
    Orvex::GUI::ILightWidget* m_hosted = nullptr;
    Platform::Windowing::Point m_at{-5000, -5000};

protected:
    std::uint32_t m_time = 10000;
};

} // namespace OrvexTest
