#pragma once

#include "Orvex/Serialization/IReadWriteDataStream.h"

namespace Orvex::Serialization
{

// A data object that holds nothing: every read and write fails and leaves its
// out-parameters untouched. Readers run over it to give every value the
// treatment of a missing value (the default of a full stream) while still
// seeing the caller's context attributes.
class CEmptyDataObject : public virtual IReadWriteDataStream
{
public:
    // The attributes are not owned and must outlive this object; may be null.
    explicit CEmptyDataObject(const Containers::IConstNamedAttributes* attributes = nullptr, bool incremental = false);

    bool IsIncremental() const override;
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, std::int32_t& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

    bool WriteObject(const char* name, const ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;

private:
    const Containers::IConstNamedAttributes* m_attributes;
    bool m_incremental;
};

} // namespace Orvex::Serialization
