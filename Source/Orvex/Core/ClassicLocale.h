#pragma once

// Number conversions in the classic "C" locale whatever the process locale
// (a host may have set a decimal-comma locale). Thread-safe: nothing global is
// changed.
namespace Orvex
{
namespace Core
{
namespace ClassicLocale
{

double StringToDouble(const char* text, char** end);
long StringToLong(const char* text, char** end, int base);

// While alive, the calling thread formats and parses in the "C" locale (for
// the printf family); the thread's previous locale comes back on destruction.
class CScope
{
public:
    CScope();
    ~CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

private:
    void* m_previous;
};

} // namespace ClassicLocale
} // namespace Core
} // namespace Orvex
