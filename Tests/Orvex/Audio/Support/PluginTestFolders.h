#pragma once

#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <string>

namespace OrvexTest::Audio
{

// A temporary home with its own XDG settings and documents folders, and the
// path of a plug-in module file inside it (not created), for the plug-in's
// per-user and data folders.
struct CPluginTestFolders
{
    Halvane::Testing::ScopedTempFolder temp;
    Halvane::Testing::ScopedEnvironment environment;
    std::string config = temp / "config";
    std::string documents = temp / "documents";
    std::string module = temp / "bin/MyPlug.so";

    CPluginTestFolders()
    {
        environment.Set("HOME", temp / "home");
        environment.Set("XDG_CONFIG_HOME", config);
        environment.Set("XDG_DOCUMENTS_DIR", documents);
        environment.Set("TMPDIR", temp.Text());
    }
};

} // namespace OrvexTest::Audio
