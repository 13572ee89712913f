#pragma once

#include "Orvex/GUI/ISizeEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// WM_SIZE: the client size as signed words of lParam.
class CWin32SizeEvent final : public ISizeEvent
{
public:
    explicit CWin32SizeEvent(INativeEvent& event) : m_event(event) {}

    INativeEvent& GetNativeEvent() const override { return m_event; }
    Core::C2DSize GetSize() const override;

private:
    INativeEvent& m_event;
};

} // namespace Orvex::GUI
