#pragma once

#include <cstdint>
#include <string>

namespace Orvex::AppEngine
{

// Whether a sub-skin source read back from a preset or a host's state chunk
// may be loaded: only what the enclosing skin itself could load, since a skin
// runs scripts. A file (type 0) must really lie inside the enclosing skin's
// folder: '\' is read as '/', a relative path is taken from that folder, and
// the path and the folder are compared once their symbolic links, "." and
// ".." are resolved; inline markup (type 1) must be the markup the element
// declares. Any other type is refused. On success `resolved` holds the
// resolved absolute path (type 0) or the markup (type 1).
bool IsAllowedSubSkinSource(std::int32_t sourceType, const char* source, const char* skinFolder,
                            const char* declaredMarkup, std::string& resolved);

// The path with '\' read as '/', "." and empty components dropped and ".."
// taking back one component; false when ".." climbs above the root or the
// path is not absolute.
bool NormaliseAbsolutePath(const std::string& path, std::string& normalised);

} // namespace Orvex::AppEngine
