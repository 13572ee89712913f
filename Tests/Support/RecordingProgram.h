#pragma once

#include "Support/ScopedTempFolder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace Halvane::Testing
{

// A program that writes each of its arguments as "<argument>" on a line of
// the file next to itself named after it + ".args", then renames it into
// place so a reader never sees it half written.
inline std::string WriteRecordingProgram(const ScopedTempFolder& temp, const std::string& relative)
{
    const std::string path =
        temp.WriteFile(relative, "#!/bin/sh\n"
                                 "out=\"$0.args\"\n"
                                 ": > \"$out.part\"\n"
                                 "for a in \"$@\"; do printf '<%s>\\n' \"$a\" >> \"$out.part\"; done\n"
                                 "mv \"$out.part\" \"$out\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// The PATH with the folder first; the recording program itself needs the
// usual tools.
inline std::string PathWithFirst(const std::string& folder)
{
    const char* const path = std::getenv("PATH");
    return folder + ":" + (path != nullptr ? path : "/usr/bin:/bin");
}

// The arguments of the program's next run, waited for generously: the program
// runs on its own and the machine may be busy. The record is removed, so the
// next call waits for the next run.
inline std::string WaitForArguments(const std::string& program)
{
    const std::string record = program + ".args";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(record) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string arguments = ReadWholeFile(record);
    std::error_code ignored;
    std::filesystem::remove(record, ignored);
    return arguments;
}

} // namespace Halvane::Testing
