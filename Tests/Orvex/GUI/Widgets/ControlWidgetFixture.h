// A parent window for control widgets: a framework widget over a window of
// a recording class, so the control's notifications are reflected back to
// it as they are in a real dialog, and the parent's own procedure logs what
// reaches it. Shared by the control widgets' tests.
#pragma once

#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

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

    void SetUp() override
    {
        ParentLog().clear();
        m_system.RegisterWindowClass(Platform::Windowing::WindowClass{kParentClass, &RecordingParentProcedure});
        Platform::Windowing::WindowCreateInfo info;
        info.className = kParentClass;
        info.style = Platform::Windowing::WS_VISIBLE;
        info.width = 300;
        info.height = 200;
        m_top = m_system.CreateWindow(info);
        m_parent = Orvex::GUI::GetWidgetAdapter(m_top);
        ASSERT_NE(m_parent, nullptr);
    }
    void TearDown() override
    {
        if (m_system.IsWindow(m_top))
            m_system.DestroyWindow(m_top);
        Pump();
        m_system.UnregisterWindowClass(kParentClass);
    }
    void Pump()
    {
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
            m_system.Dispatch(message);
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
