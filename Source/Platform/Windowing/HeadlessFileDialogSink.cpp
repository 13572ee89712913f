/*
 * Answers file and folder dialogs from answers supplied beforehand, so callers never wait for a
 * user. The two kinds keep separate records and queues under one mutex, which each method holds
 * from start to end. A test must set or queue its answers before the code under test shows the
 * dialog, because the answer is picked during the call.
 */
#include "Platform/Windowing/HeadlessFileDialogSink.h"

#include "Platform/Windowing/FileDialogPatterns.h"

#include <filesystem>
#include <system_error>

namespace Platform::Windowing
{

FileDialogAnswer HeadlessFileDialogSink::Show(const FileDialogRequest& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown.push_back(request);
    // The set answer is only copied, so it serves again for later dialogs; a queued one replaces
    // the copy and is used up.
    FileDialogAnswer answer = m_answer;
    if (!m_answers.empty())
    {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    // As the drawn dialog does, an open dialog enters a folder that the
    // selected filter does not take as a file, and nothing is chosen here.
    std::error_code error;
    // The error_code overload makes a missing path count as no folder instead of throwing, so such
    // an answer is returned unchanged. A queued answer is already popped here and stays consumed
    // even when the folder turns it into a cancel.
    if (request.kind == FileDialogKind::Open && answer.outcome == FileDialogOutcome::Chosen &&
        std::filesystem::is_directory(answer.path, error))
    {
        const std::string name = std::filesystem::path(answer.path).filename().string();
        if (!FilterTakesFolder(name, SelectedFilterPatterns(request)))
        {
            return FileDialogAnswer();
        }
    }
    return answer;
}

void HeadlessFileDialogSink::QueueAnswer(const FileDialogAnswer& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(answer);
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
    m_answers.clear();
    m_shownFolders.clear();
    m_folderAnswers.clear();
}

} // namespace Platform::Windowing
