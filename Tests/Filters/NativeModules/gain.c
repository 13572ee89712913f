/* A per-sample gain with every kind of declaration: the parameter scales all
 * channels, the outputs tell what this image of the module has seen, and the
 * image's own globals show whether two loads share them. */
#include "Filters/NativeModuleRecords.h"

#include <stdio.h>

/* The host and the module share the static arrays wrapped by the exported descriptors: parameters
   and input strings arrive in them, outputs and the echoed text leave through them. The update
   functions copy what processing needs into gain and tempo, processSample applies gain to one
   frame at a time, and computeOutputData publishes the current state. A new parameter value
   therefore has no effect on the audio until updateInputParameters has run. */
static double parameterValues[1] = {1.0};
static const char* parameterNames[1] = {"Gain"};
static double parameterMins[1] = {0.0};
static double parameterMaxs[1] = {4.0};
static double parameterDefaults[1] = {1.0};
static const char* parameterUnits[1] = {"x"};
static const char* parameterFormats[1] = {".2"};
static double outputValues[4] = {0.0, 0.0, 0.0, 0.0};
/* The fourth output has no name; it carries the checksum that initialize writes. */
static const char* outputNames[4] = {"Initialized", "Gain Seen", "Tempo", NULL};
static const char* stringTexts[2] = {NULL, NULL};
static const char* stringNames[2] = {"Label", NULL};
static int32_t stringPersistency[2] = {1, 0};
static char echo[600];
/* Points at echo from the start, so rewriting echo changes the output text without touching this
   array. */
static const char* outputTexts[1] = {echo};
static int32_t outputLengths[1] = {0};

HALVANE_MODULE_EXPORT int32_t audioInputsCount;
HALVANE_MODULE_EXPORT int32_t audioOutputsCount;
HALVANE_MODULE_EXPORT double sampleRate;
HALVANE_MODULE_EXPORT int32_t maxBlockSize;
HALVANE_MODULE_EXPORT const char* scriptFilePath;
HALVANE_MODULE_EXPORT const char* name = "Native Gain";
HALVANE_MODULE_EXPORT const char* description = "Scales every channel";
HALVANE_MODULE_EXPORT DoubleArray inputParameters = {parameterValues, 1};
HALVANE_MODULE_EXPORT StringArray inputParametersNames = {parameterNames, 1};
HALVANE_MODULE_EXPORT DoubleArray inputParametersMin = {parameterMins, 1};
HALVANE_MODULE_EXPORT DoubleArray inputParametersMax = {parameterMaxs, 1};
HALVANE_MODULE_EXPORT DoubleArray inputParametersDefault = {parameterDefaults, 1};
HALVANE_MODULE_EXPORT StringArray inputParametersUnits = {parameterUnits, 1};
HALVANE_MODULE_EXPORT StringArray inputParametersFormats = {parameterFormats, 1};
HALVANE_MODULE_EXPORT DoubleArray outputParameters = {outputValues, 4};
HALVANE_MODULE_EXPORT StringArray outputParametersNames = {outputNames, 4};
HALVANE_MODULE_EXPORT StringArray inputStrings = {stringTexts, 2};
HALVANE_MODULE_EXPORT StringArray inputStringsNames = {stringNames, 2};
HALVANE_MODULE_EXPORT IntArray inputStringsPersistency = {stringPersistency, 2};
HALVANE_MODULE_EXPORT StringArray outputStrings = {outputTexts, 1};
HALVANE_MODULE_EXPORT IntArray outputStringsMaxLengths = {outputLengths, 1};

static double gain = 1.0;
static double tempo = -1.0;
static int initializeCalls = 0;

/* Packs three host fields into one number: 48000 Hz, two inputs and a script path give 2048000.5. */
HALVANE_MODULE_EXPORT bool initialize(void)
{
    ++initializeCalls;
    /* What the host wrote before initialize, read back through the outputs. */
    outputValues[3] = sampleRate + audioInputsCount * 1000000.0 + (scriptFilePath != NULL ? 0.5 : 0.0);
    return true;
}

HALVANE_MODULE_EXPORT void updateInputParameters(void)
{
    gain = parameterValues[0];
}

HALVANE_MODULE_EXPORT void updateInputParametersForBlock(const TransportInfo* transport)
{
    /* A block without a transport puts -1 back, so an old tempo is not reported as current. */
    tempo = transport != NULL ? transport->bpm : -1.0;
}

HALVANE_MODULE_EXPORT void computeOutputData(void)
{
    outputValues[0] = initializeCalls;
    outputValues[1] = gain;
    outputValues[2] = tempo;
    /* NULL must be replaced because %s does not accept it. Longer text is cut to 599 characters
       and the terminator. */
    snprintf(echo, sizeof(echo), "%s|%s", stringTexts[0] != NULL ? stringTexts[0] : "(null)",
             stringTexts[1] != NULL ? stringTexts[1] : "(null)");
}

HALVANE_MODULE_EXPORT void processSample(double* frame)
{
    /* The frame holds one value per channel and must have room for audioInputsCount of them. */
    for (int32_t channel = 0; channel < audioInputsCount; ++channel)
        frame[channel] *= gain;
}

HALVANE_MODULE_EXPORT int32_t getTailSize(void)
{
    return 1234;
}

HALVANE_MODULE_EXPORT int32_t getLatency(void)
{
    return 17;
}

HALVANE_MODULE_EXPORT bool wantSilence(void)
{
    return false;
}
