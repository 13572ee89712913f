/* The low-pass shared by both forms of the example: metadata, coefficients and the per-channel filter. */
string description = "Biquad low-pass filter";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Cutoff"};
array<string> inputParametersUnits = {"Hz"};
array<double> inputParametersMin = {20};
array<double> inputParametersMax = {20000};
array<double> inputParametersDefault = {1000};
array<string> inputParametersFormats = {".0"};

const double PI = 3.14159265358979323846;
double b0, b1, b2, a1, a2;
array<double> x1, x2, y1, y2;

void initialize()
{
    // The larger side sets the size, so each input and each output channel has its own filter
    // memory.
    const uint channels = audioInputsCount > audioOutputsCount ? audioInputsCount : audioOutputsCount;
    x1.resize(channels);
    x2.resize(channels);
    y1.resize(channels);
    y2.resize(channels);
    updateInputParameters();
}

void reset()
{
    for (uint c = 0; c < x1.length(); ++c)
    {
        x1[c] = 0;
        x2[c] = 0;
        y1[c] = 0;
        y2[c] = 0;
    }
}

void updateInputParameters()
{
    // Example: 12000 Hz at a sample rate of 48000 gives w0 = PI / 2, alpha = 0.7071 and a0 =
    // 1.7071, so b0 = 0.2929, b1 = 0.5858, a1 = 0 and a2 = 0.1716.
    const double w0 = 2 * PI * inputParameters[0] / sampleRate;
    const double alpha = sin(w0) / (2 * 0.7071);
    const double a0 = 1 + alpha;
    b0 = (1 - cos(w0)) / 2 / a0;
    b1 = (1 - cos(w0)) / a0;
    b2 = b0;
    a1 = -2 * cos(w0) / a0;
    a2 = (1 - alpha) / a0;
}

double filter(uint c, double x)
{
    const double y = b0 * x + b1 * x1[c] + b2 * x2[c] - a1 * y1[c] - a2 * y2[c];
    // The older value moves on before the newer one is overwritten; in the other order both would
    // hold the same sample.
    x2[c] = x1[c];
    x1[c] = x;
    y2[c] = y1[c];
    y1[c] = y;
    return y;
}
