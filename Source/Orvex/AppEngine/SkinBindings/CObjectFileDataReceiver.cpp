/*
 * Lets a model object be loaded from a file dropped on a widget. CanReceive reads the path from
 * the file list and checks its extension without loading anything. Receive reads the path again,
 * loads the file, notes the object in the drop journal and then updates the attached strings.
 */
#include "Orvex/AppEngine/SkinBindings/CObjectFileDataReceiver.h"

#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"
#include "Orvex/AppEngine/SkinBindings/DragDropConnectSupport.h"
#include "Orvex/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Orvex/Core/StringUtilities.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"

#include <cstring>
#include <string>

namespace Orvex::AppEngine
{

namespace
{

// A null path, or one ending in '/', gives an empty name.
std::string LastComponent(const char* path)
{
    const std::string text(path != nullptr ? path : "");
    const std::size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

} // namespace

CObjectFileDataReceiver::CObjectFileDataReceiver() : m_formatName(GUI::GetHDropClipboardFormatName()) {}

void CObjectFileDataReceiver::SetRootFolders(const char* folders)
{
    m_rootFolders.clear();
    for (const std::string& folder : SplitList(folders, ','))
        m_rootFolders.emplace_back(folder.c_str());
}

bool CObjectFileDataReceiver::AcceptsFile(const char* path) const
{
    if (m_fileTypes.IsEmpty() || std::strcmp(m_fileTypes.GetString(), "*.*") == 0)
        return true;
    const std::string name = LastComponent(path);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos)
        return false;
    // Only the last extension counts: "a.tar.gz" becomes "*.gz", which must be one of the listed
    // patterns. A name without a dot was refused above.
    const std::string pattern = "*" + name.substr(dot);
    return Core::ContainsToken(pattern.c_str(), m_fileTypes.GetString(), ',');
}

Containers::IConstValueIterator<const char*>* CObjectFileDataReceiver::CreateTypesIterator()
{
    // The iterator points at this object's own member, so it must not outlive the receiver.
    return new Containers::TConstValueIteratorCArrayAdapter<>(&m_formatName, 1);
}

bool CObjectFileDataReceiver::CanReceive(System::IClipboard* source)
{
    Core::CCharString path;
    return source != nullptr && GUI::ReadFileListData(*source, path) && AcceptsFile(path.GetString());
}

bool CObjectFileDataReceiver::Receive(System::IClipboard* source)
{
    Core::CCharString path;
    if (source == nullptr || !GUI::ReadFileListData(*source, path) || !m_loader.LoadFile(path.GetString()))
        return false;
    // Noted only after a successful load, so that a move clean-up leaves the loaded value alone.
    NoteObjectDropped(m_loader.GetObject());
    if (m_pathString != nullptr)
        m_pathString->SetValue(path.GetString());
    if (m_nameString != nullptr)
    {
        const std::string name = LastComponent(path.GetString());
        const std::size_t dot = name.find_last_of('.');
        // "kick.v2.wav" gives "kick.v2". Without a dot the position is npos, and substr then keeps
        // the whole name.
        m_nameString->SetValue(name.substr(0, dot).c_str());
    }
    return true;
}

} // namespace Orvex::AppEngine
