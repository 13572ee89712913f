/*
 * Builds a default display name from the running program's path.
 */
#include "Orvex/Audio/IO/NetworkDeviceName.h"

#include "Orvex/System/CModuleInfo.h"

#include <cstring>

namespace Orvex::Audio::IO
{

std::string MakeNetworkDeviceName(const char* programPath)
{
    std::string name = programPath != nullptr ? programPath : "";
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    static const char kExtension[] = ".exe";
    const std::size_t length = std::strlen(kExtension);
    // The search resumes at the place of the removal, so repeated extensions go too:
    // "/opt/a.exe.exe" becomes "a Server".
    for (std::size_t found = name.find(kExtension); found != std::string::npos; found = name.find(kExtension, found))
        name.erase(found, length);
    return name + " Server";
}

const char* DefaultNetworkDeviceName()
{
    // The static string keeps the returned pointer valid after the call; a null path gives just "
    // Server".
    static const std::string name = MakeNetworkDeviceName(System::CModuleInfo().GetPath());
    return name.c_str();
}

} // namespace Orvex::Audio::IO
