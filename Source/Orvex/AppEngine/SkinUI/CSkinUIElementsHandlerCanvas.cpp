// The script canvas: a light widget whose drawing is the element's render
// script, run in the model's script engine.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinBindings/CScriptCanvasGraphics.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"

#include <algorithm>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

bool CSkinUIElementsHandler::HandleCanvas(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    // Until the widget is placed, the end closes only the text style.
    m_canvasPlaced.push_back(false);
    bool noEngine = false;
    Core::ICommand* render = CompileRenderScript(attributes, "Ov::Graphics", noEngine);
    if (noEngine)
    {
        // A skin made for a host with scripts still shows the rest.
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError,
                                        "No script engine available, cannot use script canvas.", 0);
        return true;
    }
    if (render == nullptr)
        return false;

    const double pixelScale = GetPixelScale();
    const Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), GetCurrentFont());
    CScriptCanvasGraphics* canvas = MakeScriptCanvas(render, attributes, pixelScale, GetCurrentTextColor(), &font);
    // The render command goes with the model's engine: the canvas forgets it
    // when the skin is disconnected, before the engine is torn down.
    DisconnectWithSkin(*canvas);
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(canvas, true);

    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Core::C2DSize natural(std::max(width, 0), std::max(height, 0));
    const bool placed = AddLightWidget(widget, attributes, false, natural, width == -1, height == -1, true, 1);
    m_canvasPlaced.back() = true;
    // With one side automatic the cell sizes the canvas.
    if (width != -1 && height != -1)
        widget->SetSize(Core::C2DSize(ToPixels(width, pixelScale), ToPixels(height, pixelScale)));
    // The redraw action is an extra: a skin that cannot have it still draws.
    ExposeInvalidate(*widget, attributes);
    return placed;
}

bool CSkinUIElementsHandler::EndCanvas()
{
    const bool placed = !m_canvasPlaced.empty() && m_canvasPlaced.back();
    if (!m_canvasPlaced.empty())
        m_canvasPlaced.pop_back();
    if (placed)
        return EndWidget();
    PopTextStyle();
    return true;
}

} // namespace Orvex::AppEngine
