#pragma once

// Debian's SimpleIni keeps its member definitions behind SI_IMPLEMENTATION and
// its wide-character converter needs a header it does not ship; the 8-bit
// document needs neither conversion nor a library. Include SimpleIni only
// through this header so every translation unit sees the same definitions.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

namespace Orvex
{
namespace Serialization
{

// Section and key names compare without regard to ASCII letter case; texts are
// kept as bytes; one value per key; no multi-line values.
using CIniDocument = CSimpleIniA;

} // namespace Serialization
} // namespace Orvex
