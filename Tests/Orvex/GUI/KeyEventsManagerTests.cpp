/*
 * Checks how the key events manager shares one key event out to handlers grouped under filters.
 * GetKeyEvent gives the provider for a filter, handlers connect to it, and Notify walks the
 * filters, asks those that have handlers and runs the handlers of those that accept. Accepts asks
 * the same question without running a handler, which lets one manager act as a filter in another.
 * Several tests change the connections between or during deliveries, to pin down when a filter's
 * entry goes and when a new one starts to count.
 */
#include "Orvex/GUI/CKeyEventsManager.h"

#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Orvex::GUI
{
namespace
{

namespace win = Platform::Windowing;

// Accepts the events of one key code; counts how often it is asked.
class KeyCodeFilterForManager final : public IKeyEventFilter
{
public:
    explicit KeyCodeFilterForManager(Keys::EVirtualKey key) : m_key(key) {}
    bool Accepts(const IKeyEvent& event) override
    {
        // Counted before the comparison, so refusals count too and a test can tell a filter that
        // refused from one that was not asked.
        ++asked;
        return event.GetKey() == m_key;
    }
    int asked = 0;

private:
    Keys::EVirtualKey m_key;
};

// A handler that records the keys it gets and may run extra work.
class RecordingKeyHandler final : public Core::TIArgCommand<const IKeyEvent&>
{
public:
    void Execute(const IKeyEvent& event) override
    {
        // The key is stored before onKey runs, so a nested delivery started from onKey finds this
        // call already recorded.
        keys.push_back(event.GetKey());
        if (onKey)
            onKey();
    }
    std::vector<Keys::EVirtualKey> keys;
    std::function<void()> onKey;
};

// Delivers one key message through the manager.
void DeliverKeyMessage(CKeyEventsManager& manager, win::MessageId message, win::WParam wParam)
{
    // The handle is just a nonzero number with no window made for it. The final 1 is the lParam,
    // whose low word is the repeat count of a key message.
    CWin32NativeEvent native(win::WindowHandle::FromValue(1), message, wParam, 1);
    manager.Notify(CWin32KeyEvent(native));
}

// Puts the question alone, so a test can check the answer and then that no handler ran.
bool ManagerAccepts(CKeyEventsManager& manager, win::MessageId message, win::WParam wParam)
{
    CWin32NativeEvent native(win::WindowHandle::FromValue(1), message, wParam, 1);
    return manager.Accepts(CWin32KeyEvent(native));
}

TEST(KeyEventsManagerTest, NullFilterGetsEveryEventAndARefusingFilterOnlyItsOwn)
{
    CKeyEventsManager manager;
    KeyCodeFilterForManager enter(Keys::kEnter);
    RecordingKeyHandler all;
    RecordingKeyHandler onEnter;
    manager.GetKeyEvent(nullptr).Connect(all);
    manager.GetKeyEvent(&enter).Connect(onEnter);

    // Return's key-down, then the WM_CHAR it produces, then Escape.
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_RETURN);
    DeliverKeyMessage(manager, win::WM_CHAR, '\r');
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_ESCAPE);

    EXPECT_EQ(all.keys, (std::vector<Keys::EVirtualKey>{Keys::kEnter, Keys::kCharacter, Keys::kEsc}));
    // The character message is code 0, so the Enter filter ignores it.
    EXPECT_EQ(onEnter.keys, (std::vector<Keys::EVirtualKey>{Keys::kEnter}));
    // Asked once per delivery.
    EXPECT_EQ(enter.asked, 3);
}

TEST(KeyEventsManagerTest, OneHandlerUnderTwoAcceptingFiltersRunsTwice)
{
    // Both filters want the same key but are separate objects, so each gets a provider of its own.
    // The handler is not merged across them and runs once for each.
    CKeyEventsManager manager;
    KeyCodeFilterForManager first(Keys::kTab);
    KeyCodeFilterForManager second(Keys::kTab);
    RecordingKeyHandler handler;
    manager.GetKeyEvent(&first).Connect(handler);
    manager.GetKeyEvent(&second).Connect(handler);
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_TAB);
    EXPECT_EQ(handler.keys.size(), 2u);
}

TEST(KeyEventsManagerTest, AFilterLeftWithoutHandlersGoesAtTheNextWalkAndComesBackFresh)
{
    CKeyEventsManager manager;
    KeyCodeFilterForManager space(Keys::kSpace);
    RecordingKeyHandler handler;
    Core::TIArgEventProvider<const IKeyEvent&>* provider = &manager.GetKeyEvent(&space);
    provider->Connect(handler);
    EXPECT_EQ(manager.GetFilterCount(), 1u);

    // Disconnecting the last handler leaves the entry in place; the count drops from 1 to 0 only
    // when the next delivery walks the filters.
    provider->DisconnectAll(&handler);
    EXPECT_EQ(manager.GetFilterCount(), 1u);
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_SPACE);
    EXPECT_EQ(manager.GetFilterCount(), 0u);
    // A filter without handlers is not asked.
    EXPECT_EQ(space.asked, 0);
    EXPECT_TRUE(handler.keys.empty());

    // The provider is fetched anew because the old pointer belongs to the entry that the walk
    // removed.
    manager.GetKeyEvent(&space).Connect(handler);
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_SPACE);
    EXPECT_EQ(handler.keys, (std::vector<Keys::EVirtualKey>{Keys::kSpace}));
}

TEST(KeyEventsManagerTest, AcceptsWhenAFilterWithHandlersAcceptsSoManagersChain)
{
    CKeyEventsManager inner;
    KeyCodeFilterForManager enter(Keys::kEnter);
    KeyCodeFilterForManager unused(Keys::kEsc);
    RecordingKeyHandler handler;
    inner.GetKeyEvent(&enter).Connect(handler);
    // Asked for but never connected: takes no part.
    inner.GetKeyEvent(&unused);

    EXPECT_TRUE(ManagerAccepts(inner, win::WM_KEYDOWN, win::VK_RETURN));
    EXPECT_FALSE(ManagerAccepts(inner, win::WM_KEYDOWN, win::VK_ESCAPE));
    EXPECT_EQ(unused.asked, 0);
    // Two filters were asked for, but after the walks above only the connected one is still
    // counted.
    EXPECT_EQ(inner.GetFilterCount(), 1u);
    // Accepting runs no handler.
    EXPECT_TRUE(handler.keys.empty());

    CKeyEventsManager outer;
    RecordingKeyHandler outerHandler;
    // The inner manager is the filter here: Return passes because inner has a handler under a
    // filter for Enter, and Escape stops there.
    outer.GetKeyEvent(&inner).Connect(outerHandler);
    DeliverKeyMessage(outer, win::WM_KEYDOWN, win::VK_RETURN);
    DeliverKeyMessage(outer, win::WM_KEYDOWN, win::VK_ESCAPE);
    EXPECT_EQ(outerHandler.keys, (std::vector<Keys::EVirtualKey>{Keys::kEnter}));

    CKeyEventsManager empty;
    // With no filters there is nobody to accept, so the answer is false. A connected null filter
    // turns it into true for a key as plain as 'Q'.
    EXPECT_FALSE(ManagerAccepts(empty, win::WM_KEYDOWN, win::VK_RETURN));
    RecordingKeyHandler everything;
    empty.GetKeyEvent(nullptr).Connect(everything);
    EXPECT_TRUE(ManagerAccepts(empty, win::WM_KEYDOWN, 'Q'));
}

TEST(KeyEventsManagerTest, HandlerAddingFiltersMidDeliveryServesThemFromTheNextEvent)
{
    CKeyEventsManager manager;
    // The manager is given the addresses of these objects, so they are held by pointer: the
    // vectors may grow without moving the filters and handlers themselves.
    std::vector<std::unique_ptr<KeyCodeFilterForManager>> addedFilters;
    std::vector<std::unique_ptr<RecordingKeyHandler>> addedHandlers;
    RecordingKeyHandler adder;
    // Enough new filters to make the map grow while it is walked.
    adder.onKey = [&] {
        for (int index = 0; index < 20; ++index)
        {
            addedFilters.push_back(std::make_unique<KeyCodeFilterForManager>(Keys::kDelete));
            addedHandlers.push_back(std::make_unique<RecordingKeyHandler>());
            manager.GetKeyEvent(addedFilters.back().get()).Connect(*addedHandlers.back());
        }
    };
    manager.GetKeyEvent(nullptr).Connect(adder);

    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_DELETE);
    ASSERT_EQ(addedHandlers.size(), 20u);
    for (const auto& handler : addedHandlers)
        EXPECT_TRUE(handler->keys.empty());
    // The null filter plus the 20 added ones.
    EXPECT_EQ(manager.GetFilterCount(), 21u);

    // Without this the second delivery would add another 20 filters.
    adder.onKey = nullptr;
    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_DELETE);
    for (const auto& handler : addedHandlers)
        EXPECT_EQ(handler->keys, (std::vector<Keys::EVirtualKey>{Keys::kDelete}));
}

TEST(KeyEventsManagerTest, HandlerLeavingMidDeliveryKeepsItsProviderUntilTheWalkEnds)
{
    CKeyEventsManager manager;
    KeyCodeFilterForManager insert(Keys::kInsert);
    RecordingKeyHandler once;
    RecordingKeyHandler after;
    Core::TIArgEventProvider<const IKeyEvent&>& provider = manager.GetKeyEvent(&insert);
    // Both handlers leave before the nested delivery starts. If once were still connected, it
    // would call itself again without end. The outer walk is still inside this provider, so its
    // entry must outlast the nested walk even though it has no handlers left.
    once.onKey = [&] {
        provider.DisconnectAll(&once);
        provider.DisconnectAll(&after);
        // A nested delivery walks while the outer one still runs the provider.
        DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_INSERT);
    };
    provider.Connect(once);
    provider.Connect(after);

    DeliverKeyMessage(manager, win::WM_KEYDOWN, win::VK_INSERT);
    EXPECT_EQ(once.keys.size(), 1u);
    // Removed before its turn: never called.
    EXPECT_TRUE(after.keys.empty());
    // The entry is gone as soon as the outer walk is over; no further delivery is needed.
    EXPECT_EQ(manager.GetFilterCount(), 0u);
}

} // namespace
} // namespace Orvex::GUI
