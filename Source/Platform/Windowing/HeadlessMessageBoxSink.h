#pragma once

#include "Platform/Windowing/IMessageBoxSink.h"
#include "Platform/Windowing/MessageBoxRequest.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace Platform::Windowing
{

// The message-box sink of the headless back end: nothing is shown; every box
// is recorded for tests to read, and answered at once with the configured
// button. All members may be called from any thread.
class HeadlessMessageBoxSink final : public IMessageBoxSink
{
public:
    // Records the request and answers the configured button, or -1 when the
    // box has no button with that index.
    int Show(const MessageBoxRequest& request) override;

    // The button index that later boxes answer; -1 answers as if the user
    // closed the box. 0 (the first button) at start.
    void SetAnswer(int buttonIndex);

    // Copies of the recorded boxes, oldest first.
    std::vector<MessageBoxRequest> Shown() const;
    std::size_t ShownCount() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<MessageBoxRequest> m_shown;
    int m_answer = 0;
};

} // namespace Platform::Windowing
