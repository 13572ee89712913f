#pragma once

#include "Orvex/Core/TIReturnCommand.h"

namespace Orvex::AppEngine
{

// Work recorded while a skin is built that can only be done once a native
// window exists: open commands (true once their work is done) and nested
// lists. Execute runs every pending entry of an open list and answers whether
// all are done; a closed list answers false and asks nothing. GUI thread only.
class ISkinWidgetOpenList : public virtual Core::TIReturnCommand<bool>
{
public:
    // The list owns the command from now on; it is not run here.
    virtual void AddCommand(Core::TIReturnCommand<bool>* command) = 0;
    // Not owned. An open list asks the child at once.
    virtual void AddChildList(ISkinWidgetOpenList* child) = 0;
    // Removes the first entry of the child (the child itself is untouched).
    virtual void RemoveChildList(ISkinWidgetOpenList* child) = 0;
    // Every entry becomes pending again, child lists included.
    virtual void Reset() = 0;
    virtual bool IsOpen() const = 0;
    // Reaches the child lists at any depth; runs nothing.
    virtual void SetOpen(bool open) = 0;
};

} // namespace Orvex::AppEngine
