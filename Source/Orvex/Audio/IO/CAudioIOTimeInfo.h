#pragma once

namespace Orvex::Audio::IO
{

// The times of one chunk handed to IAudioIOCallback::Process, in seconds on
// the session's clock (its ITimeProvider::GetTime).
struct CAudioIOTimeInfo
{
    // Capture time of the chunk's first input frame.
    double inputTime = 0.0;
    // The clock when the chunk is handed over.
    double currentTime = 0.0;
    // Playback time of the chunk's first output frame.
    double outputTime = 0.0;
};

} // namespace Orvex::Audio::IO
