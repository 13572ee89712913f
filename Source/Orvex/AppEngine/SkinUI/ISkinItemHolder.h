#pragma once

namespace Orvex::CoreUtilities
{
class CMemMessageLog;
}

namespace Orvex::AppEngine
{

class ISkinUI;

// The document holder of one item of a skin collection: a child holder of
// the enclosing skin's, with a model of its own named after the item. The
// skin hosts implement it; ISkinItemHolderMaker makes it. GUI thread only.
class ISkinItemHolder
{
public:
    // What the item's builder registers its objects with.
    virtual ISkinUI& GetSkinUI() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    // The loading report of an item whose build logged an error (or, for
    // the prototype, a warning), shown without a file name.
    virtual void ShowLoadingReport(const CoreUtilities::CMemMessageLog& log) = 0;
    // The parent lets go of the holder, its connections are undone and its
    // model releases its objects (collections nested in the item go with
    // them); the widgets stay until Unload.
    virtual void Disconnect() = 0;
    // Its widgets, cells and windows leave the enclosing skin (out of the
    // layout and the widget tree, windows closed); they are deleted with
    // the holder.
    virtual void Unload() = 0;
    virtual ~ISkinItemHolder() = default;
};

} // namespace Orvex::AppEngine
