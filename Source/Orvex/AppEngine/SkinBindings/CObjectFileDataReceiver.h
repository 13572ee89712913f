#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/IClipboardDataReceiver.h"

#include <vector>

namespace Orvex::AppEngine
{

// Loads a file dropped from the desktop into a model object: it takes the
// first path of a dropped file list when its extension is one of the file
// types, loads the object from it and then writes the path and the name
// (without extension) into the attached strings. The object and the strings
// are not owned. GUI thread; called from inside the drag loop.
class CObjectFileDataReceiver final : public GUI::IClipboardDataReceiver
{
public:
    CObjectFileDataReceiver();

    // The loader holds the object, its applicative type and "alive".
    GUIActions::CObjectFileLoader& GetLoader() { return m_loader; }
    // ','-separated "*.ext" patterns, or "*.*"; empty accepts any file.
    void SetFileTypes(const char* fileTypes) { m_fileTypes = fileTypes; }
    void SetPathString(DataModel::ICaptureString* string) { m_pathString = string; }
    void SetNameString(DataModel::ICaptureString* string) { m_nameString = string; }
    // ','-separated folders, kept for the loader's side; they change nothing
    // of what is written.
    void SetRootFolders(const char* folders);
    const std::vector<Core::CCharString>& GetRootFolders() const { return m_rootFolders; }

    // Whether the file's extension (from the last '.' of its last path
    // component, exactly as written) is one of the patterns.
    bool AcceptsFile(const char* path) const;

    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    bool CanReceive(System::IClipboard* source) override;
    // A file that does not load changes neither string.
    bool Receive(System::IClipboard* source) override;

private:
    GUIActions::CObjectFileLoader m_loader;
    Core::CCharString m_fileTypes;
    std::vector<Core::CCharString> m_rootFolders;
    Core::CCharString m_formatName;
    DataModel::ICaptureString* m_pathString = nullptr;
    DataModel::ICaptureString* m_nameString = nullptr;
};

} // namespace Orvex::AppEngine
