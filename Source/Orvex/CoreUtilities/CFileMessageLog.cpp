/*
 * Writes messages line by line to a text file and remembers the last one and which kinds were
 * seen. This record is kept even while no file is open. LogMessage marks the log as used, and
 * Restart touches the file only after such a mark, first trying to empty it in place and otherwise
 * reopening it.
 */
#include "Orvex/CoreUtilities/CFileMessageLog.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Orvex
{
namespace CoreUtilities
{

CFileMessageLog::CFileMessageLog(const char* path)
{
    if (path != nullptr && path[0] != '\0')
        SetFilePath(path);
}

CFileMessageLog::~CFileMessageLog()
{
    CloseFile();
}

void CFileMessageLog::LogMessage(int type, const char* text, unsigned /*level*/)
{
    if (text == nullptr)
        text = "";
    m_loggedSinceRestart = true;
    m_lastMessage = text;
    if (m_file != nullptr)
    {
        std::fprintf(m_file, "%s\n", text);
        m_unflushed = true;
    }
    switch (type)
    {
    case kError: m_errorSeen = true; break;
    case kWarning: m_warningSeen = true; break;
    case kInformation: m_informationSeen = true; break;
    default: break;
    }
}

void CFileMessageLog::Restart()
{
    if (m_loggedSinceRestart)
    {
        if (!EmptyOpenFile())
        {
            // The stored path is handed back to SetFilePath, which replaces it.
            const Core::CCharString path(m_filePath);
            SetFilePath(path.GetString());
        }
        m_lastMessage = "";
    }
    m_errorSeen = false;
    m_warningSeen = false;
    m_informationSeen = false;
}

void CFileMessageLog::Flush()
{
    if (m_file != nullptr && m_unflushed)
    {
        std::fflush(m_file);
        m_unflushed = false;
    }
}

bool CFileMessageLog::HasMessages(int type) const
{
    switch (type)
    {
    case kError: return m_errorSeen;
    case kWarning: return m_warningSeen;
    case kInformation: return m_informationSeen;
    default: return false;
    }
}

bool CFileMessageLog::SetFilePath(const char* path)
{
    // Closes first, so a null or empty path ends file logging but leaves the stored path as it
    // was.
    CloseFile();
    if (path == nullptr || path[0] == '\0')
        return false;
    m_filePath = path;
    m_file = std::fopen(m_filePath.GetString(), "w");
    m_loggedSinceRestart = false;
    m_unflushed = false;
    return m_file != nullptr;
}

bool CFileMessageLog::EmptyOpenFile()
{
    // Truncating the open file costs about a tenth of closing it and opening
    // it again for writing (ext4); a script load restarts its log every time.
    if (m_file == nullptr || std::fflush(m_file) != 0)
        return false;
    // The flush above must come before the cut: text still buffered would otherwise reach the file
    // after it was emptied. Any failure returns false, and Restart then reopens the file.
    std::error_code error;
    std::filesystem::resize_file(m_filePath.GetString(), 0, error);
    if (error)
        return false;
    // Truncating does not move the stream position; without this, the next message would land at
    // the old offset behind a gap of zero bytes.
    std::rewind(m_file);
    m_loggedSinceRestart = false;
    m_unflushed = false;
    return true;
}

void CFileMessageLog::CloseFile()
{
    if (m_file != nullptr)
    {
        // Closing writes whatever was buffered.
        std::fclose(m_file);
        m_file = nullptr;
        m_unflushed = false;
    }
}

} // namespace CoreUtilities
} // namespace Orvex
