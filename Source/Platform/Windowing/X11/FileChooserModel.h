#pragma once

#include "Platform/Windowing/FileDialogRequest.h"

#include <string>
#include <vector>

namespace Platform::Windowing::X11
{

// What the drawn file dialog shows and does, without a display: the folder
// it is in, that folder's entries (".." first unless at '/', then folders,
// then the files the selected filter lets through, each group by name), the
// path field, the selected entry and the filter. The dialog window feeds it
// clicks and keys and draws what it holds.
class FileChooserModel
{
public:
    enum class Mode
    {
        Open,
        Save,
        Folder,
    };

    struct Entry
    {
        std::string name;
        bool folder = false;
    };

    // What a choice came to.
    enum class Step
    {
        // Still choosing (the status may tell why).
        Stay,
        // ChosenPath() is the answer.
        Chosen,
        // A save over an existing file that must be confirmed first:
        // ChosenPath() is the file.
        AskOverwrite,
    };

    // Opens in the request's initial folder (or the folder part of its file
    // name), with the name part in the path field ("folder/." gives an empty
    // field). A folder that cannot be read falls back to the current folder,
    // then '/'.
    explicit FileChooserModel(const FileDialogRequest& request);
    // Folder mode: folders only, the path field holds the folder to choose.
    explicit FileChooserModel(const FolderDialogRequest& request);

    Mode GetMode() const { return m_mode; }
    const std::string& Folder() const { return m_folder; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::string& Field() const { return m_field; }
    // The selected entry; -1 for none.
    int Selected() const { return m_selected; }
    // 0-based; -1 without filters.
    int FilterIndex() const { return m_filterIndex; }
    // The selected filter's description; empty without filters.
    std::string FilterLabel() const;
    // Why the last choice did not end the dialog; empty otherwise.
    const std::string& Status() const { return m_status; }
    const std::string& ChosenPath() const { return m_chosen; }

    // Path field editing: typed text is added at the end; Backspace takes
    // the last character (a whole UTF-8 sequence).
    void Type(const std::string& utf8);
    void Backspace();

    // Selects an entry (out of range: none). A file puts its name into the
    // path field, a folder "name/" (Return then opens it); in folder mode
    // the field becomes the folder's whole path.
    void Select(int index);
    // Moves the selection by `delta` entries, kept in range.
    void MoveSelection(int delta);
    // The next filter, wrapping; the files are listed again.
    void NextFilter();

    // Return or Ok: the path field, resolved against the folder. A folder
    // is opened (file modes) or chosen (folder mode); a file is chosen once
    // the rules of the request hold (an existing file when it must exist,
    // the default extension added to a name without one, an existing folder
    // around it, the overwrite question for an existing file on save).
    Step Accept();
    // A double click: ".." and folders are opened, a file is accepted.
    Step Activate(int index);
    // Shows another folder (the path as typed, resolved); false, with the
    // status set, when it cannot be read.
    bool Open(const std::string& folder);

    // '/'-separated, "." and ".." resolved, no trailing '/' except for '/'
    // itself; relative paths are taken from `base`.
    static std::string Resolve(const std::string& base, const std::string& path);
    // Text fit to draw: a file name is any bytes, and one that is not UTF-8
    // shows each stray byte as U+FFFD instead of stopping the drawing.
    static std::string Displayable(const std::string& text);
    // Whether a name matches one of a filter's ';'-separated patterns
    // (case ignored; "*.*" matches every name).
    static bool MatchesPatterns(const std::string& name, const std::string& patterns);

private:
    bool List(const std::string& folder);
    std::string WithDefaultExtension(const std::string& path) const;
    void OpenFirstReadable(const std::string& wanted);

    Mode m_mode = Mode::Open;
    FileDialogRequest m_request;
    std::string m_folder;
    std::vector<Entry> m_entries;
    std::string m_field;
    int m_selected = -1;
    int m_filterIndex = -1;
    std::string m_status;
    std::string m_chosen;
};

} // namespace Platform::Windowing::X11
