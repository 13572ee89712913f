// libFuzzer entry for the VELUM parser: outside markup read with every
// directive, handlers for the common elements, a build-time script engine
// double, and a current folder holding two include fixtures. A test hook
// refuses every file outside that folder, so inputs cannot read the machine.
// Seeds: Tests/Data/fuzz/FuzzSkinParser.
#include "FolderConfinedParser.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserToXmlString.h"
#include "Orvex/AppEngine/IBuildTimeScriptEngine.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Core/TIArgReturnCommand.h"
#include "Orvex/Core/TIReturnCommand.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{

using Orvex::AppEngine::CSkinParser;
using Orvex::Containers::IConstNamedAttributes;

// Discards messages, but insists that each one comes with a text.
class CNullLog : public Orvex::Core::IMessageLog
{
public:
    void LogMessage(int, const char* text, unsigned) override
    {
        if (text == nullptr)
            std::abort();
    }
};

// Stands in for a script engine without running any script: setup steps succeed, and evaluation
// hands back the expression itself.
class CEngineDouble : public Orvex::AppEngine::IBuildTimeScriptEngine
{
public:
    bool Initialize(Orvex::Core::IMessageLog*) override { return true; }
    bool AddSectionFromFile(const char* path, Orvex::Core::IMessageLog*) override { return path != nullptr; }
    bool Build(Orvex::Core::IMessageLog*) override { return true; }
    // The result is allocated in both outcomes, and success depends on the length: a 4-character
    // expression succeeds, a 3-character one fails. Inputs can thus reach the parser's handling of
    // either.
    bool EvaluateToString(const char* expression, char** result, Orvex::Core::IMessageLog*) override
    {
        const std::size_t length = std::strlen(expression);
        *result = new char[length + 1];
        std::memcpy(*result, expression, length + 1);
        return length % 2 == 0;
    }
    // Nothing to free, since the engine is a local of the fuzz entry.
    void Release() override {}
};

// Reads every attribute the way element handlers do.
class CStart : public Orvex::Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    explicit CStart(CSkinParser& parser) : m_parser(parser) {}
    // The values read are thrown away; only the reading matters. An element with a "fail"
    // attribute makes the handler return false, so markup can trigger the failure path too.
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        double value = 0.0;
        unsigned count = 0;
        m_parser.GetDoubleAttribute(attributes, "v", value);
        m_parser.GetUIntAttribute(attributes, "n", count);
        attributes.GetIntValue("v", 0);
        attributes.GetColorValue("c", {});
        const char* parts[] = {"image", "_mouse"};
        const char* suffixes[] = {"_mask"};
        // The returned array belongs to the caller, and delete[] accepts null if there is none.
        delete[] m_parser.FindFileVariantWithSuffixes(attributes, parts, 2, suffixes, 1);
        char* text = nullptr;
        // Without a "t" attribute a fixed variable reference is expanded, so ExpandText runs for
        // each start element.
        m_parser.ExpandText(attributes.GetAttribute("t") != nullptr ? attributes.GetAttribute("t") : "$index$", &text);
        delete[] text;
        return attributes.GetAttribute("fail") == nullptr;
    }

private:
    CSkinParser& m_parser;
};

class CEnd : public Orvex::Core::TIReturnCommand<bool>
{
public:
    bool Execute() override { return true; }
};

// The fixture folder, made once per process.
const std::string& FixtureFolder()
{
    // The static's initialiser runs once, so the fixtures are written before the first parse and
    // reused afterwards.
    static const std::string folder = [] {
        const std::string path = HalvaneFuzz::MakeFuzzFolder("halvane-fuzz-skin");
        const auto write = [&](const char* name, const char* text) {
            // The name is appended without a separator, so the folder path has to end in a slash.
            if (FILE* file = std::fopen((path + name).c_str(), "wb"))
            {
                std::fputs(text, file);
                std::fclose(file);
            }
        };
        // This fixture sets a variable, includes the other file and uses the variable in an
        // attribute; the second one defines a template with a parameter and an inner-content slot.
        write("a.velum", "<A><VARIABLE id='x' value='1'/><INCLUDE_ONCE file='b.velum'/><B v='$x$'/></A>");
        write("b.velum", "<TEMPLATE id='T' p='0'><B v='$p$'><TEMPLATE_INNER_CONTENT/></B></TEMPLATE>");
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy supplies the terminating zero that ParseString needs. A zero byte inside the input
    // ends the parsed text early.
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The log and the engine are declared before the parser that holds them, so they are destroyed
    // after it.
    CNullLog log;
    CEngineDouble engine;
    HalvaneFuzz::CFolderConfinedParser parser(&log, FixtureFolder());
    parser.SetBuildTimeScriptEngine(&engine);
    for (const char* name : {"A", "B", "C", "MODEL"})
    {
        parser.SetStartElementCommand(name, new CStart(parser));
        parser.SetEndElementCommand(name, new CEnd());
    }
    // The length of the input picks the mode: odd sizes set a root element name, even sizes leave
    // it unset.
    if (size % 2 == 1)
        parser.SetRootElementName("MODEL");
    parser.SetCurrentFolder(FixtureFolder().c_str());
    parser.ParseString(text.c_str());

    // The echo of what was read parses again.
    Orvex::AppEngine::CSkinParserToXmlString echo(&log);
    echo.SetCurrentFolder(FixtureFolder().c_str());
    // This parser gets the same text but no element commands, script engine or root name.
    echo.ParseString(text.c_str());
    return 0;
}
