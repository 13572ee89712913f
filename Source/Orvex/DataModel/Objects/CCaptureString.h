#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TCaptureObject.h"

namespace Orvex::DataModel::Objects
{

// A text model object. The text is kept as a private copy; writing an equal
// text (byte for byte) fires only the value-written event.
class CCaptureString : public TCaptureObject<IConstStringInfo, CStringInfo, Core::CEventProvider>
{
public:
    // Null gives "".
    explicit CCaptureString(const char* text = nullptr);
};

} // namespace Orvex::DataModel::Objects
