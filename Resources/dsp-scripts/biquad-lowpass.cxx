/* Second-order low-pass (RBJ cookbook biquad, direct form I), Q = 0.7071. */
string name = "Low-pass";
#include "biquad-lowpass.hxx"

void processBlock(BlockData& data)
{
    for (uint c = 0; c < data.samples.length() && c < x1.length(); ++c)
    {
        array<double>@ samples = data.samples[c];
        for (uint i = 0; i < data.samplesToProcess; ++i)
            samples[i] = filter(c, samples[i]);
    }
}
