#pragma once

namespace Orvex::AppEngine
{

// One replay of a recorded template into an element handler.
class IParsedTemplateInstance
{
public:
    // Replays from where the replay stopped; true when finished, false when
    // it stopped at the template's inner-content place (run it again at the
    // end of the instantiating element).
    virtual bool Run() = 0;
    // The text with the instance's parameters substituted ($name$); a new
    // array (free with delete[]).
    virtual void ExpandParameters(const char* text, char** result) = 0;
    virtual ~IParsedTemplateInstance() = default;
};

} // namespace Orvex::AppEngine
