#include "Platform/Windowing/HeadlessFileDialogSink.h"

namespace Platform::Windowing
{

FileDialogAnswer HeadlessFileDialogSink::Show(const FileDialogRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    return m_answer;
}

void HeadlessFileDialogSink::SetAnswer(const FileDialogAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = answer;
}

std::vector<FileDialogRequest> HeadlessFileDialogSink::Shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

std::size_t HeadlessFileDialogSink::ShownCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown.size();
}

void HeadlessFileDialogSink::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.clear();
    m_answer = FileDialogAnswer();
}

} // namespace Platform::Windowing
