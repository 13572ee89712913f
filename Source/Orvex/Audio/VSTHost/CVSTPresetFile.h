#pragma once

#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"
#include "Platform/PluginFormats/Vst2.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex::Audio::VSTHost
{

// The presets of a hosted VST 2 effect as files: ".fxp" (one program) and
// ".fxb" (a bank), as parameter records or as the effect's chunk. Numbers in
// the files are big-endian; magic words are accepted in either byte order.
// A preset file is outside input: every length is checked before it is read,
// and no index, program or size outside the effect's own reaches it. Saving
// writes a temporary file beside the target and renames it over the target
// only when every write and the close succeeded. Any thread but the audio
// thread; not while another thread calls the effect's program operations.
class CVSTPresetFile : public virtual System::IFileLoader, public virtual System::IFileSaver
{
public:
    explicit CVSTPresetFile(AEffect* effect);

    const char* GetFileTypes() const override { return "*.fxp;*.fxb"; }
    const char* GetDefaultFolder() const override { return m_defaultFolder.c_str(); }
    bool LoadFile(const char* path) override;
    // A bank when the extension is exactly ".fxb", else a program.
    bool SaveFile(const char* path) override;

    // The file's bytes applied to the effect: what LoadFile does after reading.
    bool LoadData(const unsigned char* data, std::size_t size);
    // The bytes SaveFile writes; false when the effect's chunk is refused.
    bool BuildData(bool bank, std::vector<unsigned char>& out);

private:
    bool ReadProgramRecord(const unsigned char* data, std::size_t available);
    void WriteProgramRecord(std::vector<unsigned char>& out);
    void SetProgramName(const unsigned char* name);

    AEffect* m_effect;
    std::string m_defaultFolder;
};

} // namespace Orvex::Audio::VSTHost
