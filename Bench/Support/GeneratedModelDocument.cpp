#include "Support/GeneratedModelDocument.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TIArgReturnCommand.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace OrvexBench
{

namespace
{

class CNothingHandler : public Orvex::Core::TIArgReturnCommand<bool, const Orvex::Containers::IConstNamedAttributes&>
{
public:
    bool Execute(const Orvex::Containers::IConstNamedAttributes&) override { return true; }
};

} // namespace

std::string WriteGeneratedModelDocument()
{
    std::string text = "<MODEL id='bench'>\n";
    char line[200];
    for (int i = 0; i < 1000; ++i)
    {
        std::snprintf(line, sizeof line, "<PARAM id='p%d' min='0' max='1' default='0.5'%s/>\n", i,
                      i % 10 == 0 ? " persistent='1'" : "");
        text += line;
    }
    for (int i = 0; i < 1000; ++i)
    {
        std::snprintf(line, sizeof line, "<PARAM_LINK from='p%d' to='p%d'/>\n", i, (i * 7 + 3) % 1000);
        text += line;
    }
    for (int i = 0; i < 200; ++i)
    {
        std::snprintf(line, sizeof line, "<FORMULA_PARAM id='f%d' formula='p%d*2 + p%d'/>\n", i, i, i + 1);
        text += line;
    }
    text += "</MODEL>\n";
    char pattern[] = "/tmp/halvane-bench-model-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (folder == nullptr)
        return {};
    const std::string path = std::string(folder) + "/model.velum";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return {};
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

void RemoveGeneratedModelDocument(const std::string& path)
{
    std::remove(path.c_str());
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        rmdir(path.substr(0, slash).c_str());
}

bool BareParseModelDocument(Orvex::AppEngine::CSkinParser& parser, const char* path)
{
    parser.ResetHandlers();
    parser.SetRootElementName("MODEL");
    for (const char* name : {"MODEL", "PARAM", "PARAM_LINK", "FORMULA_PARAM"})
        parser.SetStartElementCommand(name, new CNothingHandler);
    return parser.ParseFile(path);
}

} // namespace OrvexBench
