#pragma once

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"

#include <memory>

namespace Orvex::AngelScriptEngine
{

// The add-on's script builder with a section callback: once set, every
// pre-processed section (include and pragma directives and metadata handled
// as usual) goes to the callback instead of into the module, in the builder's
// order: a section first, then the files it includes. Used to flatten a
// script with its includes into one text. Single-threaded, like the builder.
class CSectionCallbackBuilder : public AngelScript::CScriptBuilder
{
public:
    // Text (not NUL-terminated), its length, the section's name, its line
    // offset, the builder and the user pointer. A negative result marks the
    // section failed (the add-on itself does not look at it).
    using SectionCallback = int (*)(const char* text, std::size_t length, const char* sectionName, int lineOffset,
                                    CSectionCallbackBuilder& builder, void* userParam);

    CSectionCallbackBuilder();
    ~CSectionCallbackBuilder();
    CSectionCallbackBuilder(const CSectionCallbackBuilder&) = delete;
    CSectionCallbackBuilder& operator=(const CSectionCallbackBuilder&) = delete;

    // Null restores adding sections to the module. Set before StartNewModule.
    void SetSectionCallback(SectionCallback callback, void* userParam);
    // As the add-on's, then sections are routed through the callback.
    int StartNewModule(AngelScript::asIScriptEngine* engine, const char* moduleName);
    // True when the callback refused a section since StartNewModule.
    bool SectionFailed() const { return m_sectionFailed; }

private:
    class CInterceptingModule;
    std::unique_ptr<CInterceptingModule> m_interceptor;
    SectionCallback m_callback = nullptr;
    void* m_userParam = nullptr;
    bool m_sectionFailed = false;
};

} // namespace Orvex::AngelScriptEngine
