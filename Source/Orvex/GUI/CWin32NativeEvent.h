#pragma once

#include "Orvex/GUI/INativeEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

// A message as the window procedure received it, with the answer it will
// give (0 until set).
class CWin32NativeEvent final : public INativeEvent
{
public:
    CWin32NativeEvent(Platform::Windowing::WindowHandle window, Platform::Windowing::MessageId message,
                      Platform::Windowing::WParam wParam, Platform::Windowing::LParam lParam);
    // Copies the message and its parameters; the answer starts at 0.
    explicit CWin32NativeEvent(const INativeEvent& other);
    // Copies go through the form above, which says what is copied.
    CWin32NativeEvent(const CWin32NativeEvent&) = delete;
    CWin32NativeEvent& operator=(const CWin32NativeEvent&) = delete;

    INativeEvent& GetNativeEvent() const override;
    Platform::Windowing::MessageId GetMessage() const override { return m_message; }
    Platform::Windowing::WParam GetWParam() const override { return m_wParam; }
    Platform::Windowing::LParam GetLParam() const override { return m_lParam; }
    Platform::Windowing::WindowHandle GetHandle() const override { return m_window; }
    Platform::Windowing::LResult GetResult() const override { return m_result; }
    void SetResult(Platform::Windowing::LResult result) override { m_result = result; }

private:
    Platform::Windowing::MessageId m_message;
    Platform::Windowing::WParam m_wParam;
    Platform::Windowing::LParam m_lParam;
    Platform::Windowing::WindowHandle m_window;
    Platform::Windowing::LResult m_result = 0;
};

} // namespace Orvex::GUI
