/*
 * Runs skin loading as two parses of the same source over one shared parser. Each pass clears the
 * parser's handlers and registers its own set, so the pass prepared last decides which callbacks
 * the parser reaches. The pre-parse leaves its result in m_preParsed, which the next load
 * consumes. During the build, the SKIN start callback hands two root flags to the elements
 * handler, and the end callback reads them to unwind the levels.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/Core/IMessageLog.h"

namespace Orvex::AppEngine
{

namespace
{
constexpr char kSkin[] = "SKIN";
}

CSkinUIFactory::CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget& skinWidget,
                               ISkinUI* parentSkinUI)
    : m_log(log), m_parser(parser), m_skinWidget(skinWidget),
      m_handler(log, parser, skinWidget.GetSkinUI(), parentSkinUI)
{
    m_handler.ResetBuildState();
    PrepareBuild();
}

CSkinUIFactory::~CSkinUIFactory()
{
    m_handler.ResetBuildState();
}

void CSkinUIFactory::Log(int type, const char* text)
{
    if (m_log != nullptr)
        m_log->LogMessage(type, text, 0);
}

// Resetting comes first because handlers left from a pre-parse would otherwise still be registered
// during the build.
void CSkinUIFactory::PrepareBuild()
{
    if (m_parser == nullptr)
        return;
    m_parser->ResetHandlers();
    m_parser->SetRootElementName(kSkin);
    m_parser->RegisterStartElementHandler(kSkin, this, &CSkinUIFactory::StartSkin);
    m_parser->RegisterEndElementHandler(kSkin, this, &CSkinUIFactory::EndSkin);
    m_handler.RegisterElementHandlers();
}

template <typename TParse>
bool CSkinUIFactory::PreParse(const char* announce, TParse parse)
{
    if (m_parser == nullptr)
        return false;
    m_parser->ResetHandlers();
    m_parser->SetRootElementName(kSkin);
    Log(Core::IMessageLog::kInformation, announce);
    m_parser->RegisterStartElementHandler(kSkin, this, &CSkinUIFactory::PreParseSkinStart);
    m_handler.RegisterPreParseHandlers();
    m_handler.GetModelFactory().DefineConstants();
    // A failed parse also overwrites an earlier success, so the next load has to pre-parse again.
    m_preParsed = parse();
    return m_preParsed;
}

bool CSkinUIFactory::PreParseSkinFile(const char* path)
{
    return PreParse("Pre-Parsing the model...", [&] { return m_parser->ParseFile(path); });
}

bool CSkinUIFactory::PreParseSkinText(const char* text)
{
    return PreParse("Pre-Parsing the skin...", [&] { return m_parser->ParseString(text); });
}

template <typename TParse>
bool CSkinUIFactory::Load(const char* source, void* loadContext, const char* announce,
                          bool (CSkinUIFactory::*preParse)(const char*), TParse parse)
{
    // On a fresh factory the source is parsed twice, here and below; after a successful
    // PreParseSkinFile, LoadSkinFile parses it only once more. A null parser ends the test early
    // but still reaches the error log.
    bool loaded = m_parser != nullptr && (m_preParsed || (this->*preParse)(source));
    if (loaded)
    {
        Log(Core::IMessageLog::kInformation, announce);
        PrepareBuild();
        m_handler.GetModelFactory().DefineConstants();
        // Set after the pre-parse, so GetLoadContext answers null during that pass and the
        // caller's pointer only during the build.
        m_loadContext = loadContext;
        loaded = parse();
        m_loadContext = nullptr;
    }
    // Cleared on success and failure alike, so one pre-parse serves one load.
    m_preParsed = false;
    if (!loaded)
        Log(Core::IMessageLog::kError, "Fatal error: skin loading failed");
    return loaded;
}

bool CSkinUIFactory::LoadSkinFile(const char* path, void* loadContext)
{
    return Load(path, loadContext, "Parsing the skin...", &CSkinUIFactory::PreParseSkinFile,
                [&] { return m_parser->ParseFile(path); });
}

bool CSkinUIFactory::LoadSkinText(const char* text, void* loadContext)
{
    return Load(text, loadContext, "Parsing the string...", &CSkinUIFactory::PreParseSkinText,
                [&] { return m_parser->ParseString(text); });
}

bool CSkinUIFactory::StartSkin(const Containers::IConstNamedAttributes& attributes)
{
    return m_handler.StartSkin(m_skinWidget, attributes, m_rootLayoutPushed, m_rootWidgetPushed);
}

bool CSkinUIFactory::PreParseSkinStart(const Containers::IConstNamedAttributes& attributes)
{
    return m_handler.PreParseSkinStart(attributes);
}

bool CSkinUIFactory::EndSkin()
{
    // Unwinds widget levels before layout levels. With both root flags set this pops two of each,
    // with neither set one of each; FinishBuild runs only after that.
    m_handler.PopWidgetLevel();
    if (m_rootWidgetPushed)
        m_handler.PopWidgetLevel();
    if (m_rootLayoutPushed)
        m_handler.PopLayoutLevel();
    m_handler.PopLayoutLevel();
    return m_handler.FinishBuild();
}

} // namespace Orvex::AppEngine
