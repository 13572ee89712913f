#pragma once

#include "Orvex/Serialization/IDeSerialize.h"

namespace Orvex::Serialization
{

// Probes the head of a typed-pointer record (see CTypeSerializer) without
// creating anything: it records whether the stream is incremental and, for an
// incremental stream only, whether "isNull" and "type" are present. Only the
// success of the reads is kept, not the values.
class CTypeDeSerializerTester : public virtual IDeSerialize
{
public:
    CTypeDeSerializerTester() = default;

    // Always true: the probe itself never fails.
    bool DeSerializeFrom(const IReadDataStream& stream) override;

    bool IsIncremental() const { return m_incremental; }
    bool HasRun() const { return m_ran; }
    bool HasIsNull() const { return m_hasIsNull; }
    bool HasType() const { return m_hasType; }

private:
    bool m_incremental = false;
    bool m_ran = false;
    bool m_hasIsNull = false;
    bool m_hasType = false;
};

} // namespace Orvex::Serialization
