#pragma once

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::AppEngine
{

// A parser that writes every element no handler takes back as XML text, after
// pre-processing: a start tag with escaped attribute values and a separate end
// tag, each on a line of its own; no character data. Replaying a recording
// into it gives the recorded markup as text.
class CSkinParserToXmlString : public CSkinParser
{
public:
    explicit CSkinParserToXmlString(Core::IMessageLog* log) : CSkinParser(log) {}

    // The text written so far; only ever appended to.
    const char* GetText() const { return m_text.GetString(); }

protected:
    bool OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes, bool& handled) override;
    bool OnEndElement(const char* name, bool& handled) override;

private:
    Core::CCharString m_text;
};

} // namespace Orvex::AppEngine
