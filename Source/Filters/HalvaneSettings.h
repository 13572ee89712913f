#pragma once

#include <cstddef>
#include <cstdint>

// The product's built-in names, limits and keys, with their default values, in
// one place.
namespace PluginsFilters
{
namespace HalvaneSettings
{

// Folder names of the user folder ({Documents}/vendor/product) when the setup
// gives none.
constexpr const char* kMakerName = "Tollan Audio";
constexpr const char* kProductName = "Halvane";

// The player filter's own product description; a player reports its
// package's description instead wherever it has one.
constexpr const char* kPlayerVendorName = "Tollan Audio";
constexpr const char* kPlayerProductName = "Halvane Player";
constexpr const char* kPlayerVersion = "1.0";
constexpr const char* kPlayerCopyright = "Copyright Tollan Audio";
constexpr const char* kPlayerDescription = "Scripting DSP Filter Player";

// The Halvane program's own product description.
constexpr const char* kApplicationVendorName = "Tollan Audio";
constexpr const char* kApplicationProductName = "Halvane";
constexpr const char* kApplicationVersion = "3.33";
constexpr const char* kApplicationCopyright = "Copyright Tollan Audio";
constexpr const char* kApplicationShortName = "ZR Halvane";

// config.ini, beside the user's scripts and logs.
constexpr const char* kConfigFileName = "config.ini";
constexpr const char* kMaxInputParamsCountKey = "maxInputParamsCount";
// Script input parameters offered when config.ini says nothing usable, and
// the largest count the parameter layout accepts.
constexpr std::int32_t kDefaultMaxInputParamsCount = 48;
constexpr std::int32_t kMaxInputParamsCountLimit = 1024;

// plugin.dat and .czz scripts come from outside: larger files are refused
// before anything is allocated for them.
constexpr std::size_t kMaxEncipheredFileBytes = 16u * 1024u * 1024u;

// The two built-in 16-byte parts of the package key (its parts 2 and 4).
// Writer and reader of plugin.dat must agree on them; changing them makes
// every exported package unreadable.
constexpr std::uint8_t kPackageKeyPart2[16] = {0x5A, 0x1C, 0x93, 0xE7, 0x42, 0xB8, 0x0D, 0x6F,
                                               0xA1, 0x37, 0xC4, 0x88, 0x2E, 0xF5, 0x60, 0x19};
constexpr std::uint8_t kPackageKeyPart4[16] = {0xC3, 0x7E, 0x14, 0x59, 0xDB, 0x26, 0x81, 0xAF,
                                               0x0B, 0x64, 0xF2, 0x3D, 0x97, 0x48, 0xE0, 0x75};

// What a plug-in host may ask of a player: longer blocks run in slices of
// this many samples, and larger state chunks are refused unread.
constexpr std::int32_t kMaxHostBlockSize = 65536;
constexpr std::int32_t kMaxStateChunkBytes = 256 * 1024 * 1024;

// The longest a script call may run before it is stopped and counted as a
// failure: the block's processing, and every other call (load, parameter
// updates, queries, output pass).
constexpr std::int32_t kBlockCallLimitMilliseconds = 500;
constexpr std::int32_t kCallLimitMilliseconds = 5000;
// Bounds of a script's stack: nested calls and bytes.
constexpr std::uint32_t kScriptCallStackLimit = 4096;
constexpr std::uint32_t kScriptStackBytesLimit = 1024u * 1024u;
} // namespace HalvaneSettings
} // namespace PluginsFilters
