#pragma once

#include "Orvex/AngelScriptEngine/CASDictionaryStreamBase.h"
#include "Orvex/Serialization/IReadDataStream.h"

namespace Orvex::AngelScriptEngine
{

// Reads an object's values from a script dictionary: numbers and bools from
// their entries (converted between the numeric kinds, or parsed from a string
// entry in the "C" locale), strings from string entries, bytes from Base64
// strings, objects from nested dictionary handles. A failed read leaves its
// variable untouched.
class CASDictionaryReadDataStream : public Serialization::IReadDataStream, private CASDictionaryStreamBase
{
public:
    CASDictionaryReadDataStream(AngelScript::asIScriptEngine* engine, AngelScript::CScriptDictionary& dictionary,
                                const CASDictionaryReadDataStream* outermost = nullptr)
        : CASDictionaryStreamBase(engine, dictionary, outermost)
    {
    }

    // Dictionaries hold whole states.
    bool IsIncremental() const override { return false; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const override;
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, std::int32_t& value) const override;
    // Any object entry, strings included, reads as true (the dictionary's own
    // conversion); a number reads as whether it is non-zero.
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    // The outermost dictionary's "[@METADATA]" entries.
    const Containers::IConstNamedAttributes* GetAttributes() const override { return GetMetadata(); }

private:
    bool ReadText(const char* name, std::string& text) const;
    template <typename T>
    bool ParseText(const char* name, T& value) const;
    template <typename TSize>
    bool ReadDecoded(const char* name, unsigned char*& data, TSize& size) const;
};

} // namespace Orvex::AngelScriptEngine
