#pragma once

#include <string>

namespace Orvex::Audio::Plugin
{

// The two folders a stored preset path may be relative to, by root index:
// 0 factory, 1 user.
struct PresetFolders
{
    std::string factory;
    std::string user;
};

// A preset path as the plug-in state stores it: relative to one of the
// presets folders with '/' separators, or absolute with root -1.
struct StoredPresetPath
{
    std::string path;
    int root = -1;
};

// Accepts both separators, resolves "." and ".." lexically and drops a
// trailing separator. Empty stays empty.
std::string NormalisePresetPath(const std::string& path);

// Strips the first presets folder that contains the path (ignoring case);
// without one the path stays absolute and the root is -1.
StoredPresetPath MakeStoredPresetPath(const std::string& path, const PresetFolders& folders);

// Turns a path read from a state back into a file path: normalised, joined
// to the folder of its root when relative (the factory folder for an
// unknown root). States come from hosts and pasted text, and a later save
// writes to this path, so anything that does not end in ".preset" or does
// not lie inside a presets folder once links are followed gives an empty
// path. With searchFactorySubFolder, a relative path whose file does not
// exist is looked for under the factory folder's "Factory Presets" and taken
// from there when it exists (factory presets installed one level down).
std::string ResolveStoredPresetPath(const StoredPresetPath& stored, const PresetFolders& folders,
                                    bool searchFactorySubFolder = false);

} // namespace Orvex::Audio::Plugin
