/*
 * Keeps a bounds-checked list of borrowed text pointers, replaced as a whole by each SetArguments
 * call.
 */
#include "Orvex/System/CApplicationArguments.h"

namespace Orvex
{
namespace System
{

bool CApplicationArguments::SetArguments(std::int32_t count, const char* const* arguments)
{
    if (count < 0 || (count > 0 && arguments == nullptr))
    {
        m_arguments.clear();
        m_arguments.shrink_to_fit();
        return false;
    }
    // The loop below overwrites every slot, so no pointer from an earlier list survives; a count
    // of 0 never reads the array pointer.
    m_arguments.resize(static_cast<std::size_t>(count));
    m_arguments.shrink_to_fit();
    for (std::int32_t i = 0; i < count; ++i)
        m_arguments[static_cast<std::size_t>(i)] = arguments[i] != nullptr ? arguments[i] : "";
    return true;
}

const char* CApplicationArguments::GetArgument(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_arguments[static_cast<std::size_t>(index)];
}

} // namespace System
} // namespace Orvex
