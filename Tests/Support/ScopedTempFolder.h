#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace Halvane::Testing
{

// A new empty folder in the system's temporary folder, deleted with its
// content when the object goes. The deletion never follows symbolic links.
class ScopedTempFolder
{
public:
    ScopedTempFolder()
    {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::random_device device;
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::filesystem::path candidate = base / ("halvane-test-" + std::to_string(device()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
            {
                m_path = candidate;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary test folder");
    }

    ~ScopedTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }

    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder joined with a relative path, as text.
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }
    std::string Text() const { return m_path.string(); }

    // Writes a file (its folder must exist) and returns its path.
    std::string WriteFile(const std::string& relative, const std::string& content) const
    {
        const std::string path = *this / relative;
        std::ofstream out(path, std::ios::binary);
        out << content;
        return path;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace Halvane::Testing
