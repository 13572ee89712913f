#pragma once

#include <cstdint>

namespace Orvex::GUI
{
class IEnableEvent;
class IEvent;
class IPositionEvent;
class ISizeEvent;
class IWindowCreateEvent;

// The structural events of any native object: size, move, enabling.
class IWidgetBaseEventsTarget
{
public:
    virtual void OnSize(const ISizeEvent& event) = 0;
    virtual void OnMove(const IPositionEvent& event) = 0;
    virtual void OnEnable(const IEnableEvent& event) = 0;
    // No native widget of the framework sends it; free for derived objects.
    virtual void OnOtherEvent(const IEvent& event) = 0;
    virtual ~IWidgetBaseEventsTarget() = default;
};

// Adds the life of the native window and the change of its top-level root.
class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // True when the creation may go on.
    virtual bool OnCreate(const IWindowCreateEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    virtual void OnRootChanged(const IEvent& event) = 0;
    // No native widget of the framework sends it; the arguments are passed on
    // unchanged.
    virtual void OnOtherWidgetEvent(std::int32_t kind, void* first, void* second) = 0;
};

} // namespace Orvex::GUI
