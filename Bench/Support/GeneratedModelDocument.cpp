/*
 * Builds model documents as text, writes each as model.velum into a temporary folder of its own,
 * and reads them back in two bare ways: through a plain xerces reader and through a CSkinParser
 * whose handlers do nothing. The path a writer returns goes to the parse functions and at the end
 * to RemoveGeneratedModelDocument; an empty path means that no document was made.
 */
#include "Support/GeneratedModelDocument.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TIArgReturnCommand.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdio>
#include <fstream>
#include <sstream>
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

// Counts the errors; does nothing else.
class CEmptyHandler : public xercesc::DefaultHandler
{
public:
    void error(const xercesc::SAXParseException&) override { ++errors; }
    // The base class throws from fatalError; counting instead leaves the outcome to the count that
    // Parse() checks.
    void fatalError(const xercesc::SAXParseException&) override { ++errors; }

    int errors = 0;
};

// Writes the text into a new temporary folder; its path, or empty.
std::string WriteModelDocumentText(const std::string& text)
{
    // mkdtemp replaces the X's in place, so this must be a writable array, and the returned folder
    // points into it.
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

} // namespace

CPlainXercesReader::CPlainXercesReader()
{
    // Has to come before any other xerces call, the creation of the reader included.
    xercesc::XMLPlatformUtils::Initialize();
    m_handler = std::make_unique<CEmptyHandler>();
    m_reader.reset(xercesc::XMLReaderFactory::createXMLReader());
    // The reader keeps a plain pointer to the handler and does not own it, so m_handler must
    // outlive its use by the reader.
    m_reader->setContentHandler(m_handler.get());
    m_reader->setErrorHandler(m_handler.get());
}

CPlainXercesReader::~CPlainXercesReader()
{
    // Members would otherwise be destroyed after this body, and so after Terminate(), while the
    // reader still needs the library to free itself.
    m_reader.reset();
    m_handler.reset();
    xercesc::XMLPlatformUtils::Terminate();
}

bool CPlainXercesReader::Parse(const char* path)
{
    auto& handler = static_cast<CEmptyHandler&>(*m_handler);
    // The handler serves every call, so the count of an earlier file must not carry over.
    handler.errors = 0;
    XMLCh* widePath = xercesc::XMLString::transcode(path);
    try
    {
        const xercesc::LocalFileInputSource source(widePath);
        m_reader->parse(source);
    }
    catch (...)
    {
        // An exception counts as an error, so the caller gets false and the transcoded path is
        // still released below.
        ++handler.errors;
    }
    xercesc::XMLString::release(&widePath);
    return handler.errors == 0;
}

std::string CopyTestModelDocument()
{
    std::ifstream file(HALVANE_SOURCE_DIR "/Tests/Data/fuzz/FuzzModelDocument/links-every-kind.velum");
    if (!file)
        return {};
    std::ostringstream text;
    text << file.rdbuf();
    return WriteModelDocumentText(text.str());
}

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
        // 7 shares no factor with 1000, so each parameter is the target of exactly one link, and
        // none links to itself: p0 goes to p3, p142 to p997, p143 wraps to p4.
        std::snprintf(line, sizeof line, "<PARAM_LINK from='p%d' to='p%d'/>\n", i, (i * 7 + 3) % 1000);
        text += line;
    }
    for (int i = 0; i < 200; ++i)
    {
        // The last formula, f199, reads p199 and p200, well inside the 1,000 parameters.
        std::snprintf(line, sizeof line, "<FORMULA_PARAM id='f%d' formula='p%d*2 + p%d'/>\n", i, i, i + 1);
        text += line;
    }
    text += "</MODEL>\n";
    return WriteModelDocumentText(text);
}

std::string WritePluginModelDocument(bool withScripts)
{
    std::string text = "<MODEL id='plugin'>\n";
    char line[300];
    for (int i = 0; i < 200; ++i)
    {
        // max runs through 1, 2, 3, 4, so the default of 0.5 is in range for each parameter.
        std::snprintf(line, sizeof line, "<PARAM id='dsp.input%d' min='0' max='%d' default='0.5'%s/>\n", i,
                      1 + i % 4, i % 5 == 0 ? " persistent='1'" : "");
        text += line;
    }
    for (int i = 0; i < 50; ++i)
    {
        // Sources are inputs 0 to 49 and targets 100 to 149; the two ranges do not meet, so no
        // link feeds another.
        std::snprintf(line, sizeof line, "<PARAM_LINK from='dsp.input%d' to='dsp.input%d'/>\n", i, 100 + i);
        text += line;
    }
    for (int i = 0; i < 30; ++i)
    {
        // Neighbouring formulas share an input: ui.level0 reads inputs 0 and 1, ui.level1 reads 1
        // and 2.
        std::snprintf(line, sizeof line,
                      "<FORMULA_PARAM id='ui.level%d' formula='dsp.input%d * 2 + max(dsp.input%d, 0.5)' "
                      "persistent='1'/>\n",
                      i, i, i + 1);
        text += line;
    }
    if (withScripts)
    {
        for (int i = 0; i < 3; ++i)
        {
            std::snprintf(line, sizeof line, "<SCRIPT script='double scaled%d(double v) { return v * %d; }'/>\n", i,
                          i + 2);
            text += line;
        }
        for (int i = 0; i < 2; ++i)
        {
            // Action 0 sets input 150 when input 160 changes, action 1 sets 151 on 161. What they
            // write is neither a trigger nor an end of a link, so no action sets off another.
            std::snprintf(line, sizeof line,
                          "<ACTION id='act%d' type='Script' script='dsp.input%d = 0.25;' requires='dsp.input%d'/>\n"
                          "<ACTION_TRIGGER action_id='act%d' event_id='dsp.input%d.value_changed'/>\n",
                          i, 150 + i, 150 + i, i, 160 + i);
            text += line;
        }
    }
    text += "</MODEL>\n";
    return WriteModelDocumentText(text);
}


void RemoveGeneratedModelDocument(const std::string& path)
{
    // rmdir takes only an empty folder, so the file has to go first; a folder that holds another
    // file stays.
    std::remove(path.c_str());
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        rmdir(path.substr(0, slash).c_str());
}

void SetBareHandlers(Orvex::AppEngine::CSkinParser& parser)
{
    parser.ResetHandlers();
    parser.SetRootElementName("MODEL");
    // Covers every element the two generators write, and further link and string elements besides.
    for (const char* name : {"MODEL", "PARAM", "PARAM_LINK", "FORMULA_PARAM", "SCRIPT", "ACTION", "ACTION_TRIGGER",
                             "PARAM_CONNECTION", "PARAM_TO_STRING_LINK", "PARAM_ANIMATED_LINK", "PARAM_MULTI_LINK",
                             "CURVE_LINK", "CURVE_MULTI_LINK", "SURFACE_LINK", "STRING_LINK", "STRING_MULTI_LINK",
                             "PROPERTY_LINK", "STRING"})
        parser.SetStartElementCommand(name, new CNothingHandler);
}

// Installs the handlers anew on each call, so that set-up is part of any time measured around it.
bool BareParseModelDocument(Orvex::AppEngine::CSkinParser& parser, const char* path)
{
    SetBareHandlers(parser);
    return parser.ParseFile(path);
}

} // namespace OrvexBench
