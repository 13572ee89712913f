// What the hosting tests' VST 2 plug-in does, set by the tests through its
// export "HalvaneHostTestConfig" before the host creates the effect (the
// test holds the module loaded, so the host's load gets the same globals),
// and what it saw, read back the same way.
#pragma once

#include <cstdint>

namespace HalvaneHostTest
{

struct Config
{
    // Set before creation.
    std::int32_t numInputs = 2;
    std::int32_t numOutputs = 2;
    std::int32_t numParams = 3;
    std::int32_t numPrograms = 3;
    std::int32_t latency = 0;
    std::int32_t category = 1; // kPlugCategEffect
    bool synth = false;
    bool editor = false;
    bool chunks = false;
    bool emptyName = false;
    bool nullEffect = false;
    bool shell = false;
    bool canBypass = false;
    // 0: no time info asked, 1: "receiveTimeInfo", 2: "receiveVstTimeInfo".
    std::int32_t timeInfoCanDo = 0;
    bool cockos = false;
    // The Cockos display answer with an empty text.
    bool cockosEmptyText = false;
    bool acceptSpeakers = true;
    std::int32_t tailAnswer = 0;
    // Editor rectangles before and after effEditOpen; a size request made
    // from effEditOpen when sizeWidth > 0.
    std::int32_t rectBefore[2] = {0, 0};
    std::int32_t rectAfter[2] = {400, 300};
    std::int32_t sizeWidth = 0;
    std::int32_t sizeHeight = 0;
    // The chunk answer: a null pointer with this size when badChunk.
    bool badChunk = false;
    std::int64_t badChunkSize = 0;
    // Sends one event (0xB0 1 2) at frame 5 of every processReplacing call.
    bool sendFromProcess = false;

    // Seen by the plug-in.
    std::intptr_t idInEntry = -1;
    std::intptr_t idInOpen = -1;
    std::intptr_t rateInEntry = -1;
    std::intptr_t blockInOpen = -1;
    std::intptr_t rateInOpen = -1;
    std::intptr_t blockInEntry = -1;
    std::int32_t inputArrangement[2] = {99, -99}; // type, channels
    std::int32_t outputArrangement[2] = {99, -99};
    std::int32_t lastEventCount = 0;
    unsigned char firstEvent[4] = {};
    std::int32_t firstEventDelta = -1;
    std::int32_t timeFlags = 0;
    double timeTempo = 0.0;
    std::int32_t timeSig[2] = {0, 0};
    bool sawTimeInfo = false;
    std::int32_t setChunkIndex = -1;
    std::int64_t setChunkSize = -1;
    char lastProgramName[64] = {};
    std::int32_t maxParamIndexSet = -1;
    std::int32_t maxProgramSet = -1;
    // Every effSetProgram value, the first kMaxRecorded of them kept.
    static constexpr std::int32_t kMaxRecorded = 16;
    std::int64_t programsSet[kMaxRecorded] = {};
    std::int32_t programsSetCount = 0;
    // The setParameter calls, the first kMaxRecorded kept as index and value.
    std::int32_t parameterIndices[kMaxRecorded] = {};
    float parameterValues[kMaxRecorded] = {};
    std::int32_t parametersSetCount = 0;
    // The parent effEditOpen was given, while the editor is open; 0 closed.
    std::uintptr_t editorParent = 0;
};

using ConfigProc = Config* (*)();

} // namespace HalvaneHostTest
