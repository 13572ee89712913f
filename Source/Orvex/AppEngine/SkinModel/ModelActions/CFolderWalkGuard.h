#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace Orvex::AppEngine::ModelActions
{

// What a recursive walk makes of one folder entry: a symbolic link counts as
// what it points to, and a dangling one is skipped.
enum class EWalkEntry
{
    kSkip,
    kFile,
    kFolder
};
EWalkEntry ClassifyWalkEntry(const std::string& fullPath, bool isFolder, bool isSymbolicLink);

// The folders one recursive walk has entered, by device and inode, so that a
// folder reached again (through a link loop or a second link) is not walked
// twice. One walk, one thread.
class CFolderWalkGuard
{
public:
    // True the first time the folder is met; false when it was entered before
    // or cannot be identified.
    bool Enter(const std::string& folderPath);

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_entered;
};

} // namespace Orvex::AppEngine::ModelActions
