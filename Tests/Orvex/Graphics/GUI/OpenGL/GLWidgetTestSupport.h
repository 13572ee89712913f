// What the GL widget tests share: a top-level window to make widgets in, a
// window GL over the recording driver, and pointer events made up directly.
#pragma once

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/RecordingGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace OrvexTest
{

// Window contexts from the recording driver, of the window's client size.
class CRecordingWindowGL final : public Platform::GL::IWindowGL
{
public:
    // Public so that tests can look at the recorded driver calls directly. Contexts are created
    // from this device, so keep this object alive while they are in use.
    Platform::GL::RecordingGLDevice device;
    std::vector<Platform::GL::GLPixelFormat> prepared;

    Platform::GL::IGLDevice* Device() override { return &device; }
    // Only notes the format, in call order; the window itself is left alone.
    void PrepareWindowFormat(const Platform::GL::GLPixelFormat& format) override { prepared.push_back(format); }
    // The context is an offscreen one that takes the window's client size at the moment of the
    // call. If the client rectangle can't be read, the result is null and the device isn't asked
    // for a context.
    std::unique_ptr<Platform::GL::IGLContext> CreateWindowContext(Platform::Windowing::WindowHandle window,
                                                                  const Platform::GL::GLPixelFormat& format) override
    {
        Platform::Windowing::Rect client;
        if (!Platform::Windowing::WindowSystem::Instance().GetClientRect(window, client))
            return nullptr;
        return device.CreateOffscreenContext(format, client.Width(), client.Height());
    }
    // Counts the recorded calls whose text begins with the prefix, so "glClear" would also count
    // "glClearColor", and an empty prefix counts every call.
    std::size_t CountCalls(const std::string& prefix) const
    {
        std::size_t count = 0;
        // The cast lets a const method reach the driver; the loop only reads its list.
        for (const std::string& call : const_cast<CRecordingWindowGL*>(this)->device.Driver().calls)
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }
};

// Position, keys and buttons come from the constructor alone; the native event is a mouse move
// with no window and zero parameters, and does not reflect them. Button 0 is down by default, so
// pass an empty set for a move with nothing pressed.
class CFakeMouseEvent final : public Orvex::GUI::IMouseEvent
{
public:
    CFakeMouseEvent(int x, int y, std::set<int> keys = {}, std::set<int> buttons = {0})
        : m_native(Platform::Windowing::WindowHandle(), Platform::Windowing::WM_MOUSEMOVE, 0, 0), m_x(x), m_y(y),
          m_keys(std::move(keys)), m_buttons(std::move(buttons))
    {
    }
    Orvex::GUI::INativeEvent& GetNativeEvent() const override { return m_native.GetNativeEvent(); }
    Orvex::Core::C2DPoint GetPosition() const override { return Orvex::Core::C2DPoint(m_x, m_y); }
    bool IsKeyDown(std::int32_t key) const override { return m_keys.count(key) != 0; }
    bool IsButtonDown(std::int32_t button) const override { return m_buttons.count(button) != 0; }
    bool IsAnyButtonDown() const override { return !m_buttons.empty(); }

private:
    Orvex::GUI::CWin32NativeEvent m_native;
    int m_x;
    int m_y;
    std::set<int> m_keys;
    std::set<int> m_buttons;
};

// The delta is the notch count exactly as given, with no scaling. Key 1 is the one that can read
// as down, and only when shift was requested.
class CFakeWheelEvent final : public Orvex::GUI::IMouseWheelEvent
{
public:
    explicit CFakeWheelEvent(int notches, bool shift = false)
        : m_native(Platform::Windowing::WindowHandle(), Platform::Windowing::WM_MOUSEWHEEL, 0, 0),
          m_notches(notches), m_shift(shift)
    {
    }
    Orvex::GUI::INativeEvent& GetNativeEvent() const override { return m_native.GetNativeEvent(); }
    std::int32_t GetDelta() const override { return m_notches; }
    bool IsKeyDown(std::int32_t key) const override { return key == 1 && m_shift; }

private:
    Orvex::GUI::CWin32NativeEvent m_native;
    int m_notches;
    bool m_shift;
};

// A visible top-level window whose adapter is the parent of the widgets.
class GLWindowTest : public ::testing::Test
{
protected:
    // The class has to be registered before a window can be made from it. If the adapter is
    // missing, the assertion keeps the test body from running with a null parent.
    void SetUp() override
    {
        namespace W = Platform::Windowing;
        m_system.RegisterWindowClass(W::WindowClass{kParentClass, &W::WindowSystem::DefaultProcedure});
        W::WindowCreateInfo info;
        info.className = kParentClass;
        info.style = W::WS_VISIBLE;
        info.width = 200;
        info.height = 150;
        m_top = m_system.CreateWindow(info);
        m_parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_parent, nullptr);
    }
    // The check allows for tests that destroy the window themselves. Messages left behind are
    // dispatched while the class is still registered, and it goes last.
    void TearDown() override
    {
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kParentClass);
    }
    // Runs until the queue is empty, including messages posted by the handlers it calls, so a
    // handler that always posts another would keep it from returning.
    void Pump()
    {
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
            m_system.Dispatch(message);
    }

    static constexpr const char* kParentClass = "HalvaneGLWidgetParentTestWindow";
    // One window system serves the whole process, so windows, classes or messages left behind
    // would carry over into the next test.
    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::WindowHandle m_top;
    // Looked up from the top window in SetUp and not deleted by the fixture.
    Orvex::GUI::CWidgetBase* m_parent = nullptr;
};

} // namespace OrvexTest
