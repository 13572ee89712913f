#pragma once

#include <string>

namespace Platform::OS
{

enum class EntryKind
{
    // A pipe, socket or device, or an entry whose kind could not be read.
    Other,
    File,
    Folder,
    // The link itself, never what it points to: a walk that descends into
    // folders does not leave the tree through a link.
    SymbolicLink,
};

struct DirectoryEntry
{
    std::string name;
    EntryKind kind = EntryKind::Other;
};

// Reads the entries of one folder in the system's order, "." and ".."
// included. One reader belongs to one thread at a time.
class DirectoryReader
{
public:
    DirectoryReader() = default;
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    // Closes any folder being read, then opens this one; false when it cannot
    // be read (missing, not a folder, no permission).
    bool Open(const char* path);
    // The same, but refuses a path whose last component is a symbolic link,
    // checked and opened in one step: an entry that a tree walk found to be
    // a folder cannot be swapped for a link before it is read.
    bool OpenNoFollow(const char* path);
    // The next entry; false, leaving `entry` unchanged, at the end or on an
    // error.
    bool Read(DirectoryEntry& entry);
    void Close();
    bool IsOpen() const { return m_stream != nullptr; }

private:
    // The system's folder stream.
    void* m_stream = nullptr;
};

} // namespace Platform::OS
