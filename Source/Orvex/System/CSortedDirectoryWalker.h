#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CCharString.h"

#include <cstddef>
#include <vector>

namespace Orvex
{
namespace System
{

// Walks the entries of one folder in a sorted order, "." and ".." included.
// First reads the whole folder (nothing is read before); a folder that cannot
// be read leaves the walk done. Not thread-safe.
//
// Sort mode 1 orders by the names' bases, the text before their last '.':
// "a.txt" comes before "ab.txt", and names with the same base ("a.x", "a.y")
// keep the system's order. Any other mode compares whole names byte-wise
// (unsigned, so "B" comes before "a").
class CSortedDirectoryWalker : public Containers::IConstValueIterator<const char*>
{
public:
    CSortedDirectoryWalker(const char* folderPath, int sortMode);
    CSortedDirectoryWalker(const CSortedDirectoryWalker&) = delete;
    CSortedDirectoryWalker& operator=(const CSortedDirectoryWalker&) = delete;

    bool IsDone() const override;
    void SetDone() override;
    void First() override;
    void Next() override;
    // The current entry's name; valid until the next First.
    const char* GetValue() const override;
    ~CSortedDirectoryWalker() override;

    // The current entry is a folder (not a link to one).
    bool IsFolder() const;
    // The current entry is a symbolic link.
    bool IsSymbolicLink() const;

    // True when a comes before b in the mode's order; exposed for tests.
    static bool Precedes(const char* a, const char* b, int sortMode);

private:
    struct Entry
    {
        Core::CCharString name;
        bool isFolder = false;
        bool isLink = false;
    };

    std::vector<Entry> m_entries;
    std::size_t m_position = 0;
    Core::CCharString m_folderPath;
    int m_sortMode;
};

} // namespace System
} // namespace Orvex
