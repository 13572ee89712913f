#pragma once

#include "Orvex/Audio/IO/TCPIO/NetworkFrame.h"

namespace Orvex::Core
{
class CCharString;
}

namespace Orvex::Serialization
{
class CMemDataObject;
}

namespace Orvex::Audio::IO::TCPIO
{

// Names of the messages' keys and kinds.
namespace MessageKeys
{
constexpr const char* kType = "msgType";
constexpr const char* kClient = "client";
constexpr const char* kServer = "server";
constexpr const char* kSendName = "sendName";
constexpr const char* kAudio = "audio";
constexpr const char* kMidi = "midi";
constexpr const char* kConnect = "Connect";
constexpr const char* kStream = "Stream";
} // namespace MessageKeys

// The message's binary form into the buffer (count = its size); false when it
// cannot be written (the buffer is then empty).
bool EncodeMessage(const Serialization::CMemDataObject& message, FrameBuffer& frame);
// The buffer's bytes read as one message; false when they are not a complete
// memory data object.
bool DecodeMessage(const FrameBuffer& frame, Serialization::CMemDataObject& message);

// Connect: "msgType" "Connect" and "client".
bool EncodeConnectMessage(const char* client, FrameBuffer& frame);
// The name reply: "server" alone.
bool EncodeNameReply(const char* server, FrameBuffer& frame);
// The "server" text of a name reply; the empty text when the reply does not
// parse or has no "server".
void ReadServerName(const FrameBuffer& frame, Core::CCharString& server);

// The message's "msgType" when it is "Connect" or "Stream", else null.
const char* ReadMessageKind(const Serialization::CMemDataObject& message);

} // namespace Orvex::Audio::IO::TCPIO
