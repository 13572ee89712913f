#pragma once

#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::Serialization
{

class CMemDataObject;

// Writes all values of a memory data object into whatever stream it is given
// (so a nested object can be copied into any data object). The object is not
// owned and must outlive the writer.
class CMemDataObjectWriter : public virtual ISerialize
{
public:
    explicit CMemDataObjectWriter(const CMemDataObject* object) : m_object(object) {}

    // The AND of all writes; false without an object.
    bool SerializeTo(IWriteDataStream& stream) const override;

private:
    const CMemDataObject* m_object;
};

} // namespace Orvex::Serialization
