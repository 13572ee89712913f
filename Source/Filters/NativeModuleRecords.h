/* The binary interface between the scripting filter and a native DSP module:
 * the records a module's exports point at and the host fills in. Plain C with
 * natural alignment, so modules can be written in C or C++; the layouts are
 * fixed (checked below) and shared with what scripts see.
 *
 * A module exports, all optional and undecorated (HALVANE_MODULE_EXPORT):
 *   variables the host writes at load: audioInputsCount, auxAudioInputsCount,
 *     audioOutputsCount, auxAudioOutputsCount, maxBlockSize (int32_t),
 *     sampleRate (double), scriptFilePath, scriptDataPath, userDocumentsPath
 *     (const char*), host (void*), hostPrint (HalvaneHostPrint);
 *   functions: bool initialize(void), void processSample(double*),
 *     void processBlock(BlockData*), void reset(void),
 *     void updateInputParameters(void), void computeOutputData(void),
 *     void shutdown(void), void updateInputParametersForBlock(const TransportInfo*),
 *     int32_t getTailSize(void), int32_t getLatency(void), bool wantSilence(void);
 *   texts: description, name, author (const char*);
 *   array records: inputParameters, outputParameters (DoubleArray),
 *     inputStrings, outputStrings (StringArray), outputStringsMaxLengths (IntArray)
 *     and the declarations (inputParametersNames, inputParametersMin, ...). */
#ifndef HALVANE_NATIVE_MODULE_RECORDS_H
#define HALVANE_NATIVE_MODULE_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define HALVANE_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
extern "C"
{
#else
#include <stdbool.h>
#define HALVANE_MODULE_EXPORT __attribute__((visibility("default")))
#endif

    /* Exported metadata arrays: the first element and the element count. */
    typedef struct DoubleArray
    {
        double* data;
        int32_t length;
    } DoubleArray;

    typedef struct IntArray
    {
        int32_t* data;
        int32_t length;
    } IntArray;

    /* Texts (names, units, enumerations, formats, strings); a null text reads as "". */
    typedef struct StringArray
    {
        const char** data;
        int32_t length;
    } StringArray;

    typedef struct MidiEvent
    {
        uint8_t byte0;
        uint8_t byte1;
        uint8_t byte2;
        uint8_t byte3;
        double timeStamp;
    } MidiEvent;

    typedef struct MidiQueue MidiQueue;
    /* Appends a copy of the event; the queue's events may move. */
    typedef void (*MidiQueuePush)(MidiQueue* queue, const MidiEvent* event);

    /* The host owns the queues and keeps private fields after these; a module
     * reads events through `events` and `length` and adds them only with push. */
    struct MidiQueue
    {
        MidiEvent* events;
        uint32_t length;
        MidiQueuePush push;
    };

    typedef struct TransportInfo
    {
        double bpm;
        uint32_t timeSigTop;
        uint32_t timeSigBottom;
        uint8_t isPlaying;
        uint8_t isLooping;
        uint8_t isRecording;
        int64_t positionInSamples;
        double positionInQuarterNotes;
        double positionInSeconds;
        double currentMeasureDownBeat;
        double loopStart;
        double loopEnd;
    } TransportInfo;

    /* One block: seven pointer-sized slots. samples[channel][frame]. */
    typedef struct BlockData
    {
        double** samples;
        union
        {
            uint32_t samplesToProcess;
            void* samplesToProcessSlot;
        };
        const MidiQueue* inputMidiEvents;
        MidiQueue* outputMidiEvents;
        const double* beginParamValues;
        const double* endParamValues;
        const TransportInfo* transport;
    } BlockData;

    /* What the host sets `hostPrint` to: writes the text to the filter's log as
     * an information line. Call it with the value of `host`. */
    typedef void (*HalvaneHostPrint)(void* host, const char* text);

#ifdef __cplusplus
}
#define HALVANE_RECORD_CHECK(condition, what) static_assert(condition, what)
#else
#define HALVANE_RECORD_CHECK(condition, what) _Static_assert(condition, what)
#endif

HALVANE_RECORD_CHECK(sizeof(DoubleArray) == 2 * sizeof(void*) && offsetof(DoubleArray, length) == sizeof(void*),
                     "array record layout");
HALVANE_RECORD_CHECK(sizeof(StringArray) == sizeof(DoubleArray) && sizeof(IntArray) == sizeof(DoubleArray),
                     "array records share one layout");
HALVANE_RECORD_CHECK(sizeof(MidiEvent) == 16 && offsetof(MidiEvent, byte3) == 3 && offsetof(MidiEvent, timeStamp) == 8,
                     "MidiEvent layout");
HALVANE_RECORD_CHECK(offsetof(MidiQueue, length) == sizeof(void*) && offsetof(MidiQueue, push) == 2 * sizeof(void*),
                     "MidiQueue layout");
HALVANE_RECORD_CHECK(sizeof(TransportInfo) == 72, "TransportInfo size");
HALVANE_RECORD_CHECK(offsetof(TransportInfo, timeSigTop) == 8 && offsetof(TransportInfo, timeSigBottom) == 12,
                     "TransportInfo time signature");
HALVANE_RECORD_CHECK(offsetof(TransportInfo, isPlaying) == 16 && offsetof(TransportInfo, isLooping) == 17 &&
                         offsetof(TransportInfo, isRecording) == 18,
                     "TransportInfo flags");
HALVANE_RECORD_CHECK(offsetof(TransportInfo, positionInSamples) == 24 &&
                         offsetof(TransportInfo, positionInQuarterNotes) == 32 &&
                         offsetof(TransportInfo, positionInSeconds) == 40 &&
                         offsetof(TransportInfo, currentMeasureDownBeat) == 48 &&
                         offsetof(TransportInfo, loopStart) == 56 && offsetof(TransportInfo, loopEnd) == 64,
                     "TransportInfo positions");
HALVANE_RECORD_CHECK(sizeof(BlockData) == 7 * sizeof(void*), "BlockData slots");
HALVANE_RECORD_CHECK(offsetof(BlockData, samplesToProcess) == 1 * sizeof(void*) &&
                         offsetof(BlockData, inputMidiEvents) == 2 * sizeof(void*) &&
                         offsetof(BlockData, outputMidiEvents) == 3 * sizeof(void*) &&
                         offsetof(BlockData, beginParamValues) == 4 * sizeof(void*) &&
                         offsetof(BlockData, endParamValues) == 5 * sizeof(void*) &&
                         offsetof(BlockData, transport) == 6 * sizeof(void*),
                     "BlockData slot order");

#undef HALVANE_RECORD_CHECK

#endif
