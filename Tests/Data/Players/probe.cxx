/* The players' probe: a latency taken from a parameter, a fixed tail and
   the output level in dB. */
string name = "Probe";
string description = "Latency, tail and level of the player tests";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Latency"};
array<double> inputParametersMin = {0};
array<double> inputParametersMax = {1024};
array<double> inputParametersDefault = {64};
array<int> inputParametersSteps = {1025};
array<double> outputParameters(1);
array<string> outputParametersNames = {"Level"};
array<string> outputParametersUnits = {"dB"};
array<double> outputParametersMin = {-120};
array<double> outputParametersMax = {0};

// The loudest sample of all channels since the last computeOutputData, which reads it and clears
// it; blocks processed in between share one reading.
double peak = 0;

void processBlock(BlockData& data)
{
    for (uint channel = 0; channel < data.samples.length(); ++channel)
    {
        array<double>@ samples = data.samples[channel];
        for (uint i = 0; i < data.samplesToProcess; ++i)
        {
            const double magnitude = abs(samples[i]);
            if (magnitude > peak)
                peak = magnitude;
        }
    }
}

int getLatency()
{
    // Adding 0.5 before the cut to int rounds to the nearest whole number: 63.6 gives 64, where
    // the cut alone gives 63.
    return int(inputParameters[0] + 0.5);
}

int getTailSize()
{
    return 4800;
}

void computeOutputData()
{
    // The threshold keeps log10 away from 0 and meets the floor without a jump: 1e-6 is -120 dB,
    // 0.5 about -6.
    if (peak > 1e-6)
        outputParameters[0] = 20 * log10(peak);
    else
        outputParameters[0] = -120;
    peak = 0;
}
