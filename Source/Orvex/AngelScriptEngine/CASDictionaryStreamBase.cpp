/*
 * Resolves the type ids that both dictionary streams use for strings and nested handles, and loads
 * the document metadata on demand. A nested stream passes the request to its outermost stream,
 * which copies the string entries into an attribute set and caches it.
 */
#include "Orvex/AngelScriptEngine/CASDictionaryStreamBase.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/Containers/CNamedAttributes.h"

#include <string>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

CASDictionaryStreamBase::CASDictionaryStreamBase(asIScriptEngine* engine, CScriptDictionary& dictionary,
                                                 const CASDictionaryStreamBase* outermost)
    : m_engine(engine), m_dictionary(dictionary), m_outermost(outermost != nullptr ? outermost : this),
      m_stringTypeId(engine->GetTypeIdByDecl("string")), m_dictionaryTypeId(engine->GetTypeIdByDecl("dictionary@"))
{
}

// Defined here, where CNamedAttributes is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CASDictionaryStreamBase::~CASDictionaryStreamBase() = default;

const Containers::IConstNamedAttributes* CASDictionaryStreamBase::GetMetadata() const
{
    if (m_outermost != this)
        return m_outermost->GetMetadata();
    if (m_metadata != nullptr)
        return m_metadata.get();
    CScriptDictionary* metadata = nullptr;
    if (!m_dictionary.Get("[@METADATA]", &metadata, m_dictionaryTypeId) || metadata == nullptr)
        return nullptr;
    auto attributes = std::make_unique<Containers::CNamedAttributes>();
    CScriptArray* keys = metadata->GetKeys();
    std::string value;
    for (asUINT i = 0; i < keys->GetSize(); ++i)
    {
        const std::string& key = *static_cast<const std::string*>(keys->At(i));
        // An entry that cannot be read as a string is left out rather than failing the whole set.
        if (metadata->Get(key, &value, m_stringTypeId))
            attributes->SetAttribute(key.c_str(), value.c_str());
    }
    // GetKeys returns a new array and the handle get added a reference, so both are released here.
    keys->Release();
    metadata->Release();
    m_metadata = std::move(attributes);
    return m_metadata.get();
}

} // namespace Orvex::AngelScriptEngine
