#pragma once

#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"

namespace Orvex::AppEngine
{
class ICustomWidgetFactory;
}

namespace Orvex::Audio::Plugin
{

// What the GUI factory hands to a product's units: the host-facing GUI, plus
// the action types and constants that every skin loaded later can use
// (SetConstant adds a skin define) and the custom widget element types.
// Customise it before the plug-in core takes it; GUI thread.
class ICustomPluginGUI : public virtual IPluginGUI, public virtual AppEngine::ICustomAppModel
{
public:
    // Kept under the element name for every skin loaded later; owned when
    // told. True.
    virtual bool AddCustomWidgetFactory(const char* element, AppEngine::ICustomWidgetFactory* factory, bool owned) = 0;
};

// A new skin GUI, or null when it cannot be made. The caller owns it.
ICustomPluginGUI* CreateSkinGUI();

} // namespace Orvex::Audio::Plugin
