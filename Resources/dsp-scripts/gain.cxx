/* Gain applied to every channel, block by block. */
string name = "Gain";
string description = "Simple volume gain";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Gain"};
array<double> inputParametersMin = {0};
array<double> inputParametersMax = {2};
array<double> inputParametersDefault = {1};
array<string> inputParametersFormats = {".2"};

void processBlock(BlockData& data)
{
    // Read once, so one gain holds for the whole block.
    const double gain = data.beginParamValues[0];
    for (uint channel = 0; channel < data.samples.length(); ++channel)
    {
        // The @ makes this a handle to the channel's own array, so the multiplication below
        // changes the block's data in place.
        array<double>@ samples = data.samples[channel];
        for (uint i = 0; i < data.samplesToProcess; ++i)
            samples[i] *= gain;
    }
}
