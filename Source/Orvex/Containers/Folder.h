#pragma once

#include "Orvex/Containers/IFolder.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

namespace Orvex::Containers
{

// A named folder of TImpl items (seen as TItf) with sub-folders of its own
// kind. Copying copies the whole tree. Belongs to one thread.
template <typename TImpl, typename TItf = TImpl>
class Folder : public IFolder<TItf>
{
public:
    using Items = CoreUtilities::TDynamicCollection<TImpl, TItf>;
    using SubFolders = CoreUtilities::TDynamicCollection<Folder, IFolder<TItf>>;

    Folder() = default;
    explicit Folder(const char* name) : m_name(name) {}

    const char* GetName() const override { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }

    IVector<TItf>& GetItems() override { return m_items; }
    IVector<IFolder<TItf>>& GetSubFolders() override { return m_subFolders; }

    // The typed collections, for the code that fills the folder.
    Items& GetItemCollection() { return m_items; }
    const Items& GetItemCollection() const { return m_items; }
    SubFolders& GetSubFolderCollection() { return m_subFolders; }
    const SubFolders& GetSubFolderCollection() const { return m_subFolders; }

private:
    // Destroyed in reverse: items, then sub-folders, then the name.
    Core::CCharString m_name;
    SubFolders m_subFolders;
    Items m_items;
};

} // namespace Orvex::Containers
