/*
 * Presents a hosted plug-in through a skin by filling a connection record with pointers to the
 * plug-in's own data and giving the base skin GUI that record. The record is a member, so its
 * address stays the same while SetPlugin changes its content.
 */
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"

#include "Orvex/Audio/PluginHost/Plugin/CPluginEditor.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"

namespace Orvex::Audio::PluginHost
{

CPluginSkinEditor::CPluginSkinEditor(Plugin::IAudioPlugin* plugin)
    : m_editor(std::make_unique<Plugin::CPluginEditor>(static_cast<Plugin::IPluginGUI&>(*this)))
{
    SetHostedEditor(true);
    SetPlugin(plugin);
}

CPluginSkinEditor::~CPluginSkinEditor()
{
    // The editor was built on a reference to this object, so it goes first; the base then gives up
    // m_record, which is destroyed before it.
    m_editor.reset();
    SetConnections(nullptr);
}

void CPluginSkinEditor::SetPlugin(Plugin::IAudioPlugin* plugin)
{
    if (plugin == m_plugin)
        return;
    m_plugin = plugin;
    if (plugin == nullptr)
    {
        m_record = Plugin::CGUIConnections();
        SetConnections(nullptr);
        return;
    }
    // Starting from an empty record keeps a plug-in without a processor from showing the former
    // one's configurations and parameters.
    m_record = Plugin::CGUIConnections();
    m_record.productInfo = &plugin->GetProductInfo();
    if (Plugin::IAudioProcessor* processor = plugin->GetProcessor())
    {
        m_record.processInfo = &processor->GetIOConfigurations();
        // The read-only side of the record: the skin's output objects read
        // these and never write them.
        m_record.outputParams = &processor->GetParameters();
    }
    SetConnections(&m_record);
}

Plugin::IPluginEditor* CPluginSkinEditor::GetEditor()
{
    return m_editor.get();
}

bool CPluginSkinEditor::LoadSkin(const char* path)
{
    SetPresetSkinPath(path);
    // Without a native handle only the path is stored and the result is true, so true does not
    // prove that the file can be loaded.
    return !GetSkinWidget().HasNativeHandle() || LoadSkin();
}

} // namespace Orvex::Audio::PluginHost
