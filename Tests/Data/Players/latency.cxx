/* A latency taken from a parameter, none until it is set, and a fixed tail:
   loading it changes no latency, so every change comes from the parameter. */
string name = "Latency";
string description = "Latency that only its parameter changes";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Latency"};
array<double> inputParametersMin = {0};
array<double> inputParametersMax = {1024};
array<double> inputParametersDefault = {0};
array<int> inputParametersSteps = {1025};

void processBlock(BlockData& data)
{
}

int getLatency()
{
    return int(inputParameters[0] + 0.5);
}

int getTailSize()
{
    return 4800;
}
