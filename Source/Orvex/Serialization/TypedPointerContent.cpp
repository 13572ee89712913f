/*
 * Builds the encoded name of a typed pointer's content sub-object and reads that sub-object into
 * an object, with the plain name as fallback.
 */
#include "Orvex/Serialization/TypedPointerContent.h"

#include "Orvex/CoreUtilities/Base64.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstddef>

namespace Orvex::Serialization::TypedPointerContent
{

Core::CCharString EncodedName(const char* classGUID)
{
    Core::CCharString text(kPlainContentName);
    text.Append(classGUID);
    Core::CCharString name;
    name.Attach(CoreUtilities::Base64EncodeName(text.GetString(), static_cast<std::size_t>(text.GetLength())));
    return name;
}

bool Read(const IReadDataStream& stream, const char* classGUID, IDeSerialize& object)
{
    if (stream.ReadObject(EncodedName(classGUID).GetString(), object))
        return true;
    // Any false result above leads here, so the same object can be handed to ReadObject twice.
    return stream.ReadObject(kPlainContentName, object);
}

} // namespace Orvex::Serialization::TypedPointerContent
