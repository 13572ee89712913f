#pragma once

#include "Orvex/AppEngine/SkinBindings/ISkinWidgetOpenList.h"

#include <list>

namespace Orvex::AppEngine
{

// The open list of a skin document or of a skin window: its entries in the
// order they were added, each with the answer it gave last. Answered entries
// are not asked again until Reset. Owns its commands, never its child lists.
// An entry may add entries or remove child lists while it runs. GUI thread
// only.
class CWidgetOpenList : public virtual ISkinWidgetOpenList
{
public:
    CWidgetOpenList() = default;
    // Clear.
    ~CWidgetOpenList() override;
    CWidgetOpenList(const CWidgetOpenList&) = delete;
    CWidgetOpenList& operator=(const CWidgetOpenList&) = delete;

    // Asks every pending entry, also after one answered false; true when
    // every entry is done (an open empty list is done), false when closed.
    bool Execute() override;
    // Asks only the first pending entry and answers its answer; true when
    // none is pending, false when closed.
    bool ExecuteNext();
    // Deletes the commands and forgets every entry.
    void Clear();

    void AddCommand(Core::TIReturnCommand<bool>* command) override;
    void AddChildList(ISkinWidgetOpenList* child) override;
    void RemoveChildList(ISkinWidgetOpenList* child) override;
    void Reset() override;
    bool IsOpen() const override { return m_open; }
    void SetOpen(bool open) override;

private:
    struct Entry
    {
        Core::TIReturnCommand<bool>* command = nullptr;
        ISkinWidgetOpenList* childList = nullptr;
        bool done = false;
        // Removed while the list was being walked; erased once the walk ends.
        bool removed = false;
    };
    using Entries = std::list<Entry>;

    // Asks the entry and stores its answer.
    static bool Ask(Entry& entry);
    void EndWalk();
    // Erases the removed entries unless a walk is still running.
    void EraseRemoved();

    Entries m_entries;
    bool m_open = true;
    int m_walks = 0;
};

} // namespace Orvex::AppEngine
