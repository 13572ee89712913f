/*
 * Steps through a folder one entry at a time, with the reader's open state doubling as the test
 * for whether the walk is done.
 */
#include "Orvex/System/CDirectoryWalker.h"

namespace Orvex
{
namespace System
{

using Platform::OS::EntryKind;

CDirectoryWalker::CDirectoryWalker(const char* folderPath) : m_folderPath(folderPath) {}

CDirectoryWalker::~CDirectoryWalker() = default;

bool CDirectoryWalker::IsDone() const
{
    return !m_reader.IsOpen();
}

void CDirectoryWalker::SetDone()
{
    m_reader.Close();
    m_entry = Platform::OS::DirectoryEntry();
}

void CDirectoryWalker::First()
{
    // Closing first lets a repeated call start over, and leaves the walk done if the folder cannot
    // be opened again.
    SetDone();
    if (m_reader.Open(m_folderPath.GetString()))
        Next();
}

void CDirectoryWalker::Next()
{
    if (IsDone())
        return;
    if (!m_reader.Read(m_entry))
        SetDone();
}

const char* CDirectoryWalker::GetValue() const
{
    return m_entry.name.c_str();
}

bool CDirectoryWalker::IsFolder() const
{
    return !IsDone() && m_entry.kind == EntryKind::Folder;
}

bool CDirectoryWalker::IsSymbolicLink() const
{
    return !IsDone() && m_entry.kind == EntryKind::SymbolicLink;
}

} // namespace System
} // namespace Orvex
