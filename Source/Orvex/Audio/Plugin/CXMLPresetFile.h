#pragma once

#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex::Audio::Plugin
{
class IPresetFileLoader;

// A preset stored in an XML file: named after the file, loaded by its owner.
class CXMLPresetFile : public IPreset
{
public:
    static constexpr const char* kDefaultContext = "Preset";

    CXMLPresetFile() = default;
    // Null context means "Preset". False without an owner or when the owner
    // cannot load the file.
    virtual bool Load(const char* context);

    const char* GetName() const override { return m_name.GetString(); }
    bool Load() override { return Load(nullptr); }

    // owner: not owned, may be null.
    void SetOwner(IPresetFileLoader* owner) { m_owner = owner; }
    // The name becomes the path's file name without its last extension.
    void SetIndexAndPath(std::int32_t index, const char* path);
    const char* GetFilePath() const { return m_filePath.GetString(); }
    std::int32_t GetIndex() const { return m_index; }

private:
    Core::CCharString m_filePath;
    Core::CCharString m_name;
    std::int32_t m_index = -1;
    IPresetFileLoader* m_owner = nullptr;
};

} // namespace Orvex::Audio::Plugin
