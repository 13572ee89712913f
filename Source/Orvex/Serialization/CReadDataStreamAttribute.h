#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IReadDataHolder.h"

namespace Orvex::Serialization
{

class IReadDataStream;

// One named value of a stream seen as a holder: each read forwards to the
// stream's read of the same kind under the kept name. With an empty name,
// ReadObject lets the deserializer read the stream itself (no sub-node). The
// stream is not owned and must outlive the adapter; the name is copied.
class CReadDataStreamAttribute : public virtual IReadDataHolder
{
public:
    CReadDataStreamAttribute(const IReadDataStream& stream, const char* name);

    bool IsIncremental() const override;
    bool ReadObject(IDeSerialize& deserializer) const override;
    bool ReadBytes(unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(unsigned char*& data, int& size) const override;
    bool ReadString(char*& text) const override;
    bool ReadDouble(double& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadInt64(std::int64_t& value) const override;
    bool ReadInt(std::int32_t& value) const override;
    bool ReadBool(bool& value) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override;

private:
    const IReadDataStream* m_stream;
    Core::CCharString m_name;
};

} // namespace Orvex::Serialization
