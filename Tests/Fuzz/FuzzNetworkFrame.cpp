// libFuzzer entry for what a network peer sends: the bytes are the stream of
// one connection, read frame by frame by the audio/MIDI server's handler
// (frames, names, "sendName" replies, audio, MIDI, resampling, the stream
// buffer's push), in pieces whose sizes the first byte picks. Seeds:
// Tests/Data/fuzz/FuzzNetworkFrame, one per message kind.
#include "Orvex/Audio/IO/TCPIO/NetworkTestSupport.h"
#include "Orvex/Audio/IO/TCPIO/CNetworkStreamBuffer.h"
#include "Orvex/Audio/IO/TCPIO/ThreadedTCPAudioMIDIServer.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 16;
    NetworkTests::CScriptedByteStream stream(std::vector<unsigned char>(data + 1, data + size));
    if (data[0] >= 128)
    {
        // Small pieces throughout: every header and payload split.
        std::deque<std::size_t> pieces(size, piece);
        stream.SetReadPieces(pieces);
    }
    Orvex::Audio::IO::TCPIO::ThreadedTCPAudioMIDIServer server("127.0.0.1", 0, 44100.0);
    server.GetStreamBuffer()->Prepare(2, 1024);
    // The fastest converter: the conversion's path is the same for every
    // quality, and its tables are the cheapest to build once per input.
    server.SetResamplingQuality(0);
    server.Activate();
    // Every handled frame consumes at least its 12 header bytes.
    for (std::size_t frames = 0; frames <= size / 12 + 1; ++frames)
    {
        if (!server.HandleFrame(stream))
            break;
    }
    return 0;
}
