#pragma once

#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"
#include "Platform/PluginFormats/Vst3.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// A hosted VST3 plug-in's state as a ".vstpreset" file (little-endian): a
// 48-byte header ("VST3", version 1, the class ID as 32 hexadecimal digits,
// the 64-bit offset of the chunk list), the chunks, and the list ("List",
// a 32-bit count, entries of a 4-byte ID, a 64-bit offset and a 64-bit
// size). "Comp" holds the component's state, "Cont" the controller's.
//
// A preset file is outside input: the header, the list and every entry are
// checked against the file's size before anything reaches the plug-in, and
// each chunk reaches it as a stream bounded to that chunk. A file of another
// class is refused. Saving checks the plug-in first, then writes a temporary
// file that replaces the target only when complete. Any thread but the
// audio thread; not while the plug-in is being torn down.
class CVST3PresetFile : public virtual System::IFileLoader, public virtual System::IFileSaver
{
public:
    static constexpr std::size_t kHeaderSize = 48;

    CVST3PresetFile(const Steinberg::FUID& classID, Steinberg::Vst::IComponent* component,
                    Steinberg::Vst::IEditController* controller);

    const char* GetFileTypes() const override { return "*.vstpreset"; }
    const char* GetDefaultFolder() const override { return m_defaultFolder.c_str(); }
    bool LoadFile(const char* path) override;
    bool SaveFile(const char* path) override;

    // Forgets the plug-in: loading and saving fail from then on.
    void Detach();

    // The file's bytes applied to the plug-in: what LoadFile does after reading.
    bool LoadData(const unsigned char* data, std::size_t size);
    // The bytes SaveFile writes; false without a component or when it refuses
    // its state.
    bool BuildData(std::vector<unsigned char>& out) const;

private:
    Steinberg::Vst::IComponent* m_component;
    Steinberg::Vst::IEditController* m_controller;
    Steinberg::FUID m_classID;
    std::string m_defaultFolder;
};
} // namespace Orvex::Audio::VST3Host
