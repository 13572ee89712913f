#pragma once

#include "Orvex/AngelScriptEngine/CASDictionaryStreamBase.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::AngelScriptEngine
{

// Writes an object's values into a script dictionary: strings as string,
// floating numbers as double, integers as int64, bools as bool, bytes as a
// Base64 string and objects as nested dictionary handles. Each write replaces
// an entry of the same name.
class CASDictionaryWriteDataStream : public Serialization::IWriteDataStream, private CASDictionaryStreamBase
{
public:
    CASDictionaryWriteDataStream(AngelScript::asIScriptEngine* engine, AngelScript::CScriptDictionary& dictionary,
                                 const CASDictionaryWriteDataStream* outermost = nullptr)
        : CASDictionaryStreamBase(engine, dictionary, outermost)
    {
    }

    // Stores the nested dictionary only when the object wrote itself.
    bool WriteObject(const char* name, const Serialization::ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;
    // The "[@METADATA]" entries of this stream's outermost dictionary; an
    // object's nested stream has a new dictionary of its own, without any.
    const Containers::IConstNamedAttributes* GetAttributes() const override { return GetMetadata(); }

private:
    bool WriteText(const char* name, const std::string& text);
};

} // namespace Orvex::AngelScriptEngine
