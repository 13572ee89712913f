#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform::Windowing
{

// Names one menu of this process. Handles come from a 64-bit counter and are
// never reused: a destroyed menu's handle stays stale for good. The null
// handle names no menu.
class MenuHandle
{
public:
    constexpr MenuHandle() = default;

    // For handles carried through a message parameter (WM_MENUCOMMAND's lParam).
    static constexpr MenuHandle FromValue(std::uint64_t value) { return MenuHandle(value); }
    constexpr std::uint64_t Value() const { return m_value; }

    constexpr bool IsNull() const { return m_value == 0; }
    constexpr explicit operator bool() const { return m_value != 0; }

    friend constexpr bool operator==(MenuHandle a, MenuHandle b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(MenuHandle a, MenuHandle b) { return a.m_value != b.m_value; }

private:
    constexpr explicit MenuHandle(std::uint64_t value) : m_value(value) {}

    std::uint64_t m_value = 0;
};

} // namespace Platform::Windowing

namespace std
{
template <>
struct hash<Platform::Windowing::MenuHandle>
{
    size_t operator()(Platform::Windowing::MenuHandle handle) const noexcept
    {
        return hash<uint64_t>()(handle.Value());
    }
};
} // namespace std
