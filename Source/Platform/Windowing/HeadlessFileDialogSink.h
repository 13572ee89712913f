#pragma once

#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/IFileDialogSink.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace Platform::Windowing
{

// The file-dialog sink of the headless back end: nothing is shown; every
// dialog is recorded for tests to read and answered at once: file dialogs
// with the configured answer (cancelled at start), folder dialogs with the
// oldest queued answer (cancelled when none is left). All members may be
// called from any thread. An open dialog answered with a folder enters it,
// so answers "cancelled", unless the selected filter takes that folder as a
// file (a "*.vst3" bundle).
class HeadlessFileDialogSink final : public IFileDialogSink
{
public:
    FileDialogAnswer Show(const FileDialogRequest& request) override;
    FileDialogAnswer ShowFolder(const FolderDialogRequest& request) override;

    // The answer later dialogs give.
    void SetAnswer(const FileDialogAnswer& answer);
    // Queues the answer of one later file dialog; queued answers go first,
    // oldest first, then the one set.
    void QueueAnswer(const FileDialogAnswer& answer);

    // Copies of the recorded dialogs, oldest first.
    std::vector<FileDialogRequest> Shown() const;
    std::size_t ShownCount() const;

    // Queues the answer of a later folder dialog (each answers one).
    void QueueFolderAnswer(const FileDialogAnswer& answer);
    std::vector<FolderDialogRequest> ShownFolders() const;

    // Forgets the recorded dialogs and queued answers and goes back to
    // answering "cancelled".
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<FileDialogRequest> m_shown;
    FileDialogAnswer m_answer;
    std::deque<FileDialogAnswer> m_answers;
    std::vector<FolderDialogRequest> m_shownFolders;
    std::deque<FileDialogAnswer> m_folderAnswers;
};

} // namespace Platform::Windowing
