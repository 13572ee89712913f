#pragma once

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Halvane::Testing
{

// Points HOME, the XDG folders and TMPDIR at a fresh temporary folder before
// anything of the filter looks for its folders. Death tests start a fresh
// process (not a fork, which would inherit the per-process statics that they
// are there to test).
class FilterFoldersTest : public ::testing::Test
{
protected:
    FilterFoldersTest()
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::filesystem::create_directories(m_temp.Path() / "home");
        std::filesystem::create_directories(m_temp.Path() / "tmp");
        m_environment.Set("HOME", m_temp / "home");
        m_environment.Set("XDG_CONFIG_HOME", m_temp / "config");
        m_environment.Set("XDG_DOCUMENTS_DIR", m_temp / "docs");
        m_environment.Set("TMPDIR", m_temp / "tmp");
    }

    std::string Documents() const { return m_temp / "docs"; }
    const ScopedTempFolder& Temp() const { return m_temp; }

private:
    ScopedTempFolder m_temp;
    ScopedEnvironment m_environment;
};

} // namespace Halvane::Testing
