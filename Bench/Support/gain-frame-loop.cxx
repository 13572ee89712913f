/* The example gain walking the block frame by frame, every channel of a
   frame before the next frame, as a per-sample script would, but in one call. */
string name = "Gain (frame loop)";
array<double> inputParameters(1);

void processBlock(BlockData& data)
{
    const double gain = data.beginParamValues[0];
    const uint channels = data.samples.length();
    for (uint i = 0; i < data.samplesToProcess; ++i)
        for (uint channel = 0; channel < channels; ++channel)
            data.samples[channel][i] *= gain;
}
