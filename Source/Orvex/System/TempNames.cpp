/*
 * Makes unique paths in the temporary folder, either as a bare name or as a file or folder created
 * on the spot. Each function clears *path before doing anything that can fail, so a caller that
 * passed a valid pointer finds either null or an array it must free.
 */
#include "Orvex/System/TempNames.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Platform/OS/FileSystem.h"
#include "Platform/OS/RandomUuid.h"
#include "Platform/OS/UserFolders.h"

#include <string>

namespace Orvex
{
namespace System
{

namespace OS = Platform::OS;

bool MakeTempFolderPath(const char* /*prefix*/, char** path)
{
    if (path == nullptr)
        return false;
    *path = nullptr;
    // Uniqueness rests on the random UUID alone; the disk is not checked for an existing entry.
    const std::string uuid = OS::MakeRandomUuidText();
    if (uuid.empty())
        return false;
    Core::CCharString folder(OS::GetTempFolder().c_str());
    CoreUtilities::AppendPathComponent(folder, uuid.c_str());
    *path = folder.Duplicate();
    return true;
}

bool MakeTempFileName(const char* prefix, char** path)
{
    if (path == nullptr)
        return false;
    *path = nullptr;
    std::string created;
    // The name is chosen and the file created in one call, so the path returned already belongs to
    // an existing file.
    if (!OS::CreateUniqueFile(OS::GetTempFolder().c_str(), prefix, ".tmp", created))
        return false;
    *path = Core::CCharString(created.c_str()).Duplicate();
    return true;
}

bool MakeTempFolder(const char* prefix, char** path)
{
    if (path == nullptr)
        return false;
    *path = nullptr;
    std::string created;
    if (!OS::CreateUniqueFolder(OS::GetTempFolder().c_str(), prefix, created))
        return false;
    *path = Core::CCharString(created.c_str()).Duplicate();
    return true;
}

} // namespace System
} // namespace Orvex
