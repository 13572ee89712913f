/* Second-order low-pass (RBJ cookbook biquad, direct form I), Q = 0.7071. */
string name = "Low-pass (per sample)";
#include "biquad-lowpass.hxx"

void processSample(array<double>& ioSample)
{
    for (uint c = 0; c < ioSample.length() && c < x1.length(); ++c)
        ioSample[c] = filter(c, ioSample[c]);
}
