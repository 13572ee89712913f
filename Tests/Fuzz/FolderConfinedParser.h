#pragma once

// What the markup fuzz targets share: a parser that refuses every path outside
// one folder, so inputs cannot read the machine, and that folder, made once per
// process under /tmp.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Core/IMessageLog.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace HalvaneFuzz
{

class CFolderConfinedParser : public Orvex::AppEngine::CSkinParser
{
public:
    CFolderConfinedParser(Orvex::Core::IMessageLog* log, std::string folder)
        : CSkinParser(log), m_folder(std::move(folder))
    {
    }

protected:
    bool AcceptsPath(const char* path) override { return std::strncmp(path, m_folder.c_str(), m_folder.size()) == 0; }

private:
    std::string m_folder;
};

// A new folder "/tmp/<prefix>-XXXXXX/" (with its trailing '/'); aborts when
// none can be made, since the target cannot run without it.
inline std::string MakeFuzzFolder(const char* prefix)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (made == nullptr)
        std::abort();
    return std::string(made) + "/";
}

} // namespace HalvaneFuzz
