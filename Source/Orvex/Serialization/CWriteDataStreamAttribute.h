#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

namespace Orvex::Serialization
{

class IWriteDataStream;

// One named value of a stream seen as a holder: each write forwards to the
// stream's write of the same kind under the kept name. With an empty name,
// WriteObject lets the serializer write into the stream itself (no sub-node).
// The stream is not owned and must outlive the adapter; the name is copied.
class CWriteDataStreamAttribute : public virtual IWriteDataHolder
{
public:
    CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name);

    bool WriteObject(const ISerialize& serializer) override;
    bool WriteBytes(const void* data, std::size_t size) override;
    bool WriteString(const char* text) override;
    bool WriteDouble(double value) override;
    bool WriteFloat(float value) override;
    bool WriteInt64(std::int64_t value) override;
    bool WriteInt(std::int32_t value) override;
    bool WriteBool(bool value) override;

private:
    IWriteDataStream* m_stream;
    Core::CCharString m_name;
};

} // namespace Orvex::Serialization
