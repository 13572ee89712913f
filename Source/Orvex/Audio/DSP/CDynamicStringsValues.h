#pragma once

#include "Orvex/Containers/ValueVector.h"
#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A resizable vector of owned texts (a filter's output string values): reading
// an index answers its text, writing copies the given text in.
class CDynamicStringsValues : public Containers::ValueVector<const char*, Core::CCharString>
{
public:
    explicit CDynamicStringsValues(std::int32_t count = 0) { SetCount(count); }
};

} // namespace Orvex::Audio::DSP
