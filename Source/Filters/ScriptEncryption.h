#pragma once

namespace Orvex::Core
{
class IMessageLog;
}

namespace PluginsFilters
{

// Flattens a script with its includes into the destination (each section's
// pre-processed text followed by "\n", the including section first) and,
// with a key that is not all zero bytes, enciphers the result in place (a
// .czz file). Errors go to the log (may be null) at the error level:
// "<destination> : cannot write file", "<destination> : failed preprocessing
// file", "Invalid encryption key", "File encryption failed". The key is 128
// characters without a NUL, or null. A partly written destination is left.
bool PreprocessAndEncryptScript(const char* sourcePath, const char* destinationPath, const char* key,
                                Orvex::Core::IMessageLog* log);

} // namespace PluginsFilters
