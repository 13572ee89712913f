// HalvanePlayerVST.so loaded, freed and loaded again by a host that runs on
// a display: the module's window system connects to the X server with the
// first effect (its main-thread invoker), which starts the connection's
// reader thread and installs Xlib's process-wide error handlers.
#include "Common/OrvexExt/VSTPlugin/VSTModuleFixture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <filesystem>
#include <iterator>
#include <thread>

namespace VSTModuleX11Tests
{

using Halvane::Testing::CPlayerPackageBuilder;
using VSTTesting::CEffect;
using VSTTesting::CLoadedVst;

std::size_t ThreadCount()
{
    namespace fs = std::filesystem;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

// The handler Xlib calls for an error of any connection of the process.
XErrorHandler CurrentErrorHandler()
{
    const XErrorHandler current = XSetErrorHandler(nullptr);
    XSetErrorHandler(current);
    return current;
}

class VSTModuleOnX11Test : public VSTTesting::VSTModuleTest
{
protected:
    // Freed modules really go, here as in a Release build.
    VSTModuleOnX11Test() : m_stayedMapped(Platform::OS::PluginModulesStayMapped())
    {
        Platform::OS::SetPluginModulesStayMapped(false);
    }
    ~VSTModuleOnX11Test() override { Platform::OS::SetPluginModulesStayMapped(m_stayedMapped); }

private:
    bool m_stayedMapped;
};

TEST_F(VSTModuleOnX11Test, FreedAndLoadedAgainTheModuleServesItsEffectsWithTheReaderItStarted)
{
    const CPlayerPackageBuilder builder = Export("Again");
    std::size_t threadsAfterFirstRound = 0;
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // On a thread of its own that ends before the module is freed, so
        // that no thread-local object of the module holds its image.
        std::thread([&] {
            CLoadedVst loaded(builder.ModulePath());
            const CEffect plug(loaded);
            ASSERT_NE(plug.effect, nullptr);
            EXPECT_EQ("Again", plug.Text(effGetProductString));
            const VstInt32 gain = plug.Find("Gain");
            ASSERT_GT(gain, 0);
            char half[] = "0.5";
            EXPECT_EQ(1, plug.Dispatch(effString2Parameter, gain, 0, half));
            plug.Start(64);
            std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.5F));
            std::vector<std::vector<float>> out(2, std::vector<float>(64, 0.0F));
            plug.Process(in, out, 64);
            EXPECT_NEAR(0.25F, out[1][63], 1e-5F);
        }).join();
        // The loader lets an image go at the next free after such a thread
        // ended.
        void* settle = Platform::OS::LoadPluginModule(builder.ModulePath().c_str());
        EXPECT_TRUE(Platform::OS::FreePluginModule(settle));
        // A module that talked to the X server stays: its connection and
        // Xlib's handlers outlive its last effect.
        Dl_info handler{};
        EXPECT_NE(0, dladdr(reinterpret_cast<const void*>(CurrentErrorHandler()), &handler))
            << "the process's X error handler lies in unloaded code";
        if (round == 0)
            threadsAfterFirstRound = ThreadCount();
        else
            EXPECT_EQ(threadsAfterFirstRound, ThreadCount()) << "a reader thread more at each load";
    }
}

} // namespace VSTModuleX11Tests
