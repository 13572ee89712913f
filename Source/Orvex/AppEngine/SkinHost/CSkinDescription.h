#pragma once

#include "Orvex/AppEngine/SkinBindings/ISkinWidget.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::AppEngine
{

// The description a skin host keeps of its document, as the SKIN element
// gives it: who made the skin, and how its loading is reported. Both skin
// hosts take the element's settings through it. GUI thread only.
class CSkinDescription : public virtual ISkinWidget
{
public:
    const char* GetAuthor() const { return m_author.GetString(); }
    const char* GetComment() const { return m_comment.GetString(); }
    const char* GetName() const { return m_name.GetString(); }
    const char* GetLanguageVersion() const { return m_languageVersion.GetString(); }
    const char* GetEngineVersion() const { return m_engineVersion.GetString(); }
    bool GetShowWarnings() const { return m_showWarnings; }
    bool GetShowInfo() const { return m_showInfo; }
    bool GetShowMessages() const { return m_showMessages; }
    const char* GetLogFilePath() const { return m_logFilePath.GetString(); }

    void SetAuthor(const char* author) override { m_author = Text(author); }
    void SetComment(const char* comment) override { m_comment = Text(comment); }
    void SetName(const char* name) override { m_name = Text(name); }
    void SetLanguageVersion(const char* version) override { m_languageVersion = Text(version); }
    void SetEngineVersion(const char* version) override { m_engineVersion = Text(version); }
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    void SetShowMessages(bool show) override { m_showMessages = show; }
    void SetLogFilePath(const char* path) override { m_logFilePath = Text(path); }

private:
    static Core::CCharString Text(const char* text) { return Core::CCharString(text != nullptr ? text : ""); }

    Core::CCharString m_author;
    Core::CCharString m_name;
    Core::CCharString m_comment;
    Core::CCharString m_languageVersion;
    Core::CCharString m_engineVersion;
    bool m_showWarnings = true;
    bool m_showInfo = false;
    bool m_showMessages = true;
    Core::CCharString m_logFilePath;
};

} // namespace Orvex::AppEngine
