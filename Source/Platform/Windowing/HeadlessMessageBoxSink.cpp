/*
 * Records each message box and answers it at once from one stored button index, which stays in
 * force until SetAnswer changes it.
 */
#include "Platform/Windowing/HeadlessMessageBoxSink.h"

#include <algorithm>

namespace Platform::Windowing
{

int HeadlessMessageBoxSink::Show(const MessageBoxRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    // A box without captions counts as having one button, so 0 is valid for it. With three
    // buttons, 0 to 2 pass and 3 gives -1.
    const int buttonCount = static_cast<int>(std::max<std::size_t>(request.buttons.size(), 1));
    return m_answer >= 0 && m_answer < buttonCount ? m_answer : -1;
}

void HeadlessMessageBoxSink::SetAnswer(int buttonIndex)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = buttonIndex;
}

std::vector<MessageBoxRequest> HeadlessMessageBoxSink::Shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

std::size_t HeadlessMessageBoxSink::ShownCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown.size();
}

void HeadlessMessageBoxSink::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the record is dropped; m_answer keeps its value.
    m_shown.clear();
}

} // namespace Platform::Windowing
