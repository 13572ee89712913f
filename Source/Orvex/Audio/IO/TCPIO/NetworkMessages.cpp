/*
 * Turns the connect and name-reply messages into frame payloads and back, with a memory data
 * object as the form in between. The builders set their keys and pass through EncodeMessage;
 * ReadServerName goes through DecodeMessage, while ReadMessageKind takes an already decoded
 * message.
 */
#include "Orvex/Audio/IO/TCPIO/NetworkMessages.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <cstring>
#include <limits>
#include <memory>

namespace Orvex::Audio::IO::TCPIO
{

bool EncodeMessage(const Serialization::CMemDataObject& message, FrameBuffer& frame)
{
    const std::size_t size = message.GetBinarySize();
    frame.SetCount(0);
    // The frame's count is a signed 32-bit number, so a larger message is refused before the cast.
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    frame.SetCount(static_cast<std::int32_t>(size));
    std::size_t written = size;
    // written goes in as the room available and comes back as the bytes used; a differing size
    // counts as failure.
    if (!message.WriteBinary(frame.GetData(), written) || written != size)
    {
        frame.SetCount(0);
        return false;
    }
    return true;
}

bool DecodeMessage(const FrameBuffer& frame, Serialization::CMemDataObject& message)
{
    message.Clear();
    std::size_t size = static_cast<std::size_t>(frame.GetCount());
    return size > 0 && message.ReadBinary(frame.GetData(), size);
}

bool EncodeConnectMessage(const char* client, FrameBuffer& frame)
{
    Serialization::CMemDataObject message;
    // If a WriteString fails, EncodeMessage does not run and frame keeps its old bytes, so it is
    // valid only when this returns true.
    return message.WriteString(MessageKeys::kType, MessageKeys::kConnect) &&
           message.WriteString(MessageKeys::kClient, client) && EncodeMessage(message, frame);
}

bool EncodeNameReply(const char* server, FrameBuffer& frame)
{
    Serialization::CMemDataObject message;
    return message.WriteString(MessageKeys::kServer, server) && EncodeMessage(message, frame);
}

void ReadServerName(const FrameBuffer& frame, Core::CCharString& server)
{
    server.Clear();
    Serialization::CMemDataObject message;
    char* text = nullptr;
    if (DecodeMessage(frame, message) && message.ReadString(MessageKeys::kServer, text))
    {
        // The text from ReadString is a new array that the caller must free.
        const std::unique_ptr<char[]> owned(text);
        if (text != nullptr)
            server.Assign(text);
    }
}

// Returns the matching constant, not the text read, because that text is freed on return.
const char* ReadMessageKind(const Serialization::CMemDataObject& message)
{
    char* text = nullptr;
    if (!message.ReadString(MessageKeys::kType, text))
        return nullptr;
    const std::unique_ptr<char[]> owned(text);
    if (text == nullptr)
        return nullptr;
    if (std::strcmp(text, MessageKeys::kConnect) == 0)
        return MessageKeys::kConnect;
    if (std::strcmp(text, MessageKeys::kStream) == 0)
        return MessageKeys::kStream;
    return nullptr;
}

} // namespace Orvex::Audio::IO::TCPIO
