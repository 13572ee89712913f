#pragma once

#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

namespace Orvex::GUI
{
class IResourcesManager;
}

namespace Orvex::AppEngine
{

class ISkinUI;
class ISubSkinLightWidget;
struct CSkinParserContext;

// Makes the widgets that show sub-skins. The skin hosts register theirs when
// their library loads; without one a sub-skin element fails with an error.
// Register before any skin loads; the maker is not owned and lives as long
// as the process.
class ISubSkinLightWidgetMaker
{
public:
    // A new, unloaded sub-skin widget of the owner's document, whose content
    // goes where the state points; it takes the parsing context. The caller
    // owns the widget until it hands it to a skin UI.
    virtual ISubSkinLightWidget* MakeSubSkinLightWidget(ISkinUI& owner, GUI::IResourcesManager* resources,
                                                        const CSkinUIElementsHandler::CHandlerState& state,
                                                        CSkinParserContext* context) = 0;
    virtual ~ISubSkinLightWidgetMaker() = default;

    // Null unregisters.
    static void Register(ISubSkinLightWidgetMaker* maker);
    static ISubSkinLightWidgetMaker* GetRegistered();
};

} // namespace Orvex::AppEngine
