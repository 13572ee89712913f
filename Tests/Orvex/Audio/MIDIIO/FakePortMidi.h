// A made-up PortMidi for the MIDI system's tests: ports the test lists, and
// streams that hand out queued events and record what is written.
#pragma once

#include "Orvex/Audio/MIDIIO/PortMidiFunctions.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// The object behind the opaque stream pointer. Opening fills in the arguments, a test queues input
// in pending, and the write entries append to the two records of output.
struct FakePmStream
{
    PmDeviceID device = -1;
    bool isInput = false;
    int32_t bufferSize = 0;
    int32_t latency = 0;
    PmTimeProcPtr timeProc = nullptr;
    void* timeInfo = nullptr;
    std::deque<PmEvent> pending;
    // One inner vector for each buffered write call, so tests can see where a long list was split.
    std::vector<std::vector<PmEvent>> writes;
    std::vector<PmEvent> shortWrites;
    // Closing only sets this flag; the record stays owned by FakePortMidi::streams and can be
    // inspected after its session is gone.
    bool closed = false;
};

struct FakePortMidi
{
    struct Port
    {
        std::string name;
        bool input;
        bool output;
    };

    // Read only when the library is initialised, so a test has to fill it before that.
    std::vector<Port> ports;
    PmError initializeResult = pmNoError;
    // Any value but pmNoError makes Open return it before a stream record is created.
    PmError openResult = pmNoError;
    PtTimestamp now = 0;
    int initializeCalls = 0;
    int terminateCalls = 0;
    // Held by pointer because the record's address is the stream handle, which must stay valid
    // while the vector grows.
    std::vector<std::unique_ptr<FakePmStream>> streams;
    // The name pointers refer to the strings inside ports, so ports must not change while these
    // records are in use.
    std::vector<PmDeviceInfo> records;

    // The table holds plain functions without captures, so they find the running test's instance
    // through this pointer. It is returned by reference so that the fixture can set and clear it.
    static FakePortMidi*& Current()
    {
        static FakePortMidi* current = nullptr;
        return current;
    }

    void BuildRecords()
    {
        records.clear();
        for (const Port& port : ports)
        {
            PmDeviceInfo info{};
            info.structVersion = 1;
            info.interf = "ALSA";
            info.name = port.name.c_str();
            info.input = port.input ? 1 : 0;
            info.output = port.output ? 1 : 0;
            records.push_back(info);
        }
    }

    FakePmStream* LastStream() { return streams.empty() ? nullptr : streams.back().get(); }

    // Shared by both open entries; the input one passes a latency of 0. The device id is recorded
    // but not checked against the port list.
    static PmError Open(PortMidiStream** stream, PmDeviceID device, bool input, int32_t bufferSize,
                        PmTimeProcPtr timeProc, void* timeInfo, int32_t latency)
    {
        FakePortMidi& fake = *Current();
        if (fake.openResult != pmNoError)
            return fake.openResult;
        auto record = std::make_unique<FakePmStream>();
        record->device = device;
        record->isInput = input;
        record->bufferSize = bufferSize;
        record->timeProc = timeProc;
        record->timeInfo = timeInfo;
        record->latency = latency;
        *stream = record.get();
        // The move hands over ownership without moving the record itself, so the handle already
        // stored for the caller stays valid.
        fake.streams.push_back(std::move(record));
        return pmNoError;
    }

    // The entries are matched by position, so their order must follow the fields of
    // PortMidiFunctions.
    static const Orvex::Audio::MIDIIO::PortMidiFunctions& Table()
    {
        static const Orvex::Audio::MIDIIO::PortMidiFunctions table = {
            [] {
                Current()->initializeCalls++;
                // The records are built even when initializeResult is an error, so a caller that
                // ignored the error would still see ports.
                Current()->BuildRecords();
                return Current()->initializeResult;
            },
            [] {
                Current()->terminateCalls++;
                return pmNoError;
            },
            [] { return static_cast<int>(Current()->records.size()); },
            [](PmDeviceID id) -> const PmDeviceInfo* {
                auto& records = Current()->records;
                // An id out of range gives null instead of reading past the records.
                return id >= 0 && id < static_cast<int>(records.size()) ? &records[id] : nullptr;
            },
            [](PortMidiStream** stream, PmDeviceID device, void*, int32_t bufferSize, PmTimeProcPtr timeProc,
               void* timeInfo) { return Open(stream, device, true, bufferSize, timeProc, timeInfo, 0); },
            [](PortMidiStream** stream, PmDeviceID device, void*, int32_t bufferSize, PmTimeProcPtr timeProc,
               void* timeInfo,
               int32_t latency) { return Open(stream, device, false, bufferSize, timeProc, timeInfo, latency); },
            [](PortMidiStream* stream) {
                static_cast<FakePmStream*>(stream)->closed = true;
                return pmNoError;
            },
            [](PortMidiStream* stream) {
                return static_cast<FakePmStream*>(stream)->pending.empty() ? pmNoData : pmGotData;
            },
            [](PortMidiStream* stream, PmEvent* buffer, int32_t length) {
                auto& pending = static_cast<FakePmStream*>(stream)->pending;
                int read = 0;
                // Stops at the caller's length or when the queue is empty: with five events
                // waiting and a length of 2 it returns 2 and leaves three.
                while (read < length && !pending.empty())
                {
                    buffer[read++] = pending.front();
                    pending.pop_front();
                }
                return read;
            },
            [](PortMidiStream* stream, PmEvent* buffer, int32_t length) {
                static_cast<FakePmStream*>(stream)->writes.emplace_back(buffer, buffer + length);
                return pmNoError;
            },
            [](PortMidiStream* stream, PmTimestamp when, int32_t message) {
                static_cast<FakePmStream*>(stream)->shortWrites.push_back(PmEvent{message, when});
                return pmNoError;
            },
            [] { return Current()->now; },
        };
        return table;
    }
};

class FakePortMidiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the table is installed, because its entries dereference this pointer;
        // TearDown undoes the two steps in reverse.
        FakePortMidi::Current() = &m_portMidi;
        Orvex::Audio::MIDIIO::SetPortMidiFunctions(&FakePortMidi::Table());
    }

    void TearDown() override
    {
        Orvex::Audio::MIDIIO::SetPortMidiFunctions(nullptr);
        FakePortMidi::Current() = nullptr;
    }

    FakePortMidi m_portMidi;
};

} // namespace OrvexTest
