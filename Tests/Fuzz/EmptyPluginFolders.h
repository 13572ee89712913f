// The plug-in folders and HOME of a fuzzer: one empty temporary folder, so
// nothing found by a search can load. Made once, removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace HalvaneFuzz
{

struct SEmptyFolders
{
    SEmptyFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "halvane-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        setenv("HOME", folder.c_str(), 1);
        setenv("VST_PATH", folder.c_str(), 1);
        setenv("VST3_PATH", folder.c_str(), 1);
    }
    ~SEmptyFolders()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    std::string folder;
};

} // namespace HalvaneFuzz
