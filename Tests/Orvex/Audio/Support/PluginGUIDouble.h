#pragma once

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/CEventProvider.h"

namespace OrvexTest::Audio
{

// A plug-in GUI that keeps its own copy of the connections it is given and
// remembers what it was told.
class CPluginGUIDouble : public Orvex::Audio::Plugin::IPluginGUI
{
public:
    void SetConnections(const Orvex::Audio::Plugin::IPluginGUIConnections* record) override
    {
        connections.Assign(record);
        connected = record != nullptr;
        ++connectionCalls;
    }
    void BeginStateLoad() override { ++stateLoadsBegun; }
    void EndStateLoad() override { ++stateLoadsEnded; }
    Orvex::Core::IEventProvider& GetStateEvent() override { return stateEvent; }
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    Orvex::Audio::Plugin::CGUIConnections connections;
    bool connected = false;
    int connectionCalls = 0;
    int stateLoadsBegun = 0;
    int stateLoadsEnded = 0;
    Orvex::Core::CEventProvider stateEvent;
};

} // namespace OrvexTest::Audio
