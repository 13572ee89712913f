// Limits fontconfig to the DejaVu folder (fonts-dejavu-core), or to chosen
// files of it, so that font matching and text metrics are the same on every
// machine. Fontconfig reads its configuration once, at its first use: a test
// executable that touches fonts registers DejaVuFontEnvironment as a global
// test environment, whose SetUp runs before any test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace OrvexTest
{

inline constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

class DejaVuFontEnvironment : public ::testing::Environment
{
public:
    DejaVuFontEnvironment() = default;
    // Only these files of the DejaVu folder (copied into a temporary font
    // folder) are installed fonts.
    explicit DejaVuFontEnvironment(std::vector<std::string> files) : m_files(std::move(files)) {}

    void SetUp() override
    {
        std::random_device device;
        m_folder = std::filesystem::temp_directory_path() / ("halvane-fonts-" + std::to_string(device()));
        std::error_code error;
        std::filesystem::create_directories(m_folder / "cache", error);
        std::filesystem::path fonts = kDejaVuFolder;
        if (!m_files.empty())
        {
            fonts = m_folder / "fonts";
            std::filesystem::create_directories(fonts, error);
            for (const std::string& file : m_files)
                std::filesystem::copy_file(std::filesystem::path(kDejaVuFolder) / file, fonts / file, error);
        }
        const std::filesystem::path config = m_folder / "fonts.conf";
        std::ofstream out(config);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
            << "  <dir>" << fonts.string() << "</dir>\n"
            << "  <cachedir>" << (m_folder / "cache").string() << "</cachedir>\n"
            << "</fontconfig>\n";
        out.close();
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

private:
    std::vector<std::string> m_files;
    std::filesystem::path m_folder;
};

} // namespace OrvexTest
