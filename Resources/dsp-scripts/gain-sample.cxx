/* Gain applied to every channel, sample by sample. */
string name = "Gain (per sample)";
string description = "Simple volume gain";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Gain"};
array<double> inputParametersMin = {0};
array<double> inputParametersMax = {2};
array<double> inputParametersDefault = {1};
array<string> inputParametersFormats = {".2"};

void processSample(array<double>& ioSample)
{
    // ioSample holds one value for each channel, and the gain is read anew on each call. With a
    // gain of 2, a value of 0.25 becomes 0.5.
    const double gain = inputParameters[0];
    for (uint channel = 0; channel < ioSample.length(); ++channel)
        ioSample[channel] *= gain;
}
