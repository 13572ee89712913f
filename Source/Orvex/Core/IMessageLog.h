#pragma once

namespace Orvex::Core
{

// A sink of text messages, handed to code that can report problems without
// knowing where the messages go.
class IMessageLog
{
public:
    // Message types.
    static constexpr int kError = 0;
    static constexpr int kWarning = 1;
    static constexpr int kInformation = 2;

    // The text is copied or written at once; the caller keeps it. The level
    // only matters to logs that filter by level (higher = less important).
    virtual void LogMessage(int type, const char* text, unsigned level) = 0;
    virtual ~IMessageLog() = default;
};

} // namespace Orvex::Core
