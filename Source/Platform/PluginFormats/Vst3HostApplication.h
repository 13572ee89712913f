#pragma once

#include "Platform/PluginFormats/Vst3Host.h"

#include <vector>

namespace Steinberg::Vst
{

// The host context handed to a plug-in's initialize: its name (a subclass
// gives its own), the host objects it creates (messages and attribute lists,
// each with one reference for the caller) and the plug-in interfaces the
// host supports. Its owner deletes it: addRef and release do nothing.
class HostApplication : public IHostApplication, public IPlugInterfaceSupport
{
public:
    HostApplication();
    virtual ~HostApplication() = default;
    HostApplication(const HostApplication&) = delete;
    HostApplication& operator=(const HostApplication&) = delete;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName(String128 name) override;
    // cid and iid both IMessage, or both IAttributeList; otherwise obj is set
    // to null and the answer is kResultFalse.
    tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) override;

    tresult PLUGIN_API isPlugInterfaceSupported(const TUID iid) override;

protected:
    void addPlugInterfaceSupported(const FUID& iid);

private:
    std::vector<FUID> m_supported;
};

} // namespace Steinberg::Vst
