// The host action in a plug-in's own editor (the real plug-in skin GUI, the
// skin the players' tests show) hosting Debian's comp-delay-mono
// (lsp-plugins-vst): the skin's property comes to hold it, as a restored
// project does, the action connects it and mirrors its name, and it plays,
// passing an impulse through unchanged at its defaults. No editor is asked
// for: a foreign editor has no place in a headless case.
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinScene.h"

#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyLoader.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include "Support/HostActionSkin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace DebianHostActionInEditorTests
{
namespace
{

namespace W = Platform::Windowing;
namespace DSP = Orvex::Audio::DSP;

// An absolute path, used for the skip check, for the search folder in SetUp and for the load in
// the test.
const char* const kCompDelayMono = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";

// Streams over owned buffers, one per channel.
class CStreams : public DSP::StreamVector
{
public:
    CStreams(std::int32_t channels, std::int32_t length)
    {
        for (std::int32_t c = 0; c < channels; ++c)
        {
            // Each stream points into its channel's buffer. When the outer vector grows it moves
            // the inner ones, which keep their storage, so the pointers given to earlier streams
            // stay valid.
            buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            streams.push_back(std::make_unique<DSP::CAudioStream>(buffers.back().data(), length, 0, 1));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override { return streams[static_cast<std::size_t>(index)].get(); }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return streams[static_cast<std::size_t>(index)].get();
    }

    // Public so that the test can write the input samples and read the output directly. Declared
    // before the streams, so it outlives them on destruction.
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<DSP::CAudioStream>> streams;
};

struct DebianHostActionInEditor : ::testing::Test, SkinGUITest::CPluginSkinScene
{
    void SetUp() override
    {
        // The skip leaves SetUp here and the test body is not run, but TearDown still is, with
        // nothing started.
        if (!std::filesystem::exists(kCompDelayMono))
            GTEST_SKIP() << kCompDelayMono << " is missing (scripts/install-deps.sh installs lsp-plugins-vst)";
        environment.Set("VST_PATH", std::filesystem::path(kCompDelayMono).parent_path().c_str());
        Orvex::Audio::VSTHost::SetVSTLoadCheckProgram("-");
        // The search folder has just changed, so a path list cached by an earlier test is dropped
        // before anything is looked up.
        Orvex::Audio::PluginHost::GetVSTPathCache().Clear();
        // The temporary stream is closed at the end of the statement, so the skin is complete on
        // disk before Start.
        std::ofstream(data + "/Skins/default.xml") << HalvaneTests::HostActionSkin();
        Start();
        window.Create(W::WindowHandle());
        window.Show(true);
        // The editor needs a native parent, so the frame window is created and shown before its
        // handle is passed on.
        ASSERT_TRUE(gui->AttachToParent(static_cast<std::uintptr_t>(window.GetNativeHandle().Value())));
        HalvaneTests::DispatchPendingMessages();
        ASSERT_TRUE(GUI().GetSkinWidget().IsLoaded());
    }
    void TearDown() override
    {
        // The editor is closed first; the cache is emptied after it, so that this test's folder is
        // not left for others.
        CloseAndDrain();
        Orvex::Audio::PluginHost::GetVSTPathCache().Clear();
    }
    template <typename T>
    T* ModelObject(const char* id)
    {
        // The lookup has two stages: the id finds the object, then the GUID of T finds the
        // interface on it. An unknown id gives null, and the cast is right because the GUID asked
        // for is that of T itself.
        Orvex::Runtime::IDynamicObject* object =
            GUI().GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    Orvex::Audio::PluginHost::CLoadAudioPluginAction* HostAction()
    {
        // The skin holds the action inside a wrapper, so it is found by its general action
        // interface and then unwrapped. A missing object, another kind of wrapper or another kind
        // of action ends in null, which the test asserts against.
        const auto* wrapper = dynamic_cast<const Orvex::AppEngine::CCustomActionWrapper*>(
            ModelObject<Orvex::DataModel::Objects::IConstAction>("host"));
        return wrapper != nullptr
                   ? dynamic_cast<Orvex::Audio::PluginHost::CLoadAudioPluginAction*>(wrapper->GetCustomAction())
                   : nullptr;
    }

    Orvex::GUI::CFrameWindow window;
};

TEST_F(DebianHostActionInEditor, TheSkinsPropertyHoldingCompDelayMonoConnectsItAndItPlays)
{
    Orvex::Audio::PluginHost::CLoadAudioPluginAction* action = HostAction();
    ASSERT_NE(action, nullptr);
    auto* property = ModelObject<Orvex::DataModel::ICaptureCustomProperty>("fx");
    ASSERT_NE(property, nullptr);
    Orvex::Audio::VSTHost::CVSTPluginPropertyLoader loader;
    // The loader hands over ownership, so the value is kept in a unique_ptr while the property is
    // set from it by reference.
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> value(loader.Load(kCompDelayMono));
    ASSERT_NE(value, nullptr);
    // The value is set between begin and end, so listeners see one complete edit.
    property->BeginCapture();
    property->SetValue(*value);
    property->EndCapture();
    // The plug-in need not be there when SetValue returns, so messages are pumped until the action
    // reports one. The checks after this rely on it.
    ASSERT_TRUE(SkinGUITest::PumpUntil([action] { return action->GetLoadedPlugin() != nullptr; }));
    auto* loaded = ModelObject<Orvex::DataModel::IConstCaptureParam>("fx_loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetValue(), 1.0);
    auto* name = ModelObject<Orvex::DataModel::IConstCaptureString>("fx_name");
    ASSERT_NE(name, nullptr);
    // Compared with the name the plug-in itself reports, so the test does not depend on the
    // wording of that name.
    EXPECT_STREQ(name->GetValue(), action->GetLoadedPlugin()->GetProductInfo().GetName());

    Orvex::Audio::Plugin::IAudioProcessor* processor = action->GetLoadedPlugin()->GetProcessor();
    ASSERT_NE(processor, nullptr);
    DSP::ProcessingSetup setup;
    // The largest block has to be announced before Process; the single block below uses all 512
    // samples.
    setup.maxBlockSize = 512;
    processor->Prepare(48000.0, setup);
    CStreams inputs(1, 512);
    CStreams outputs(1, 512);
    // The buffers start at zero, so this one sample makes the input an impulse: 1 followed by 511
    // zeros.
    inputs.buffers[0][0] = 1.0F;
    DSP::FilterProcessData block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = 512;
    processor->Process(block);
    // An unchanged impulse shows gain and delay at once: another gain would alter sample 0, and a
    // delay of n samples would move the 1 to sample n.
    EXPECT_FLOAT_EQ(outputs.buffers[0][0], 1.0F);
    // Stops at the first wrong sample instead of reporting up to 511 of them.
    for (std::size_t s = 1; s < 512; ++s)
        ASSERT_FLOAT_EQ(outputs.buffers[0][s], 0.0F) << s;
    processor->Stop();
}

} // namespace
} // namespace DebianHostActionInEditorTests
