#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CCharString.h"
#include "Platform/OS/DirectoryReader.h"

namespace Orvex
{
namespace System
{

// Walks the entries of one folder in the system's order, "." and ".."
// included (callers skip them). The folder is not read until First; a folder
// that cannot be read leaves the walk done at once. Symbolic links are
// reported as links, never as the folders they may point to, so a walker
// used to descend a tree never leaves it. Not thread-safe.
class CDirectoryWalker : public Containers::IConstValueIterator<const char*>
{
public:
    explicit CDirectoryWalker(const char* folderPath);
    CDirectoryWalker(const CDirectoryWalker&) = delete;
    CDirectoryWalker& operator=(const CDirectoryWalker&) = delete;

    bool IsDone() const override;
    void SetDone() override;
    void First() override;
    void Next() override;
    // The current entry's name; valid until the next step.
    const char* GetValue() const override;
    ~CDirectoryWalker() override;

    // The current entry is a folder (not a link to one).
    bool IsFolder() const;
    // The current entry is a symbolic link.
    bool IsSymbolicLink() const;

private:
    Core::CCharString m_folderPath;
    Platform::OS::DirectoryReader m_reader;
    Platform::OS::DirectoryEntry m_entry;
};

} // namespace System
} // namespace Orvex
