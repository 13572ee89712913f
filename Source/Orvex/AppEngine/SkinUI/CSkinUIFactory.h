#pragma once

#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

namespace Orvex::AppEngine
{

class CSkinParser;
class ISkinWidget;

// Reads one skin document, from a file or a text, into the skin widget that
// hosts it: a pre-parse pass notes which model objects the widgets refer to,
// then the build pass makes the model, the widgets, windows and one layout
// tree, arranged once when the root element ends. The parser, log and skin
// widget are not owned and must outlive the factory; one load at a time, on
// the host's GUI thread.
class CSkinUIFactory
{
public:
    // The parent skin UI is the one of the skin this one is nested in, or
    // null for a skin at the top.
    CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget& skinWidget,
                   ISkinUI* parentSkinUI = nullptr);
    ~CSkinUIFactory();
    CSkinUIFactory(const CSkinUIFactory&) = delete;
    CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;

    // False, with "Fatal error: skin loading failed", when the pre-parse or
    // the build failed; what was built stays with the skin UI and the model.
    // The load context is the caller's, kept only while the parse runs.
    bool LoadSkinFile(const char* path, void* loadContext = nullptr);
    bool LoadSkinText(const char* text, void* loadContext = nullptr);
    // Only the pre-parse; a load right after a successful one skips its own.
    bool PreParseSkinFile(const char* path);
    bool PreParseSkinText(const char* text);

    // The SKIN element's start and end in the build pass, and its start in
    // the pre-parse pass.
    bool StartSkin(const Containers::IConstNamedAttributes& attributes);
    bool EndSkin();
    bool PreParseSkinStart(const Containers::IConstNamedAttributes& attributes);

    // An element tag of the application's own widgets (see
    // CSkinUIElementsHandler::AddCustomWidgetType); used by the loads after it.
    bool AddCustomWidgetType(const char* tag, ICustomWidgetFactory* factory, bool owned)
    {
        return m_handler.AddCustomWidgetType(tag, factory, owned);
    }

    CSkinUIElementsHandler& GetElementsHandler() { return m_handler; }
    void* GetLoadContext() const { return m_loadContext; }
    bool IsPreParsed() const { return m_preParsed; }

private:
    template <typename TParse>
    bool Load(const char* source, void* loadContext, const char* announce, bool (CSkinUIFactory::*preParse)(const char*),
              TParse parse);
    template <typename TParse>
    bool PreParse(const char* announce, TParse parse);
    void PrepareBuild();
    void Log(int type, const char* text);

    Core::IMessageLog* m_log;
    CSkinParser* m_parser;
    bool m_preParsed = false;
    ISkinWidget& m_skinWidget;
    bool m_rootLayoutPushed = false;
    bool m_rootWidgetPushed = false;
    CSkinUIElementsHandler m_handler;
    void* m_loadContext = nullptr;
};

} // namespace Orvex::AppEngine
