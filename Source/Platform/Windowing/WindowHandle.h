#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Platform::Windowing
{

// Names one window of this process. Handles come from a 64-bit counter that
// never wraps in practice, so a handle is never reused: once its window is
// destroyed it stays stale for good and can never name a newer window.
// The null handle (value 0) names no window.
class WindowHandle
{
public:
    constexpr WindowHandle() = default;

    // For handles carried through a message parameter.
    static constexpr WindowHandle FromValue(std::uint64_t value) { return WindowHandle(value); }
    constexpr std::uint64_t Value() const { return m_value; }

    constexpr bool IsNull() const { return m_value == 0; }
    constexpr explicit operator bool() const { return m_value != 0; }

    friend constexpr bool operator==(WindowHandle a, WindowHandle b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(WindowHandle a, WindowHandle b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(WindowHandle a, WindowHandle b) { return a.m_value < b.m_value; }

private:
    constexpr explicit WindowHandle(std::uint64_t value) : m_value(value) {}

    std::uint64_t m_value = 0;
};

} // namespace Platform::Windowing

namespace std
{
template <>
struct hash<Platform::Windowing::WindowHandle>
{
    size_t operator()(Platform::Windowing::WindowHandle handle) const noexcept
    {
        return hash<uint64_t>()(handle.Value());
    }
};
} // namespace std
