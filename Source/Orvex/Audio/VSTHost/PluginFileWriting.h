#pragma once

#include <vector>

namespace Orvex::Audio::VSTHost
{

// Writes a hosted plug-in's file (a preset, a bank) to a temporary file
// beside the path and renames it over the path once every write and the
// close succeeded; false otherwise, the target untouched.
bool WritePluginFileReplacing(const char* path, const std::vector<unsigned char>& data);

} // namespace Orvex::Audio::VSTHost
