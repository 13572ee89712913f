#pragma once

#include <string>

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::Plugin
{

extern const char kPresetFilePathKey[];
extern const char kPresetFileRootKey[];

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

// The current preset file as two state keys: the stored path and its root.
// Answers whether the path was written; the root is not counted.
bool WritePresetPathKeys(Serialization::IWriteDataStream& stream, const std::string& currentPath,
                         const PresetFolders& folders);

// The current preset file after reading the two keys over currentPath. A
// complete stream without a path (or with an empty one) gives an empty path;
// an incremental one without the key keeps currentPath. A missing root
// defaults to the root of currentPath. The result is checked as
// ResolveStoredPresetPath does.
std::string ReadPresetPathKeys(const Serialization::IReadDataStream& stream, const std::string& currentPath,
                               const PresetFolders& folders, bool searchFactorySubFolder);

} // namespace Orvex::Audio::Plugin
