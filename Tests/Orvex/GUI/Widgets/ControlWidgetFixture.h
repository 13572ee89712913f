// A parent window for control widgets: a framework widget over a window of
// a recording class, so the control's notifications are reflected back to
// it as they are in a real dialog, and the parent's own procedure logs what
// reaches it. Shared by the control widgets' tests.
#pragma once

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvexTest
{

struct RecordedMessage
{
    Platform::Windowing::MessageId id;
    Platform::Windowing::WParam wParam;
    Platform::Windowing::LParam lParam;
};

// What reached the recording parent's own procedure (every fixture clears it).
inline std::vector<RecordedMessage>& ParentLog()
{
    static std::vector<RecordedMessage> log;
    return log;
}

inline Platform::Windowing::LResult RecordingParentProcedure(Platform::Windowing::WindowHandle window,
                                                             Platform::Windowing::MessageId id,
                                                             Platform::Windowing::WParam wParam,
                                                             Platform::Windowing::LParam lParam)
{
    ParentLog().push_back({id, wParam, lParam});
    return Platform::Windowing::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

class ControlWidgetTest : public ::testing::Test
{
protected:
    static constexpr const char* kParentClass = "HalvaneControlWidgetsTestParent";
    static constexpr Platform::Windowing::Point kParentOrigin{100, 100};

    void SetUp() override
    {
        ParentLog().clear();
        m_system.RegisterWindowClass(Platform::Windowing::WindowClass{kParentClass, &RecordingParentProcedure});
        Platform::Windowing::WindowCreateInfo info;
        info.className = kParentClass;
        info.style = Platform::Windowing::WS_VISIBLE;
        info.x = kParentOrigin.x;
        info.y = kParentOrigin.y;
        info.width = 300;
        info.height = 200;
        m_top = m_system.CreateWindow(info);
        m_parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_parent, nullptr);
        m_system.SetActiveWindow(m_top);
    }
    void TearDown() override
    {
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        for (const Platform::Windowing::VirtualKey key :
             {Platform::Windowing::VK_SHIFT, Platform::Windowing::VK_CONTROL, Platform::Windowing::VK_MENU})
            if (m_system.GetAsyncKeyState(key) < 0)
                Key(key, false);
        m_system.InputPointerMove(Platform::Windowing::Point{-5000, -5000}, 0);
        Pump();
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kParentClass);
    }
    // Takes, translates and dispatches until the queue is empty.
    void Pump()
    {
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }
    // Keys as the back end brings them to the focused window.
    void Key(Platform::Windowing::VirtualKey key, bool down)
    {
        Platform::Windowing::KeyInput input;
        input.key = key;
        input.down = down;
        m_system.InputKey(input);
    }
    void Press(Platform::Windowing::VirtualKey key)
    {
        Key(key, true);
        Key(key, false);
        Pump();
    }
    void Chord(Platform::Windowing::VirtualKey modifier, Platform::Windowing::VirtualKey key)
    {
        Key(modifier, true);
        Press(key);
        Key(modifier, false);
        Pump();
    }
    // Letters typed with their characters (a US layout).
    void Type(const std::u16string& text)
    {
        for (const char16_t unit : text)
        {
            Platform::Windowing::KeyInput input;
            input.key =
                static_cast<Platform::Windowing::VirtualKey>(unit >= u'a' && unit <= u'z' ? unit - u'a' + 'A' : unit);
            input.text = std::u16string(1, unit);
            input.hasText = true;
            m_system.InputKey(input);
            input.down = false;
            input.hasText = false;
            input.text.clear();
            m_system.InputKey(input);
        }
        Pump();
    }
    // A click at a point of the parent's client area.
    void ClickAt(Platform::Windowing::Point client, std::uint32_t timeMs = 1000)
    {
        const Platform::Windowing::Point screen{kParentOrigin.x + client.x, kParentOrigin.y + client.y};
        m_system.InputPointerMove(screen, timeMs);
        m_system.InputPointerButton(screen, Platform::Windowing::PointerButton::Left, true, timeMs);
        m_system.InputPointerButton(screen, Platform::Windowing::PointerButton::Left, false, timeMs + 1);
        Pump();
    }
    // Drops a drop-down list of `count` items with a click at `dropAt` (a
    // point of the parent's client area on the list) and picks the item
    // `index` with another click.
    void PickFromDropDown(Platform::Windowing::Point dropAt, Platform::Windowing::WindowHandle list, int count,
                          int index)
    {
        namespace W = Platform::Windowing;
        ClickAt(dropAt);
        ASSERT_NE(m_system.Send(list, W::Controls::CB_GETDROPPEDSTATE, 0, 0), 0);
        const W::WindowHandle dropped = m_system.GetCapture();
        W::Rect rect;
        W::Rect client;
        ASSERT_TRUE(m_system.GetWindowRect(dropped, rect));
        m_system.GetClientRect(dropped, client);
        const int rowHeight = client.Height() / (count > 0 ? count : 1);
        const W::Point screen{rect.left + 10, rect.top + 1 + index * rowHeight + rowHeight / 2};
        m_system.InputPointerMove(screen, 3000);
        m_system.InputPointerButton(screen, W::PointerButton::Left, true, 3000);
        m_system.InputPointerButton(screen, W::PointerButton::Left, false, 3001);
        Pump();
    }
    // The notification codes of the WM_COMMANDs the parent received.
    std::vector<std::uint32_t> ParentCommandCodes() const
    {
        std::vector<std::uint32_t> codes;
        for (const RecordedMessage& message : ParentLog())
            if (message.id == Platform::Windowing::Controls::WM_COMMAND)
                codes.push_back(Platform::Windowing::Controls::CommandCode(message.wParam));
        return codes;
    }

    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::WindowHandle m_top;
    Orvex::GUI::CWidgetBase* m_parent = nullptr;
};

} // namespace OrvexTest
