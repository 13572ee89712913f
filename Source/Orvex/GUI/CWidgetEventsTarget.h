#pragma once

#include "Orvex/GUI/IWidgetEventsTarget.h"

namespace Orvex::GUI
{
// Passes every event on to the next target (not owned), results included; a
// window class derives from it to catch some events. Without a next target
// events are dropped and creation goes on.
class CWidgetEventsTarget : public virtual IWidgetEventsTarget
{
public:
    explicit CWidgetEventsTarget(IWidgetEventsTarget* next) : m_next(next) {}

    void OnSize(const ISizeEvent& event) override;
    void OnMove(const IPositionEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;
    void OnOtherEvent(const IEvent& event) override;
    bool OnCreate(const IWindowCreateEvent& event) override;
    void OnDestroy(const IEvent& event) override;
    void OnRootChanged(const IEvent& event) override;
    void OnOtherWidgetEvent(std::int32_t kind, void* first, void* second) override;

private:
    IWidgetEventsTarget* m_next;
};

} // namespace Orvex::GUI
