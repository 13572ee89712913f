/* A block module: doubles the audio, answers every block with five MIDI
 * events (all four data bytes set) and reports what it found at the start
 * of the block. */
#include "Filters/NativeModuleRecords.h"

static double parameterValues[1] = {0.25};
static double outputValues[16];

HALVANE_MODULE_EXPORT int32_t audioInputsCount;
HALVANE_MODULE_EXPORT DoubleArray inputParameters = {parameterValues, 1};
/* [0] events already in the output queue, [1] input events, [2] begin and
 * [3] end value of parameter 0, [4] 1 with a transport, else 0, [5] to [15]
 * the transport's fields in their order (the three flags in one number). */
HALVANE_MODULE_EXPORT DoubleArray outputParameters = {outputValues, 16};

HALVANE_MODULE_EXPORT void processBlock(BlockData* block)
{
    outputValues[0] = block->outputMidiEvents->length;
    outputValues[1] = block->inputMidiEvents->length;
    outputValues[2] = block->beginParamValues[0];
    outputValues[3] = block->endParamValues[0];
    outputValues[4] = block->transport != NULL ? 1.0 : 0.0;
    if (block->transport != NULL)
    {
        const TransportInfo* t = block->transport;
        const double fields[] = {t->bpm,
                                 t->timeSigTop,
                                 t->timeSigBottom,
                                 t->isPlaying * 100 + t->isLooping * 10 + t->isRecording,
                                 (double)t->positionInSamples,
                                 t->positionInQuarterNotes,
                                 t->positionInSeconds,
                                 t->currentMeasureDownBeat,
                                 t->loopStart,
                                 t->loopEnd};
        for (int i = 0; i < 10; ++i)
            outputValues[5 + i] = fields[i];
    }
    for (int32_t channel = 0; channel < audioInputsCount; ++channel)
        for (uint32_t frame = 0; frame < block->samplesToProcess; ++frame)
            block->samples[channel][frame] *= 2.0;
    for (uint8_t i = 0; i < 5; ++i)
    {
        const MidiEvent event = {0x90, (uint8_t)(60 + i), (uint8_t)(100 + i), (uint8_t)(10 + i), (double)i};
        block->outputMidiEvents->push(block->outputMidiEvents, &event);
    }
}
