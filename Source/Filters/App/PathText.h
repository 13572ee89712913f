#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

// Path text helpers the program's units share.
namespace PluginsFilters::AppPaths
{

// Takes over a new array that the path functions return.
inline Orvex::Core::CCharString Adopt(char* text)
{
    return Orvex::Core::CCharString(text, true);
}

// The folder joined with one component.
inline Orvex::Core::CCharString Join(const Orvex::Core::CCharString& folder, const char* component)
{
    Orvex::Core::CCharString path(folder);
    Orvex::CoreUtilities::AppendPathComponent(path, component);
    return path;
}

} // namespace PluginsFilters::AppPaths
