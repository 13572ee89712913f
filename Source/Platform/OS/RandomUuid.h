#pragma once

#include <string>

namespace Platform::OS
{

// A new random (version 4) UUID as 36 lower-case characters,
// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" with y one of 8, 9, a, b; "" when the
// system has no source of random numbers. Any thread.
std::string MakeRandomUuidText();

} // namespace Platform::OS
