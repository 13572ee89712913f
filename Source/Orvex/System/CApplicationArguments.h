#pragma once

#include <cstdint>
#include <vector>

namespace Orvex
{
namespace System
{

// The command-line argument list of the application object: pointers to the
// caller's argument texts (UTF-8; on Linux the program's argv already is),
// argument 0 being the program. The texts are not copied and must outlive the
// list; argv does. The application object of the GUI holds one and offers
// each argument after the program to its handler. Not thread-safe.
class CApplicationArguments
{
public:
    CApplicationArguments() = default;

    // Sizes the list to `count` (shrinking allowed) and points entry i at
    // arguments[i]; a null entry reads as "". A negative count, or a null
    // array with a positive count, empties the list and returns false.
    bool SetArguments(std::int32_t count, const char* const* arguments);

    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_arguments.size()); }
    // The text of argument `index`; null when the index is out of range.
    const char* GetArgument(std::int32_t index) const;

private:
    std::vector<const char*> m_arguments;
};

} // namespace System
} // namespace Orvex
