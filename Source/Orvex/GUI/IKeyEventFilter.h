#pragma once

namespace Orvex::GUI
{

class IKeyEvent;

// Chooses the key events one group of handlers receives.
class IKeyEventFilter
{
public:
    virtual bool Accepts(const IKeyEvent& event) = 0;
    virtual ~IKeyEventFilter() = default;
};

} // namespace Orvex::GUI
