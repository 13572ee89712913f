/*
 * Writes elements back as tags into one growing text, but only after the base class has had its
 * chance to run a handler. Both overrides leave handled set, whether a handler ran or a tag was
 * written.
 */
#include "Orvex/AppEngine/CSkinParserToXmlString.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/XmlText.h"

#include <memory>

namespace Orvex::AppEngine
{

bool CSkinParserToXmlString::OnStartElement(const char* name, const Containers::IConstNamedAttributes& attributes,
                                            bool& handled)
{
    const bool result = CSkinParser::OnStartElement(name, attributes, handled);
    if (!handled)
    {
        m_text.Append("<");
        m_text.Append(name);
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(attributes.GetValuesIterator());
        // Names and values come from separate iterators moved in step, so they pair by position:
        // id with value x adds a space and id="x".
        for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        {
            const std::unique_ptr<char[]> escaped(CoreUtilities::XmlEscape(values->GetValue()));
            m_text.Append(" ");
            m_text.Append(names->GetValue());
            m_text.Append("=\"");
            m_text.Append(escaped.get());
            m_text.Append("\"");
        }
        m_text.Append(">\n");
    }
    handled = true;
    return result;
}

bool CSkinParserToXmlString::OnEndElement(const char* name, bool& handled)
{
    const bool result = CSkinParser::OnEndElement(name, handled);
    if (handled)
        return result;
    m_text.Append("</");
    m_text.Append(name);
    m_text.Append(">\n");
    handled = true;
    // Success whatever the base returned for the unhandled end; the start passes the base's result
    // on instead.
    return true;
}

} // namespace Orvex::AppEngine
