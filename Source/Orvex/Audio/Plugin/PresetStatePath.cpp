/*
 * Converts the current preset's path between the absolute form used at run time and the form a
 * plug-in state stores, which is relative to the factory or user folder where possible. Writing
 * goes through MakeStoredPresetPath, which strips a folder prefix and records its root index.
 * Reading goes through ResolveStoredPresetPath, which joins the folder again and then checks the
 * extension and the real location. Both directions normalise first, so the comparisons deal with
 * '/' separators only.
 */
#include "Orvex/Audio/Plugin/PresetStatePath.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Orvex::Audio::Plugin
{

const char kPresetFilePathKey[] = "currentPresetFilePath";
const char kPresetFileRootKey[] = "currentPresetFileRoot";

namespace
{

namespace fs = std::filesystem;

const char kPresetSuffix[] = ".preset";
const char kFactorySubFolder[] = "Factory Presets";

std::string Lowered(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of non-ASCII names can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The folder as a prefix: normalised, with one trailing separator.
std::string FolderPrefix(const std::string& folder)
{
    std::string prefix = NormalisePresetPath(folder);
    // The separator stops a folder from matching a longer sibling: "/p/User" must not claim
    // "/p/User2/a.preset".
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    return prefix;
}

const std::string& FolderOfRoot(const PresetFolders& folders, int root)
{
    return root == 1 ? folders.user : folders.factory;
}

// Follows every link that exists along the path, so that a link inside a
// presets folder cannot lead out of it.
fs::path RealPath(const std::string& path)
{
    std::error_code error;
    // The weak form accepts a path whose last parts do not exist yet; on an error the path is
    // resolved by its text alone.
    fs::path real = fs::weakly_canonical(fs::path(path), error);
    return error ? fs::path(path).lexically_normal() : real;
}

bool LiesInside(const fs::path& file, const std::string& folder)
{
    if (folder.empty())
        return false;
    const fs::path base = RealPath(NormalisePresetPath(folder));
    // For base "/p/User", the file "/p/User/a/b.preset" gives "a/b.preset" and passes,
    // "/p/x.preset" gives "../x.preset" and fails, and the folder itself gives "." and fails.
    const fs::path relative = file.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

bool HasPresetExtension(const std::string& path)
{
    const std::size_t length = sizeof(kPresetSuffix) - 1;
    const std::string name = fs::path(path).filename().string();
    // The suffix is 7 characters without its terminator. The strict comparison refuses a file
    // named just ".preset", while "A.PRESET" passes.
    return name.size() > length && Lowered(name.substr(name.size() - length)) == kPresetSuffix;
}

} // namespace

std::string NormalisePresetPath(const std::string& path)
{
    if (path.empty())
        return path;
    std::string slashes = path;
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    std::string normal = fs::path(slashes).lexically_normal().generic_string();
    // Stops at one character, so that the root "/" is not emptied.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    // A path such as "a/.." cancels itself out to ".", which counts as no path.
    return normal == "." ? std::string() : normal;
}

StoredPresetPath MakeStoredPresetPath(const std::string& path, const PresetFolders& folders)
{
    StoredPresetPath stored{NormalisePresetPath(path), -1};
    const std::string loweredPath = Lowered(stored.path);
    for (int root = 0; root < 2; ++root)
    {
        const std::string prefix = FolderPrefix(FolderOfRoot(folders, root));
        // Lowering works byte by byte and keeps the length, so the prefix size measured here also
        // fits the original spelling erased below. With factory folder "/p/F",
        // "/p/f/Bass/a.preset" becomes "Bass/a.preset" with root 0.
        if (prefix.empty() || loweredPath.compare(0, prefix.size(), Lowered(prefix)) != 0)
            continue;
        stored.path.erase(0, prefix.size());
        stored.root = root;
        break;
    }
    return stored;
}

std::string ResolveStoredPresetPath(const StoredPresetPath& stored, const PresetFolders& folders,
                                    bool searchFactorySubFolder)
{
    std::string path = NormalisePresetPath(stored.path);
    if (path.empty())
        return path;
    if (fs::path(path).is_relative())
    {
        const std::string relative = path;
        const std::string folder = NormalisePresetPath(FolderOfRoot(folders, stored.root));
        // Without a folder, a relative path would be looked up from the process's working
        // directory.
        if (folder.empty())
            return std::string();
        path = NormalisePresetPath(folder + '/' + relative);
        std::error_code error;
        // The error argument keeps exists from throwing; a file found directly under its root wins
        // over the subfolder.
        if (searchFactorySubFolder && !folders.factory.empty() && !fs::exists(path, error))
        {
            const std::string candidate =
                NormalisePresetPath(folders.factory + '/' + kFactorySubFolder + '/' + relative);
            if (fs::exists(candidate, error))
                path = candidate;
        }
    }
    if (!HasPresetExtension(path))
        return std::string();
    // Links are followed for the check only; the answer keeps the unresolved path, so
    // MakeStoredPresetPath can still match it against the folder prefix.
    const fs::path real = RealPath(path);
    if (!LiesInside(real, folders.factory) && !LiesInside(real, folders.user))
        return std::string();
    return path;
}

bool WritePresetPathKeys(Serialization::IWriteDataStream& stream, const std::string& currentPath,
                         const PresetFolders& folders)
{
    const StoredPresetPath stored = MakeStoredPresetPath(currentPath, folders);
    const bool written = stream.WriteString(kPresetFilePathKey, stored.path.c_str());
    stream.WriteInt(kPresetFileRootKey, stored.root);
    return written;
}

std::string ReadPresetPathKeys(const Serialization::IReadDataStream& stream, const std::string& currentPath,
                               const PresetFolders& folders, bool searchFactorySubFolder)
{
    char* text = nullptr;
    const bool present = stream.ReadString(kPresetFilePathKey, text);
    const std::unique_ptr<char[]> owned(text);
    // A binary state may hold a text without data: read as empty.
    const std::string read = text != nullptr ? text : "";
    // An incremental stream that holds the key with an empty text passes this test, but still ends
    // with an empty path in ResolveStoredPresetPath.
    if (!stream.IsIncremental() && (!present || read.empty()))
        return std::string();

    // The current path stays absolute, so a root read alone cannot move it.
    StoredPresetPath stored{present ? read : currentPath, MakeStoredPresetPath(currentPath, folders).root};
    std::int32_t root = stored.root;
    stream.ReadInt(kPresetFileRootKey, root);
    stored.root = root;
    return ResolveStoredPresetPath(stored, folders, searchFactorySubFolder);
}

} // namespace Orvex::Audio::Plugin
