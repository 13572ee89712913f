// What the program's action tests share: the GUI action fixture (a fake
// model, the headless dialog and message-box sinks) with HOME, the XDG
// folders and TMPDIR in a temporary folder of the test's own.
#pragma once

#include "Orvex/AppEngine/GUIActions/GUIActionTestSupport.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Halvane::Testing
{

inline std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

inline bool HasLineWith(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

class AppActionTest : public OrvexTest::GUIActionTest
{
protected:
    AppActionTest()
    {
        std::filesystem::create_directories(temp.Path() / "home");
        std::filesystem::create_directories(temp.Path() / "tmp");
        environment.Set("HOME", temp / "home");
        environment.Set("XDG_CONFIG_HOME", temp / "config");
        environment.Set("XDG_DOCUMENTS_DIR", temp / "docs");
        environment.Set("TMPDIR", temp / "tmp");
    }

    // The user folder {Documents}/Tollan Audio/Halvane.
    std::filesystem::path UserFolder() const { return temp.Path() / "docs" / "Tollan Audio" / "Halvane"; }

    ScopedTempFolder temp;
    ScopedEnvironment environment;
};

} // namespace Halvane::Testing
