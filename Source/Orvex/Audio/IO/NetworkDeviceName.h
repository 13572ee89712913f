#pragma once

#include <string>

namespace Orvex::Audio::IO
{

// The name a network audio device gives itself by default: the file name of
// the program path (after its last '/'), every ".exe" removed (byte-exact),
// then " Server".
std::string MakeNetworkDeviceName(const char* programPath);

// MakeNetworkDeviceName of the running program, computed on first use.
const char* DefaultNetworkDeviceName();

} // namespace Orvex::Audio::IO
