/*
 * Stands in for an editor so that tests can see what the code around it asked of it. Connections
 * and state-load calls leave a trace in public fields, state goes through the zoom value, and the
 * remaining calls give fixed answers without opening a window.
 */
#pragma once

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstdint>

namespace OrvexTest::Audio
{

// A plug-in GUI that keeps its own copy of the connections it is given and
// remembers what it was told.
class CPluginGUIDouble : public Orvex::Audio::Plugin::IPluginGUI
{
public:
    void SetConnections(const Orvex::Audio::Plugin::IPluginGUIConnections* record) override
    {
        // The copy is assigned on null too, so connected tells whether the latest record was
        // there, while connectionCalls also counts the calls that disconnect.
        connections.Assign(record);
        connected = record != nullptr;
        ++connectionCalls;
    }
    bool AttachToParent(std::uintptr_t parent) override { return parent != 0; }
    void Close() override {}
    bool SetScale(double) override { return true; }
    void SetVisible(bool) override {}
    void SetBounds(const Orvex::Audio::Plugin::PluginGUIBounds&) override {}
    void Idle() override {}
    Orvex::Core::C2DSize& GetSize(Orvex::Core::C2DSize& size) override { return size; }
    const char* GetDescription() override { return ""; }
    std::uintptr_t GetNativeHandle() override { return 0; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() override { return otherEvent; }
    Orvex::Core::IEventProvider& GetStateChangedEvent() override { return stateEvent; }
    double GetOpacity() override { return 1.0; }
    Orvex::Core::IEventProvider& GetOpacityChangedEvent() override { return otherEvent; }
    // Nothing is switched here: the call marks the start of a state load and EnableSkinModel its
    // end, so equal counters mean that the loads were closed.
    void DisableSkinModel() override { ++stateLoadsBegun; }
    void EnableSkinModel() override { ++stateLoadsEnded; }
    // Its own state is "zoom"; missing from a complete state it is 100.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("zoom", zoom);
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        // An incremental stream without the key skips the reset, since it carries just what
        // changed.
        if (!stream.ReadInt("zoom", zoom) && !stream.IsIncremental())
            zoom = 100;
        return true;
    }

    Orvex::Audio::Plugin::CGUIConnections connections;
    bool connected = false;
    int connectionCalls = 0;
    int stateLoadsBegun = 0;
    int stateLoadsEnded = 0;
    std::int32_t zoom = 100;
    // Size and opacity share the other event, so this one can be raised or watched for state
    // changes alone.
    Orvex::Core::CEventProvider stateEvent;
    Orvex::Core::CEventProvider otherEvent;
};

} // namespace OrvexTest::Audio
