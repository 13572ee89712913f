#include "Orvex/Core/ClassicLocale.h"

#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

namespace Orvex
{
namespace Core
{
namespace ClassicLocale
{

namespace
{

// Created once and kept for the life of the process; null only when the C
// library could not create it, in which case the process locale is used.
locale_t Classic()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

double StringToDouble(const char* text, char** end)
{
    const locale_t locale = Classic();
    return locale != static_cast<locale_t>(nullptr) ? strtod_l(text, end, locale) : std::strtod(text, end);
}

long StringToLong(const char* text, char** end, int base)
{
    const locale_t locale = Classic();
    return locale != static_cast<locale_t>(nullptr) ? strtol_l(text, end, base, locale) : std::strtol(text, end, base);
}

CScope::CScope() : m_previous(nullptr)
{
    const locale_t locale = Classic();
    if (locale != static_cast<locale_t>(nullptr))
        m_previous = uselocale(locale);
}

CScope::~CScope()
{
    if (m_previous != nullptr)
        uselocale(static_cast<locale_t>(m_previous));
}

} // namespace ClassicLocale
} // namespace Core
} // namespace Orvex
