/* A monophonic sine synthesizer played by MIDI notes: the last note held
   sounds, at its equal-tempered pitch (note 69 is 440 Hz), with its velocity
   as amplitude; releasing it brings silence. */
string name = "Sine Synth";
string description = "Monophonic sine wave synthesizer driven by MIDI notes";
array<double> inputParameters(1);
array<string> inputParametersNames = {"Volume"};
array<double> inputParametersMin = {0};
array<double> inputParametersMax = {1};
array<double> inputParametersDefault = {0.5};
array<string> inputParametersFormats = {".2"};

const double twoPi = 6.283185307179586;
int note = -1;
double amplitude = 0;
double phase = 0;
double phaseStep = 0;

void startNote(int number, int velocity)
{
    note = number;
    amplitude = velocity / 127.0;
    phaseStep = twoPi * 440.0 * pow(2.0, (number - 69) / 12.0) / sampleRate;
}

void handle(const MidiEvent& event)
{
    const int status = event.byte0 & 0xF0;
    const int number = event.byte1;
    const int velocity = event.byte2;
    if (status == 0x90 && velocity > 0)
        startNote(number, velocity);
    else if ((status == 0x80 || (status == 0x90 && velocity == 0)) && number == note)
        note = -1;
}

void reset()
{
    note = -1;
    phase = 0;
}

void processBlock(BlockData& data)
{
    const double volume = data.beginParamValues[0];
    uint nextEvent = 0;
    for (uint i = 0; i < data.samplesToProcess; ++i)
    {
        // Events take effect at their time stamp within the block.
        while (nextEvent < data.inputMidiEvents.length && data.inputMidiEvents[nextEvent].timeStamp <= i)
        {
            handle(data.inputMidiEvents[nextEvent]);
            ++nextEvent;
        }
        double value = 0;
        if (note >= 0)
        {
            value = volume * amplitude * sin(phase);
            phase += phaseStep;
            if (phase >= twoPi)
                phase -= twoPi;
        }
        for (uint channel = 0; channel < data.samples.length(); ++channel)
            data.samples[channel][i] = value;
    }
    while (nextEvent < data.inputMidiEvents.length)
    {
        handle(data.inputMidiEvents[nextEvent]);
        ++nextEvent;
    }
}
