#pragma once

namespace Orvex::GUI
{

// What a check box runs when the user clicked it, before its clicked event.
// The box asks its owner for the handler at every click. GUI thread.
class IButtonEventsHandler
{
public:
    virtual void OnClick() = 0;
    virtual ~IButtonEventsHandler() = default;
};

} // namespace Orvex::GUI
