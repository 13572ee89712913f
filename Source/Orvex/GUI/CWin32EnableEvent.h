/*
 * Presents an enable message to listeners as a view: it keeps only a reference, so the native
 * event must outlive it.
 */
#pragma once

#include "Orvex/GUI/IEnableEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class INativeEvent;

// WM_ENABLE: only wParam 1 means enabled.
class CWin32EnableEvent final : public IEnableEvent
{
public:
    explicit CWin32EnableEvent(INativeEvent& event) : m_event(event) {}

    INativeEvent& GetNativeEvent() const override { return m_event; }
    bool IsEnabled() const override;

private:
    INativeEvent& m_event;
};

} // namespace Orvex::GUI
