// libFuzzer entry for the plug-in state that hosts hand back (project chunks,
// pasted states): ReadState over the XML and the binary form, complete and
// partial, in every applicative context, into one instance built once, with
// input parameters, strings, curves, surfaces and custom properties, and a
// skin GUI on the headless back end. The stored preset path must end empty or
// inside a presets folder, the GUI's skin inside a skins or the data folder
// or be the global one.
// Seeds: Tests/Data/fuzz/FuzzPluginState.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
// The GUI's fonts: fontconfig's process-wide caches are not leaks.
#include "Support/FontconfigLeakHooks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::COfflinePluginHome;

template <typename TBase>
class TPartial : public TBase
{
public:
    using TBase::TBase;
    bool IsIncremental() const override { return true; }
};

// Every kind of input object: curve 1 is a reference, read in place.
COfflinePluginDriver::Options AllInputKinds()
{
    COfflinePluginDriver::Options options;
    options.shape.curves = 2;
    options.shape.surfaces = 1;
    options.shape.customProperties = 1;
    return options;
}

// The GUI is made before the window system is first used.
Orvex::Audio::Plugin::CAudioPluginSkinGUI* MakeHeadlessGUI()
{
    setenv("HALVANE_WINDOW_BACKEND", "headless", 1);
    return new Orvex::Audio::Plugin::CAudioPluginSkinGUI();
}

COfflinePluginDriver::Options WithGUI(Orvex::Audio::Plugin::IPluginGUI* gui)
{
    COfflinePluginDriver::Options options = AllInputKinds();
    options.gui = gui;
    return options;
}

struct SInstance
{
    SInstance() : gui(MakeHeadlessGUI()), driver(std::make_unique<COfflinePluginDriver>(*home.settings, WithGUI(gui.get())))
    {
        driver->Setup(48000.0, 64);
    }

    // The GUI's own skin lies in a skins folder or the data folder, links
    // followed; the global skin is whatever the settings name.
    bool SkinIsKept() const
    {
        if (gui->UsesGlobalSkin())
            return true;
        std::error_code error;
        const std::string skin = std::filesystem::weakly_canonical(gui->GetSkinPath(), error).generic_string();
        auto inside = [&skin](const char* folder) {
            std::error_code failed;
            std::string prefix = std::filesystem::weakly_canonical(folder, failed).generic_string();
            if (failed || prefix.empty())
                return false;
            if (prefix.back() != '/')
                prefix += '/';
            return skin.compare(0, prefix.size(), prefix) == 0;
        };
        const auto& paths = home.settings->GetDataPath();
        return !error && (inside(paths.GetSkinsPath()) || inside(paths.GetUserSkinsPath()) ||
                          inside(paths.GetDataPath()));
    }

    bool PathIsKept(const std::string& path) const
    {
        if (path.empty())
            return true;
        auto inside = [&path](const char* folder) {
            std::string prefix = std::filesystem::path(folder).lexically_normal().generic_string();
            if (!prefix.empty() && prefix.back() != '/')
                prefix += '/';
            return path.compare(0, prefix.size(), prefix) == 0;
        };
        const auto& paths = home.settings->GetDataPath();
        return inside(paths.GetPresetsPath()) || inside(paths.GetUserPresetsPath());
    }

    COfflinePluginHome home;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginSkinGUI> gui;
    std::unique_ptr<COfflinePluginDriver> driver;
};

const char* const kContexts[] = {nullptr, "Preset", "Init", "Undo"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SInstance instance;
    if (size < 1)
        return 0;
    // First byte: bit 0 the form (XML / binary), bit 1 partial, bits 2-3 the
    // context.
    const std::uint8_t choice = data[0];
    Orvex::Containers::CNamedAttributes context;
    if (const char* name = kContexts[(choice >> 2) & 3])
        context.SetAttribute(Orvex::DataModel::kApplicativeContextAttribute, name);
    const bool partial = (choice & 2) != 0;
    const char* text = reinterpret_cast<const char*>(data + 1);

    auto& internals = *instance.driver->internals;
    if ((choice & 1) == 0)
    {
        std::unique_ptr<Orvex::Serialization::CXmlDataObject> document;
        if (partial)
            document = std::make_unique<TPartial<Orvex::Serialization::CXmlDataObject>>("Preset", 0);
        else
            document = std::make_unique<Orvex::Serialization::CXmlDataObject>("Preset", 0);
        if (!document->Parse(text, size - 1))
            return 0;
        document->SetAttributes(&context);
        internals.DeSerializeFrom(*document);
    }
    else
    {
        std::unique_ptr<Orvex::Serialization::CMemDataObject> object;
        if (partial)
            object = std::make_unique<TPartial<Orvex::Serialization::CMemDataObject>>(&context);
        else
            object = std::make_unique<Orvex::Serialization::CMemDataObject>(&context);
        std::size_t length = size - 1;
        if (!object->ReadBinary(data + 1, length))
            return 0;
        internals.DeSerializeFrom(*object);
    }
    if (!instance.PathIsKept(instance.driver->PresetPath()) || !instance.SkinIsKept())
        std::abort();
    // The instance keeps working after any state.
    instance.driver->Block(64);
    Orvex::Serialization::CMemDataObject written;
    internals.SerializeTo(written);
    return 0;
}
