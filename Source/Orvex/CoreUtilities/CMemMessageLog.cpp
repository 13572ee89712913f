/*
 * Keeps logged messages in a vector and turns them into a loading report, either as the text of a
 * message box or as a text file. Messages pass the level limit twice: on arrival, and again
 * whenever they are counted or reported, because the limit may have been lowered in between. Both
 * reports first count the visible errors and then the warnings to pick a heading, and walk the
 * entries in logged order after that. When neither heading applies they add a success message to
 * this same log, so reporting can change the log.
 */
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include "Orvex/CoreUtilities/CFileMessageLog.h"
#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <algorithm>
#include <utility>

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

using Core::CCharString;

const std::int32_t kMaxListedMessages = 100;
const char kSuccessMessage[] = "Skin loading successful";

// Which messages a report lists, and whether each line names its type.
struct ReportFilter
{
    bool errors = false;
    bool warnings = false;
    bool information = false;
    bool typeWords = true;
};

// A path without a last component, such as null, "" or "/", gives the replacement; "/skins/a.xml"
// gives "a.xml".
CCharString FileNameOr(const char* path, const char* replacement)
{
    CCharString name;
    name.Attach(GetFileName(path));
    if (name.IsEmpty())
        name = replacement;
    return name;
}

CCharString Heading(const char* start, const CCharString& name)
{
    CCharString heading(start);
    heading.Append(name);
    heading.Append(":");
    return heading;
}

} // namespace

void CMemMessageLog::LogMessage(int type, const char* text, unsigned level)
{
    // A message dropped here is lost: raising the maximum later does not bring it back, unlike a
    // kept message that is merely hidden.
    if (level > m_maxLevel)
        return;
    Entry entry;
    entry.type = type;
    entry.text = text != nullptr ? text : "";
    entry.level = level;
    m_entries.push_back(std::move(entry));
}

void CMemMessageLog::RemoveMessages(int type)
{
    // remove_if only moves the remaining entries forward, and erase then cuts off the tail. Hidden
    // entries of the type go as well, since the level is not looked at.
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [type](const Entry& entry) { return entry.type == type; }),
        m_entries.end());
}

void CMemMessageLog::Clear()
{
    m_entries.clear();
}

std::int32_t CMemMessageLog::CountMessages(int type) const
{
    return static_cast<std::int32_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        // With a message of level 5 kept and the maximum then lowered to 3, this count leaves it
        // out while GetMessageCount still includes it.
        return entry.type == type && IsVisible(entry);
    }));
}

std::int32_t CMemMessageLog::CountAllMessages() const
{
    return static_cast<std::int32_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) { return IsVisible(entry); }));
}

int CMemMessageLog::GetMessageType(std::int32_t index) const
{
    // The range is tested before the cast, as a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && index < GetMessageCount() ? m_entries[static_cast<std::size_t>(index)].type : -1;
}

const char* CMemMessageLog::GetMessageText(std::int32_t index) const
{
    // The text belongs to the kept entry, so the pointer must not be used after that entry is
    // removed or cleared.
    return index >= 0 && index < GetMessageCount() ? m_entries[static_cast<std::size_t>(index)].text.GetString() : "";
}

void CMemMessageLog::ReportSkinLoading(std::uint64_t parentWindow, bool showWarnings, bool showInformation,
                                       const char* skinPath)
{
    const CCharString name = FileNameOr(skinPath, "the skin");

    CCharString text;
    ReportFilter filter;
    MessageBoxKind kind = MessageBoxKind::Information;
    const char* title = nullptr;
    // Errors win over warnings. With no errors, two warnings and showWarnings false, the last
    // branch is taken and the success message is logged.
    if (CountMessages(kError) > 0)
    {
        text = Heading("There were errors while loading ", name);
        filter.errors = true;
        filter.warnings = showWarnings;
        filter.information = showInformation;
        kind = MessageBoxKind::Error;
        title = "VELUM Loading Error";
    }
    else if (CountMessages(kWarning) > 0 && showWarnings)
    {
        text = Heading("There were warnings while loading ", name);
        filter.warnings = true;
        filter.information = showInformation;
        kind = MessageBoxKind::Warning;
        title = "VELUM Warning";
    }
    else
    {
        // Logged before the early return, so the log holds it even when no box is wanted. Level 0
        // passes every maximum, and the loop below then lists it with the other information.
        LogMessage(kInformation, kSuccessMessage, 0);
        if (!showInformation)
            return;
        text = Heading("Information logged while loading ", name);
        filter.information = true;
        filter.typeWords = false;
        title = "VELUM Info";
    }

    std::int32_t listed = 0;
    bool stopped = false;
    for (const Entry& entry : m_entries)
    {
        // Tested before the next entry is handled, so a log that ends with its 100th listed
        // message gets no closing line.
        if (listed == kMaxListedMessages)
        {
            stopped = true;
            break;
        }
        if (!IsVisible(entry))
            continue;
        // The word also marks the entry as selected, which is why it is set even when typeWords is
        // false and it is not printed.
        const char* word = nullptr;
        if (entry.type == kError && filter.errors)
            word = "error: ";
        else if (entry.type == kWarning && filter.warnings)
            word = "warning: ";
        else if (entry.type == kInformation && filter.information)
            word = "info: ";
        if (word == nullptr)
            continue;
        text.Append("\n- ");
        if (filter.typeWords)
            text.Append(word);
        text.Append(entry.text);
        ++listed;
    }
    if (stopped)
        text.Append("\nToo many messages emitted, stopping now.");

    // The box opens after the loop and shows a finished text, so messages logged while it is open
    // cannot disturb the iteration.
    IMessageBoxService* const service = GetMessageBoxService();
    if (service != nullptr)
        service->ShowMessage(kind, parentWindow, text.GetString(), title);
}

bool CMemMessageLog::WriteLoadingReport(const char* reportPath, bool showWarnings, bool showInformation,
                                        const char* skinPath)
{
    CFileMessageLog report(reportPath);
    // Only the opening is reported to the caller. With no open file the code still runs to the
    // end, so the success message reaches this log either way.
    const bool opened = report.IsFileOpen();

    if (CountMessages(kError) > 0)
    {
        report.LogMessage(
            kError, Heading("There were errors while loading ", FileNameOr(skinPath, "the VELUM file")).GetString(), 0);
        // The show flags play no part after an error heading: visible messages of every type are
        // written.
        for (const Entry& entry : m_entries)
            if (IsVisible(entry))
                report.LogMessage(entry.type, entry.text.GetString(), entry.level);
    }
    else if (CountMessages(kWarning) > 0 && showWarnings)
    {
        report.LogMessage(
            kWarning, Heading("There were warnings while loading ", FileNameOr(skinPath, "the skin")).GetString(), 0);
        // Information is written along with the warnings here even when showInformation is false.
        for (const Entry& entry : m_entries)
            if (IsVisible(entry) && (entry.type == kWarning || entry.type == kInformation))
                report.LogMessage(entry.type, entry.text.GetString(), entry.level);
    }
    else
    {
        LogMessage(kInformation, kSuccessMessage, 0);
        if (showInformation)
            for (const Entry& entry : m_entries)
                if (IsVisible(entry) && entry.type == kInformation)
                    report.LogMessage(entry.type, entry.text.GetString(), entry.level);
    }
    return opened;
}

} // namespace CoreUtilities
} // namespace Orvex
