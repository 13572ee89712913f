#pragma once

namespace Orvex::AppEngine
{

class ISkinItemHolder;
class ISkinUI;

// Makes the document holders of skin collection items. The skin hosts
// register theirs when their library loads; without one a skin collection
// builds no item and says so. Register before any skin loads; the maker is
// not owned and lives as long as the process.
class ISkinItemHolderMaker
{
public:
    // A new holder attached to the parent as a child holder, its model named
    // name; owned by the caller, deleted through ISkinItemHolder.
    virtual ISkinItemHolder* MakeItemHolder(ISkinUI& parent, const char* name) = 0;
    virtual ~ISkinItemHolderMaker() = default;

    // Null unregisters.
    static void Register(ISkinItemHolderMaker* maker);
    static ISkinItemHolderMaker* GetRegistered();
};

} // namespace Orvex::AppEngine
