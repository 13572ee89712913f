#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"

#include <cstdio>

namespace Orvex
{
namespace CoreUtilities
{

// A message log that writes each message as one line of a text file (or only
// remembers it, without a file). It remembers the last message and which
// message types were seen. Writes are buffered until Flush or until the log
// is destroyed. Not thread-safe: one thread at a time.
class CFileMessageLog : public Core::IMessageLog
{
public:
    // With a path, the file is created or truncated at once; null or "" keeps
    // the messages in memory only. A file that cannot be opened leaves the
    // log working in memory.
    explicit CFileMessageLog(const char* path = nullptr);
    CFileMessageLog(const CFileMessageLog&) = delete;
    CFileMessageLog& operator=(const CFileMessageLog&) = delete;
    ~CFileMessageLog() override;

    // The level is ignored; types other than 0, 1, 2 are written but mark no
    // type as seen. A null text is logged as "".
    void LogMessage(int type, const char* text, unsigned level) override;

    // When anything was logged since the last restart, the file is truncated
    // and opened again and the last message becomes "". The seen types are
    // cleared in every case.
    void Restart();
    void Flush();
    const char* GetLastMessage() const { return m_lastMessage.GetString(); }
    // A message of that type (0 error, 1 warning, 2 information) was logged
    // since the last restart; false for any other type.
    bool HasMessages(int type) const;
    bool HasUnflushedOutput() const { return m_unflushed; }
    // Closes the file; a null or empty path stops there (no file, the old path
    // is kept). Otherwise the path is stored and its file created or
    // truncated. False when no file is open afterwards.
    bool SetFilePath(const char* path);
    // True while a file is open for writing.
    bool IsFileOpen() const { return m_file != nullptr; }

private:
    void CloseFile();
    // Empties the open file in place and writes on from its start; false
    // when there is none or it cannot be emptied.
    bool EmptyOpenFile();

    Core::CCharString m_lastMessage;
    Core::CCharString m_filePath;
    bool m_loggedSinceRestart = false;
    bool m_unflushed = false;
    std::FILE* m_file = nullptr;
    bool m_errorSeen = false;
    bool m_warningSeen = false;
    bool m_informationSeen = false;
};

} // namespace CoreUtilities
} // namespace Orvex
