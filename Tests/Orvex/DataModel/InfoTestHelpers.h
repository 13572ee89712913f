/*
 * Lets tests observe events and object copies by reading plain counts. A watcher owns a counting
 * command and keeps it connected to an event from its constructor to its destructor. The fake
 * metadata reports clones and lifetimes into counters that belong to the test, so they can still
 * be read after the objects are gone. Event and counters are held by reference and must outlive
 * the helpers using them.
 */
#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <functional>
#include <string>
#include <utility>

namespace OrvexTest::InfoTest
{

// Counts its executions and runs an optional probe each time.
class CCountingCommand : public Orvex::Core::ICommand
{
public:
    void Execute() override
    {
        // Raised before the probe runs, so a probe reads the number of the current run: 1 in an
        // outer call and 2 in a call nested inside it.
        ++count;
        if (probe)
            probe();
    }

    int count = 0;
    std::function<void()> probe;
};

// Connects a counting command to an event for the life of the watcher.
class CEventWatcher
{
public:
    explicit CEventWatcher(Orvex::Core::IEventProvider& event) : m_event(event) { m_event.Connect(m_command); }
    // The command is a member and dies with the watcher, so it has to leave the event first or the
    // event could call a destroyed object.
    ~CEventWatcher() { m_event.DisconnectAll(&m_command); }
    CEventWatcher(const CEventWatcher&) = delete;
    CEventWatcher& operator=(const CEventWatcher&) = delete;

    int Count() const { return m_command.count; }
    void Reset() { m_command.count = 0; }
    void SetProbe(std::function<void()> probe) { m_command.probe = std::move(probe); }

private:
    Orvex::Core::IEventProvider& m_event;
    CCountingCommand m_command;
};

// A metadata store that only tracks its copies: clones made and live objects.
class CFakeMetadata : public Orvex::Runtime::IClonableNamedObjectsFactory
{
public:
    struct Counters
    {
        int clones = 0;
        int alive = 0;
    };

    CFakeMetadata(Counters& counters, std::string tag) : m_counters(counters), m_tag(std::move(tag))
    {
        ++m_counters.alive;
    }
    ~CFakeMetadata() override { --m_counters.alive; }
    CFakeMetadata(const CFakeMetadata&) = delete;
    CFakeMetadata& operator=(const CFakeMetadata&) = delete;

    IClonableNamedObjectsFactory* Clone() const override
    {
        ++m_counters.clones;
        // The copy shares the counters, so clones of clones add to the same totals, and its
        // constructor raises alive again.
        return new CFakeMetadata(m_counters, m_tag);
    }
    void* CreateObject(const char*, const char*, Orvex::System::IThreadInvoker*) override { return nullptr; }
    bool DestroyObject(void*, const char*) override { return false; }
    Orvex::Containers::IConstValueIterator<const char*>* GetNames() override { return nullptr; }

    const std::string& GetTag() const { return m_tag; }

private:
    Counters& m_counters;
    std::string m_tag;
};

inline std::string MetadataTag(const Orvex::Runtime::IClonableNamedObjectsFactory* metadata)
{
    const auto* fake = dynamic_cast<const CFakeMetadata*>(metadata);
    return fake != nullptr ? fake->GetTag() : std::string("<none>");
}

} // namespace OrvexTest::InfoTest
