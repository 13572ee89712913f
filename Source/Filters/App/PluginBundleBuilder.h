#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex::Core
{
class IMessageLog;
}

namespace PluginsFilters
{

class CHlvPlayerProject;

// What the export hands the builder for one target.
struct BundleRequest
{
    // The script (.cxx) or native module (.x86, .x64, .bin) to put in.
    Orvex::Core::CCharString dspFile;
    // The player binary of this format and platform.
    Orvex::Core::CCharString templateFile;
    // "vst3.linux.x64", "vst2.win.x64", "au.mac", ...: the builder tells the
    // layout from the words it holds ("linux", "win", "mac", "aax", "vst3",
    // "au.mac", "x86", "x64").
    Orvex::Core::CCharString templateId;
    // Content copied into the plug-in's Skins folder; empty for none.
    Orvex::Core::CCharString skinsFolder;
    // Content copied into the top of the data folder; empty for none.
    Orvex::Core::CCharString extraFolder;
    // The package record written as plugin.dat; not owned.
    CHlvPlayerProject* project = nullptr;
};

// Lays out one plug-in at the bundle path: the player binary copied from the
// template (inside the bundle folders for bundle formats; Info.plist and
// PkgInfo for macOS), and beside the binary (inside Contents/Resources for
// macOS) the data folder "<name> data", deleted first and made afresh, with
// Resources/dsp-scripts/default.* (the flattened or enciphered script, or
// the native module), the script's "-data" folder, Resources/plugin.dat, the
// Skins and the extra content. Linux: "Name.so" with "Name data" beside it;
// "Name.vst3/Contents/x86_64-linux/Name.so" with "Name data" beside that.
// Every failure is logged (null: not reported) at the error level and gives
// false; what was written stays. GUI thread of the export.
bool BuildPluginBundle(const BundleRequest& request, const char* bundlePath, Orvex::Core::IMessageLog* log);

// True when the path exists; otherwise logs path + " : cannot access file".
bool CheckFileAccess(const char* path, Orvex::Core::IMessageLog* log);
// The path without its last extension, then "-data".
Orvex::Core::CCharString GetScriptDataFolder(const char* path);
// "a.b.c": a << 16 | b << 8 | c. With at most one dot the second part is
// read digit by digit, each leading '0' moving the next digit down a byte:
// "1.2" 0x010200, "1.25" 0x010205, "1.05" 0x010005, "3" 0x030000, "" 0.
std::uint32_t ParseVersionNumber(const char* version);
// The bundle identifier form: lower case, blanks removed, every character
// other than a-z, 0-9, '-' and '.' replaced by '-'.
Orvex::Core::CCharString MakeReverseIdText(const char* text);

} // namespace PluginsFilters
