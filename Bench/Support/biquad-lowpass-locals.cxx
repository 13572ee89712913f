/* The example low-pass with its state and coefficients in locals for the
   length of a block: the same arithmetic in the same order, so the same
   output as the example as written. */
string name = "Low-pass (state in locals)";
#include "../../Resources/dsp-scripts/biquad-lowpass.hxx"

void processBlock(BlockData& data)
{
    const double cb0 = b0;
    const double cb1 = b1;
    const double cb2 = b2;
    const double ca1 = a1;
    const double ca2 = a2;
    const uint frames = data.samplesToProcess;
    for (uint c = 0; c < data.samples.length() && c < x1.length(); ++c)
    {
        array<double>@ samples = data.samples[c];
        double sx1 = x1[c];
        double sx2 = x2[c];
        double sy1 = y1[c];
        double sy2 = y2[c];
        for (uint i = 0; i < frames; ++i)
        {
            const double x = samples[i];
            const double y = cb0 * x + cb1 * sx1 + cb2 * sx2 - ca1 * sy1 - ca2 * sy2;
            sx2 = sx1;
            sx1 = x;
            sy2 = sy1;
            sy1 = y;
            samples[i] = y;
        }
        x1[c] = sx1;
        x2[c] = sx2;
        y1[c] = sy1;
        y2[c] = sy2;
    }
}
