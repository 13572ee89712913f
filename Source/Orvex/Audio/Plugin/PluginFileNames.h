#pragma once

namespace Orvex::Audio::Plugin
{

// A name from a package or from markup used as one level of a path: a name
// that holds '/' or '\\', or is "." or "..", would leave its folder, so it
// counts as empty. Answers the name itself or "" (never null).
const char* AsSingleFileName(const char* name);

} // namespace Orvex::Audio::Plugin
