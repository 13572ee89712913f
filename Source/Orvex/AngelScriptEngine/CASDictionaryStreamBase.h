#pragma once

#include <memory>

namespace AngelScript
{
class asIScriptEngine;
class CScriptDictionary;
} // namespace AngelScript

namespace Orvex::Containers
{
class CNamedAttributes;
class IConstNamedAttributes;
} // namespace Orvex::Containers

namespace Orvex::AngelScriptEngine
{

// What the read and write streams over a script dictionary share: the engine,
// the dictionary, the outermost stream of the tree and the document metadata,
// which the outermost dictionary keeps under "[@METADATA]" as a dictionary
// of strings. Used on the thread that runs the engine's scripts.
class CASDictionaryStreamBase
{
public:
    CASDictionaryStreamBase(const CASDictionaryStreamBase&) = delete;
    CASDictionaryStreamBase& operator=(const CASDictionaryStreamBase&) = delete;

protected:
    // The dictionary stays the caller's; null outermost: this stream is its
    // own outermost one.
    CASDictionaryStreamBase(AngelScript::asIScriptEngine* engine, AngelScript::CScriptDictionary& dictionary,
                            const CASDictionaryStreamBase* outermost);
    ~CASDictionaryStreamBase();

    // The outermost stream's metadata, read from its dictionary on the first
    // request that finds them; null while there are none. Later changes of
    // the attributes are not written back.
    const Containers::IConstNamedAttributes* GetMetadata() const;

    // Null and empty names name no value.
    static bool IsName(const char* name) { return name != nullptr && name[0] != '\0'; }

    AngelScript::asIScriptEngine* m_engine;
    AngelScript::CScriptDictionary& m_dictionary;
    const CASDictionaryStreamBase* m_outermost;
    int m_stringTypeId;
    int m_dictionaryTypeId;

private:
    mutable std::unique_ptr<Containers::CNamedAttributes> m_metadata;
};

} // namespace Orvex::AngelScriptEngine
