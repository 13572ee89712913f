#pragma once

#include "Orvex/GUI/IWidgetEventsTarget.h"

namespace Orvex::GUI
{
class IWindowProc;

// The default events target of native widgets and windows: every structural
// event gets the default processing of its window procedure; creation always
// goes on.
class CNativeWidgetEventsHandler final : public virtual IWidgetEventsTarget
{
public:
    explicit CNativeWidgetEventsHandler(IWindowProc& windowProc) : m_windowProc(windowProc) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IWindowCreateEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnRootChanged(const IEvent&) override {}
    void OnOtherWidgetEvent(std::int32_t, void*, void*) override {}

private:
    void PassOn(const IEvent& event);

    IWindowProc& m_windowProc;
};

} // namespace Orvex::GUI
