#pragma once

#include "Orvex/Core/CCharString.h"

#include <charconv>
#include <cstddef>
#include <cstdint>

namespace Orvex::Serialization
{

// Builds the value names of the list form: prefix + "Count" and prefix + the
// index in decimal without padding.
class CStdContainerNames
{
public:
    // An incremental stream may leave elements out, so its saved count cannot
    // be checked against the data present; it may grow a list by at most this
    // many elements, which keeps a corrupt count from exhausting memory.
    static constexpr std::size_t kMaxIncrementalGrowth = std::size_t{1} << 16;

    explicit CStdContainerNames(const char* prefix) : m_prefix(prefix) {}

    Core::CCharString CountName() const
    {
        Core::CCharString name(m_prefix);
        name.Append("Count");
        return name;
    }

    Core::CCharString ItemName(std::size_t index) const
    {
        char digits[24];
        const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), index);
        Core::CCharString name(m_prefix);
        name.Append(digits, static_cast<std::int32_t>(end.ptr - digits));
        return name;
    }

private:
    Core::CCharString m_prefix;
};

} // namespace Orvex::Serialization
