#include "Platform/Windowing/HeadlessFileDialogSink.h"

namespace Platform::Windowing
{

FileDialogAnswer HeadlessFileDialogSink::Show(const FileDialogRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    return m_answer;
}

FileDialogAnswer HeadlessFileDialogSink::ShowFolder(const FolderDialogRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shownFolders.push_back(request);
    if (m_folderAnswers.empty())
    {
        return FileDialogAnswer();
    }
    const FileDialogAnswer answer = m_folderAnswers.front();
    m_folderAnswers.pop_front();
    return answer;
}

void HeadlessFileDialogSink::QueueFolderAnswer(const FileDialogAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_folderAnswers.push_back(answer);
}

std::vector<FolderDialogRequest> HeadlessFileDialogSink::ShownFolders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shownFolders;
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
    m_shownFolders.clear();
    m_folderAnswers.clear();
}

} // namespace Platform::Windowing
