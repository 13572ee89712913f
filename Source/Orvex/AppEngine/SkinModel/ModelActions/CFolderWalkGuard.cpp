/*
 * Sorts the entries of a recursive folder walk into folders, files and skipped ones, and refuses a
 * folder that the same walk has already entered.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"

#include "Platform/OS/FileSystem.h"

namespace Orvex::AppEngine::ModelActions
{

EWalkEntry ClassifyWalkEntry(const std::string& fullPath, bool isFolder, bool isSymbolicLink)
{
    if (isFolder)
        return EWalkEntry::kFolder;
    if (!isSymbolicLink)
        return EWalkEntry::kFile;
    if (!Platform::OS::PathExists(fullPath.c_str()))
        return EWalkEntry::kSkip;
    return Platform::OS::IsDirectory(fullPath.c_str()) ? EWalkEntry::kFolder : EWalkEntry::kFile;
}

bool CFolderWalkGuard::Enter(const std::string& folderPath)
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    if (!Platform::OS::GetFileIdentity(folderPath.c_str(), device, inode))
        return false;
    // Inode numbers repeat across devices, so both are stored; second is false for a pair already
    // in the set.
    return m_entered.emplace(device, inode).second;
}

} // namespace Orvex::AppEngine::ModelActions
