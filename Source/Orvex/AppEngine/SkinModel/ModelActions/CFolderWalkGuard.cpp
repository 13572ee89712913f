#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"

#include "Platform/OS/FileIdentity.h"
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
    Platform::OS::FileIdentity identity;
    if (!Platform::OS::GetFileIdentity(folderPath.c_str(), identity))
        return false;
    return m_entered.emplace(identity.device, identity.inode).second;
}

} // namespace Orvex::AppEngine::ModelActions
