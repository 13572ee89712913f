/*
 * Converts between a hosted plug-in's state and preset bytes, and moves those bytes to and from
 * disk. Loading reads the whole file into memory, validates the header, list and entries, and only
 * then passes the located chunks to the plug-in through the state helpers. Saving runs the other
 * way: the plug-in's states are collected first, laid out in one buffer, and written by the
 * replacing file writer. Both directions use the component and controller pointers given at
 * construction, which are held without taking a reference and are cleared by Detach.
 */
#include "Orvex/Audio/VST3Host/CVST3PresetFile.h"

#include "Orvex/Audio/VST3Host/CVST3StateStream.h"
#include "Orvex/Audio/VSTHost/PluginFileWriting.h"
#include "Orvex/System/SpecialFolders.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace Orvex::Audio::VST3Host
{

namespace
{

constexpr std::size_t kVst3PresetListHeader = 8;
// Four bytes of ID, eight of offset and eight of size, with no padding: 4 + 8 + 8 = 20.
constexpr std::size_t kVst3PresetEntrySize = 20;
// Written when saving and used as the lowest version accepted when loading.
constexpr std::int32_t kVst3PresetVersion = 1;

// Walks from the last byte to the first, so the bytes 30 01 give 0x01, then 0x0130. The caller
// must have checked that the bytes exist, and at most eight fit the result.
std::uint64_t ReadVst3PresetLittle(const unsigned char* at, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = bytes; i > 0; --i)
        value = (value << 8) | at[i - 1];
    return value;
}

void AppendVst3PresetLittle(std::vector<unsigned char>& out, std::uint64_t value, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFFu));
}

void AppendVst3PresetTag(std::vector<unsigned char>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

// A view into the buffer being loaded, valid only as long as that buffer. Null data means that no
// such chunk has been found.
struct SVst3PresetChunk
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

bool ReadVst3PresetFileBytes(const char* path, std::vector<unsigned char>& out)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bool read = std::fseek(file, 0, SEEK_END) == 0;
    // A negative length stands for a failed seek or a failed ftell alike, so the one test below
    // covers both.
    const long length = read ? std::ftell(file) : -1;
    read = length >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (read)
    {
        out.resize(static_cast<std::size_t>(length));
        // An empty file counts as read, and LoadData then refuses it as shorter than the header.
        read = out.empty() || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    return read;
}

bool IsVst3PresetFolder(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

CVST3PresetFile::CVST3PresetFile(const Steinberg::FUID& classID, Steinberg::Vst::IComponent* component,
                                 Steinberg::Vst::IEditController* controller)
    : m_component(component), m_controller(controller), m_classID(classID)
{
    if (char* folder = System::GetDocumentsFolder())
    {
        m_defaultFolder = folder;
        // The folder text arrives as an array this code owns, so it is copied and then released
        // with delete[].
        delete[] folder;
        std::string presets = m_defaultFolder;
        if (!presets.empty() && presets.back() != '/')
            presets += '/';
        presets += "VST3 Presets";
        // Looked up once, here: if the subfolder does not exist at construction, the documents
        // folder stays the default for this object's lifetime.
        if (IsVst3PresetFolder(presets))
            m_defaultFolder = presets;
    }
}

void CVST3PresetFile::Detach()
{
    m_component = nullptr;
    m_controller = nullptr;
}

bool CVST3PresetFile::LoadFile(const char* path)
{
    if (path == nullptr || m_component == nullptr)
        return false;
    std::vector<unsigned char> data;
    return ReadVst3PresetFileBytes(path, data) && LoadData(data.data(), data.size());
}

bool CVST3PresetFile::SaveFile(const char* path)
{
    // The plug-in is asked first: a refused state leaves the file as it was.
    std::vector<unsigned char> data;
    return path != nullptr && BuildData(data) && VSTHost::WritePluginFileReplacing(path, data);
}

bool CVST3PresetFile::LoadData(const unsigned char* data, std::size_t size)
{
    // The fixed reads below rely on these 48 bytes: version at 4, class ID at 8 to 39, list offset
    // at 40 to 47.
    if (m_component == nullptr || data == nullptr || size < kHeaderSize)
        return false;
    if (std::memcmp(data, "VST3", 4) != 0 ||
        static_cast<std::int32_t>(ReadVst3PresetLittle(data + 4, 4)) < kVst3PresetVersion)
        return false;
    // One byte more than the 32 digits, so the text stays null-terminated for fromString.
    char idText[33] = {};
    std::memcpy(idText, data + 8, 32);
    Steinberg::FUID fileID;
    if (!fileID.fromString(idText) || fileID != m_classID)
        return false;
    const std::uint64_t listOffset = ReadVst3PresetLittle(data + 40, 8);
    // The offset is compared with the size before the subtraction, which would otherwise wrap.
    // With 100 bytes, the last offset accepted is 92, leaving just the list's 8-byte header.
    if (listOffset < kHeaderSize || listOffset > size || size - listOffset < kVst3PresetListHeader)
        return false;
    const unsigned char* list = data + listOffset;
    if (std::memcmp(list, "List", 4) != 0)
        return false;
    const auto count = static_cast<std::int32_t>(ReadVst3PresetLittle(list + 4, 4));
    const std::size_t room = size - listOffset - kVst3PresetListHeader;
    // Dividing the room avoids a product that could overflow: 59 bytes after the list header admit
    // two entries, 60 admit three.
    if (count < 0 || static_cast<std::uint64_t>(count) > room / kVst3PresetEntrySize)
        return false;
    SVst3PresetChunk component;
    SVst3PresetChunk controller;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const unsigned char* entry = list + kVst3PresetListHeader + static_cast<std::size_t>(i) * kVst3PresetEntrySize;
        const std::uint64_t offset = ReadVst3PresetLittle(entry + 4, 8);
        const std::uint64_t length = ReadVst3PresetLittle(entry + 12, 8);
        // Written as a subtraction because offset + length could wrap past 64 bits and appear to
        // fit. Entries with an unknown ID must pass too.
        if (offset > size || length > size - offset)
            return false;
        SVst3PresetChunk chunk{data + offset, static_cast<std::size_t>(length)};
        // The first entry of each ID wins; later duplicates and other IDs are ignored.
        if (std::memcmp(entry, "Comp", 4) == 0 && component.data == nullptr)
            component = chunk;
        else if (std::memcmp(entry, "Cont", 4) == 0 && controller.data == nullptr)
            controller = chunk;
    }
    if (component.data == nullptr || component.size == 0)
        return false;
    // The component's state goes first, as it also resets the controller to match; the
    // controller's own state is then applied on top. Only the component's answer decides the
    // result.
    const bool accepted = SetVST3ComponentState(m_component, m_controller, component.data, component.size);
    if (accepted && controller.size > 0)
        SetVST3ControllerState(m_controller, controller.data, controller.size);
    return accepted;
}

bool CVST3PresetFile::BuildData(std::vector<unsigned char>& out) const
{
    out.clear();
    std::vector<unsigned char> component;
    if (!GetVST3ComponentState(m_component, component))
        return false;
    std::vector<unsigned char> controller;
    // The controller is optional: when it is absent, refuses or has nothing to store, the preset
    // is still built, with one chunk.
    const bool hasController = GetVST3ControllerState(m_controller, controller) && !controller.empty();

    AppendVst3PresetTag(out, "VST3");
    AppendVst3PresetLittle(out, kVst3PresetVersion, 4);
    char idText[33] = {};
    m_classID.toString(idText);
    // Exactly 32 characters without the terminator, which keeps the offset field at byte 40.
    out.insert(out.end(), idText, idText + 32);
    AppendVst3PresetLittle(out, 0, 8); // the list's offset, written below
    const std::uint64_t componentOffset = out.size();
    out.insert(out.end(), component.begin(), component.end());
    const std::uint64_t controllerOffset = out.size();
    if (hasController)
        out.insert(out.end(), controller.begin(), controller.end());
    const std::uint64_t listOffset = out.size();
    // Fills in the eight placeholder bytes now that the list's place is known. With a 100-byte
    // component and a 20-byte controller state, the chunks start at 48 and 148 and the list at
    // 168.
    for (std::size_t i = 0; i < 8; ++i)
        out[40 + i] = static_cast<unsigned char>((listOffset >> (8 * i)) & 0xFFu);
    AppendVst3PresetTag(out, "List");
    AppendVst3PresetLittle(out, hasController ? 2 : 1, 4);
    AppendVst3PresetTag(out, "Comp");
    AppendVst3PresetLittle(out, componentOffset, 8);
    AppendVst3PresetLittle(out, component.size(), 8);
    if (hasController)
    {
        AppendVst3PresetTag(out, "Cont");
        AppendVst3PresetLittle(out, controllerOffset, 8);
        AppendVst3PresetLittle(out, controller.size(), 8);
    }
    return true;
}

} // namespace Orvex::Audio::VST3Host
