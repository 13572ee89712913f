/*
 * Fixes how the held document parses text, before any content is loaded.
 */
#include "Orvex/Serialization/CXmlDocHolder.h"

namespace Orvex::Serialization
{

CXmlDocHolder::CXmlDocHolder() : m_document(true, tinyxml2::PRESERVE_WHITESPACE) {}

CXmlDocHolder::~CXmlDocHolder() = default;

} // namespace Orvex::Serialization
