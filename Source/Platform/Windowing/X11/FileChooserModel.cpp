/*
 * Keeps the state behind a file or folder chooser: the current folder, its listing, the selected
 * entry, an editable path field and a status message. Opening a folder fills the listing through
 * List, and typing or selecting edits the field. Accept resolves that field against the current
 * folder and returns a step telling the caller to stay, ask about overwriting or take the chosen
 * path. Activate on a file goes through Select and then Accept, so a picked name and a typed one
 * pass the same checks.
 */
#include "Platform/Windowing/X11/FileChooserModel.h"

#include "Platform/Windowing/FileDialogPatterns.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace Platform::Windowing::X11
{

namespace
{

// A typed path longer than the system's own limit names nothing.
constexpr std::size_t kChooserFieldLimit = 4096;

// The error_code overload does not throw when the working directory has been removed; the root
// stands in for it.
std::string ChooserCurrentFolder()
{
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string("/") : current.string();
}

// Follows symbolic links, and counts a path that cannot be examined as no folder.
bool ChooserIsFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

bool ChooserExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// "/a/b" gives "/a", while "/a" and a bare name both give "/".
std::string ChooserParentOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
    {
        return "/";
    }
    return path.substr(0, slash);
}

} // namespace

FileChooserModel::FileChooserModel(const FileDialogRequest& request)
    : m_mode(request.kind == FileDialogKind::Save ? Mode::Save : Mode::Open), m_request(request)
{
    if (!request.filters.empty())
    {
        // The request counts filters from 1. With three filters, 0 becomes -1 and is clamped to 0,
        // and 5 becomes 4 and is clamped to 2. This must precede OpenFirstReadable, since List
        // reads the index.
        m_filterIndex = std::clamp(request.filterIndex - 1, 0, static_cast<int>(request.filters.size()) - 1);
    }
    const std::string base = Resolve(ChooserCurrentFolder(), request.initialDirectory);
    std::string folder = base;
    std::string name = request.fileName;
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
    {
        // A file name may carry its own folder: "sub/a.txt" lists "sub" under the base and leaves
        // "a.txt" for the field. For "/a.txt" the part before the slash is empty, which Resolve
        // would take as the base, so the root is passed explicitly.
        folder = Resolve(base, slash == 0 ? std::string("/") : name.substr(0, slash));
        name = name.substr(slash + 1);
    }
    if (name == ".")
    {
        name.clear();
    }
    OpenFirstReadable(folder);
    m_field = name;
}

FileChooserModel::FileChooserModel(const FolderDialogRequest& request) : m_mode(Mode::Folder)
{
    OpenFirstReadable(Resolve(ChooserCurrentFolder(), request.initialFolder));
    // Starts from the folder that was actually opened, so accepting at once chooses what is shown.
    m_field = m_folder;
}

// Falls back from the wanted folder to the working directory and then the root. It calls List
// directly, so a fallback leaves no status message.
void FileChooserModel::OpenFirstReadable(const std::string& wanted)
{
    for (const std::string& folder : {wanted, ChooserCurrentFolder(), std::string("/")})
    {
        if (List(folder))
        {
            m_folder = folder;
            return;
        }
    }
    m_folder = "/";
}

std::string FileChooserModel::FilterLabel() const
{
    if (m_filterIndex < 0)
    {
        return {};
    }
    const auto& filter = m_request.filters[static_cast<std::size_t>(m_filterIndex)];
    // A filter without a label is shown by its pattern text.
    return filter.first.empty() ? filter.second : filter.first;
}

// An absolute path replaces the base and an empty one yields it. The work is purely textual:
// "/a/b" with "../c/" becomes "/a/c", and ".." after a symbolic link leads to the parent as
// written, not to that of the link's target.
std::string FileChooserModel::Resolve(const std::string& base, const std::string& path)
{
    std::string joined;
    if (!path.empty() && path.front() == '/')
    {
        joined = path;
    }
    else if (path.empty())
    {
        joined = base;
    }
    else
    {
        // A base of "/" joined with "etc" makes "//etc", which is reduced to "/etc" below.
        joined = base + "/" + path;
    }
    std::string normal = std::filesystem::path(joined).lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
    {
        normal.pop_back();
    }
    // Repeated leading separators name the root all the same.
    while (normal.size() > 1 && normal[0] == '/' && normal[1] == '/')
    {
        normal.erase(0, 1);
    }
    return normal.empty() ? std::string("/") : normal;
}

// Copies well-formed UTF-8 and puts U+FFFD in place of malformed bytes and codes below 0x20. The
// result is for showing, as a replaced byte can no longer name the file on disk.
std::string FileChooserModel::Displayable(const std::string& text)
{
    std::string shown;
    std::size_t at = 0;
    while (at < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t lowest = 0;
        if (lead < 0x80)
        {
            length = 1;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            lowest = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            lowest = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            lowest = 0x10000;
        }
        bool valid = length != 0 && at + length <= text.size();
        // The shift leaves the payload bits of the lead byte. For E2 82 AC the mask is 0x0F, so
        // the code grows from 0x2 to 0x82 to 0x20AC.
        std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t index = 1; valid && index < length; ++index)
        {
            const auto next = static_cast<unsigned char>(text[at + index]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, such as E0 80 80 decoding to 0 where three bytes need at least
        // 0x800, as well as surrogates and codes past the Unicode range.
        valid = valid && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (valid && code >= 0x20)
        {
            shown.append(text, at, length);
            at += length;
        }
        else
        {
            shown += "\xEF\xBF\xBD";
            // Skipping a single byte lets a valid character right after a broken one still be
            // shown.
            at += 1;
        }
    }
    return shown;
}

bool FileChooserModel::MatchesPatterns(const std::string& name, const std::string& patterns)
{
    return MatchesFilterPatterns(name, patterns);
}

// Builds the new listing in local vectors, so a folder that cannot be opened leaves the old
// entries and selection untouched. It does not set m_folder; that is left to the caller.
bool FileChooserModel::List(const std::string& folder)
{
    std::error_code error;
    std::filesystem::directory_iterator iterator(folder, error);
    if (error)
    {
        return false;
    }
    std::vector<Entry> folders;
    std::vector<Entry> files;
    const std::string patterns =
        m_filterIndex < 0 ? std::string("*") : m_request.filters[static_cast<std::size_t>(m_filterIndex)].second;
    for (; iterator != std::filesystem::directory_iterator(); iterator.increment(error))
    {
        if (error)
        {
            break;
        }
        const std::string name = iterator->path().filename().string();
        if (name.empty() || name.front() == '.')
        {
            continue;
        }
        // Kept apart from the loop's error, so one entry that cannot be examined does not end the
        // listing. Such an entry counts as a file.
        std::error_code kindError;
        if (iterator->is_directory(kindError))
        {
            // A bundle the filter names is one file of the list.
            if (m_mode != Mode::Folder && m_filterIndex >= 0 && FilterTakesFolder(name, patterns))
            {
                files.push_back(Entry{name, false});
            }
            else
            {
                folders.push_back(Entry{name, true});
            }
        }
        else if (m_mode != Mode::Folder && MatchesPatterns(name, patterns))
        {
            files.push_back(Entry{name, false});
        }
    }
    // Compares bytes, so "Z" sorts before "a".
    const auto byName = [](const Entry& left, const Entry& right) { return left.name < right.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    m_entries.clear();
    if (folder != "/")
    {
        m_entries.push_back(Entry{"..", true});
    }
    m_entries.insert(m_entries.end(), folders.begin(), folders.end());
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    // The old index would point into a listing that no longer exists.
    m_selected = -1;
    return true;
}

bool FileChooserModel::Open(const std::string& folder)
{
    const std::string resolved = Resolve(m_folder, folder);
    if (!List(resolved))
    {
        m_status = "The folder cannot be read: " + resolved;
        return false;
    }
    // Set after List succeeds, so the folder and the entries stay in step.
    m_folder = resolved;
    m_status.clear();
    if (m_mode == Mode::Folder)
    {
        m_field = m_folder;
    }
    else
    {
        m_field.clear();
    }
    return true;
}

void FileChooserModel::Type(const std::string& utf8)
{
    for (const char letter : utf8)
    {
        const auto byte = static_cast<unsigned char>(letter);
        // Bytes from 0x80 up pass, which keeps multi-byte characters intact; control bytes and
        // anything past the limit are dropped.
        if (byte < 0x20 || byte == 0x7F || m_field.size() >= kChooserFieldLimit)
        {
            continue;
        }
        m_field.push_back(letter);
    }
    m_status.clear();
}

void FileChooserModel::Backspace()
{
    // Removes the continuation bytes first and then the lead byte, so C3 A9 goes as one character.
    while (!m_field.empty() && (static_cast<unsigned char>(m_field.back()) & 0xC0) == 0x80)
    {
        m_field.pop_back();
    }
    if (!m_field.empty())
    {
        m_field.pop_back();
    }
    m_status.clear();
}

void FileChooserModel::Select(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
    {
        m_selected = -1;
        return;
    }
    m_selected = index;
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    if (m_mode == Mode::Folder)
    {
        m_field = Resolve(m_folder, entry.name);
    }
    else
    {
        // The slash marks a folder in the field; Resolve strips it again.
        m_field = entry.folder ? entry.name + "/" : entry.name;
    }
    m_status.clear();
}

void FileChooserModel::MoveSelection(int delta)
{
    if (m_entries.empty())
    {
        return;
    }
    const int last = static_cast<int>(m_entries.size()) - 1;
    // With nothing selected, moving down starts at the first entry and moving up at the last.
    // Otherwise the selection stops at the ends: from 4 of 0 to 4, a step of 1 stays at 4.
    Select(m_selected < 0 ? (delta > 0 ? 0 : last) : std::clamp(m_selected + delta, 0, last));
}

void FileChooserModel::NextFilter()
{
    if (m_filterIndex < 0)
    {
        return;
    }
    m_filterIndex = (m_filterIndex + 1) % static_cast<int>(m_request.filters.size());
    List(m_folder);
}

std::string FileChooserModel::WithDefaultExtension(const std::string& path) const
{
    const std::string& extension = m_request.defaultExtension;
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A dot at the start is no extension, so ".profile" still gets one added, while "a.txt" stays
    // as it is. Dots in folder names are ignored because the name was cut off first.
    if (extension.empty() || (dot != std::string::npos && dot > 0))
    {
        return path;
    }
    // Opening takes the name as typed when such a file exists.
    if (m_mode == Mode::Open && ChooserExists(path))
    {
        return path;
    }
    return path + "." + extension;
}

FileChooserModel::Step FileChooserModel::Accept()
{
    m_status.clear();
    if (m_mode == Mode::Folder)
    {
        const std::string path = Resolve(m_folder, m_field);
        if (!ChooserIsFolder(path))
        {
            m_status = "Not a folder: " + path;
            return Step::Stay;
        }
        m_chosen = path;
        return Step::Chosen;
    }
    if (m_field.empty())
    {
        if (m_selected >= 0 && m_entries[static_cast<std::size_t>(m_selected)].folder)
        {
            return Activate(m_selected);
        }
        m_status = "Type a file name or pick a file.";
        return Step::Stay;
    }
    std::string path = Resolve(m_folder, m_field);
    const std::size_t slash = path.find_last_of('/');
    // A folder that the current filter takes counts as a file, so it is chosen instead of entered.
    const bool bundle =
        m_filterIndex >= 0 &&
        FilterTakesFolder(path.substr(slash + 1), m_request.filters[static_cast<std::size_t>(m_filterIndex)].second);
    if (ChooserIsFolder(path) && !bundle)
    {
        Open(path);
        return Step::Stay;
    }
    // Added after the folder test, so typing "docs" enters an existing folder of that name. The
    // checks below then see the final name.
    path = WithDefaultExtension(path);
    if (!ChooserIsFolder(ChooserParentOf(path)))
    {
        m_status = "The folder does not exist: " + ChooserParentOf(path);
        return Step::Stay;
    }
    const bool exists = ChooserExists(path);
    if (m_mode == Mode::Open && m_request.fileMustExist && !exists)
    {
        m_status = "The file does not exist: " + path;
        return Step::Stay;
    }
    // Stored before the overwrite question, so the path is already in place when the caller asks.
    m_chosen = path;
    if (m_mode == Mode::Save && m_request.overwritePrompt && exists)
    {
        return Step::AskOverwrite;
    }
    return Step::Chosen;
}

FileChooserModel::Step FileChooserModel::Activate(int index)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
    {
        return Step::Stay;
    }
    // Copied because Open rebuilds m_entries, which would leave a reference dangling.
    const Entry entry = m_entries[static_cast<std::size_t>(index)];
    if (entry.folder)
    {
        Open(entry.name);
        return Step::Stay;
    }
    Select(index);
    return Accept();
}

} // namespace Platform::Windowing::X11
