#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"

#include <cstdint>
#include <vector>

namespace Orvex
{
namespace CoreUtilities
{

// A message log that keeps its messages, in the order logged, for a report:
// after a skin or model file is loaded, its messages become the loading
// report shown in a message box or written to a file. Messages whose level
// is above the maximum level are dropped (none is at construction). Not
// thread-safe: one thread at a time.
class CMemMessageLog : public Core::IMessageLog
{
public:
    CMemMessageLog() = default;

    // A null text is kept as "".
    void LogMessage(int type, const char* text, unsigned level) override;
    ~CMemMessageLog() override = default;

    // Erases every message of that type; the others keep their order.
    virtual void RemoveMessages(int type);
    virtual void Clear();
    // Messages of that type whose level is not above the maximum level.
    virtual std::int32_t CountMessages(int type) const;
    virtual std::int32_t CountAllMessages() const;

    // All levels are kept at construction (every bit set). A lower maximum
    // also hides kept messages above it from the counts and reports.
    unsigned GetMaxLevel() const { return m_maxLevel; }
    void SetMaxLevel(unsigned maxLevel) { m_maxLevel = maxLevel; }

    // The kept messages, oldest first, whatever their level.
    std::int32_t GetMessageCount() const { return static_cast<std::int32_t>(m_entries.size()); }
    // Type and text of a kept message; -1 and "" for an index out of range.
    int GetMessageType(std::int32_t index) const;
    const char* GetMessageText(std::int32_t index) const;

    // Shows the loading report of the file at skinPath in a message box over
    // the parent window (the windowing layer's handle value, 0 for none)
    // through the installed message-box service, and returns when it is
    // closed:
    // - errors: every error, and the warnings and information asked for,
    //   titled "VELUM Loading Error";
    // - else warnings, when asked for: the warnings (and information when
    //   asked for), titled "VELUM Warning";
    // - else "Skin loading successful" is logged as information, and the
    //   information is shown, when asked for, titled "VELUM Info".
    // At most 100 messages are listed; a closing line says when more
    // remained. Without a message-box service nothing is shown.
    void ReportSkinLoading(std::uint64_t parentWindow, bool showWarnings, bool showInformation, const char* skinPath);
    // The same decision written to a text file, one message per line and
    // without limit: after an error heading every message; after a warning
    // heading the warnings and information; otherwise, when asked for, the
    // information. False when the report file could not be created.
    bool WriteLoadingReport(const char* reportPath, bool showWarnings, bool showInformation, const char* skinPath);

private:
    struct Entry
    {
        int type = 0;
        Core::CCharString text;
        unsigned level = 0;
    };

    bool IsVisible(const Entry& entry) const { return entry.level <= m_maxLevel; }

    unsigned m_maxLevel = ~0u;
    std::vector<Entry> m_entries;
};

} // namespace CoreUtilities
} // namespace Orvex
