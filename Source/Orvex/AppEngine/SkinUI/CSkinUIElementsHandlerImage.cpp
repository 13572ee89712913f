/*
 * Turns image and font elements of a skin into a bitmap light widget and a registered private
 * font. For a picture, the attributes go through the image loader into the widget's own graphics,
 * whose size then serves as the natural size wherever the markup gives none. For a font, the
 * parser resolves the path and checks the file before the raster platform gets it, and the skin UI
 * records the path whether or not that succeeds.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Graphics/CImageGraphics.h"
#include "Orvex/Graphics/ISharedBitmap.h"
#include "Orvex/GUI/LightWidgets/CBitmapLightWidget.h"

#include "Platform/Raster/PrivateFonts.h"

#include <memory>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

bool CSkinUIElementsHandler::LoadPictureGraphics(Graphics::CImageGraphics& graphics, const Attributes& attributes,
                                                 const char* name)
{
    Graphics::ISharedBitmap* loadedImage = nullptr;
    Graphics::ISharedBitmap* loadedMask = nullptr;
    // A non-zero status sends the picture to SetAlphaImage, zero to SetImage. The mask may be null
    // in both cases.
    const int status = LoadImageAttribute(attributes, {name}, loadedImage, loadedMask);
    // The graphics keep their own references; the loader's go here.
    const std::unique_ptr<Graphics::ISharedBitmap> image(loadedImage);
    const std::unique_ptr<Graphics::ISharedBitmap> mask(loadedMask);
    if (image != nullptr)
    {
        if (status != 0)
            graphics.SetAlphaImage(*image, mask.get(), 255);
        else
            graphics.SetImage(*image, mask.get());
    }
    // Stretch after repeat: it wins when both are set.
    if (attributes.IsTrue("repeat"))
        graphics.SetDrawMode(Graphics::CImageGraphics::kRepeat);
    if (attributes.IsTrue("stretch"))
        graphics.SetDrawMode(Graphics::CImageGraphics::kStretch);
    return image != nullptr;
}

bool CSkinUIElementsHandler::HandleImage(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* widget = new GUI::LightWidgets::CBitmapLightWidget();
    Graphics::CImageGraphics& graphics = widget->GetImageGraphics();
    // SizeToImage has to run before GetSize is read below, or the natural size would not follow
    // the picture.
    if (LoadPictureGraphics(graphics, attributes, "image"))
        graphics.SizeToImage();
    const bool repeat = attributes.IsTrue("repeat");

    const double pixelScale = GetPixelScale();
    const Core::C2DSize imageSize = graphics.GetSize();
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // Each side is chosen separately. With width="40" and no height, the width stays 40 as written
    // and the height is the picture's, converted from pixels to markup units. A written -1 counts
    // as absent.
    const Core::C2DSize natural(width != -1 ? width : ToMarkup(imageSize.width, pixelScale),
                                height != -1 ? height : ToMarkup(imageSize.height, pixelScale));
    // A tile without a size is sized by its cell, every other image by its
    // picture or its given size.
    return AddLightWidget(widget, attributes, false, natural, width == -1 && repeat, height == -1 && repeat, true, 1);
}

bool CSkinUIElementsHandler::HandleLoadFont(const Attributes& attributes)
{
    // Without a parser the path is null as well, so that case ends in the same error as a missing
    // attribute.
    const std::unique_ptr<char[]> path(m_parser != nullptr ? m_parser->GetPathAttribute(attributes, "file", "", nullptr)
                                                           : nullptr);
    if (path == nullptr)
    {
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, "Cannot load font. \"file\" attribute missing.", 0);
        return false;
    }
    // Only a file the parser may read: fontconfig would read any path.
    bool added = false;
    if (m_parser->IsExistingFile(path.get()))
    {
        // Removed first so that a file loaded again stays registered once.
        Platform::Raster::RemovePrivateFontFile(path.get());
        added = Platform::Raster::AddPrivateFontFile(path.get());
    }
    GetSkinUI().AddFontFile(path.get());
    // With ignore_missing="true" a file that is absent or cannot be added still counts as success,
    // and nothing is logged.
    if (added || attributes.IsValueEqual("ignore_missing", "true"))
        return true;
    if (GetMessageLog() != nullptr)
        GetMessageLog()->LogMessage(Core::IMessageLog::kError, ("Could not load font " + std::string(path.get())).c_str(),
                                    0);
    return false;
}

} // namespace Orvex::AppEngine
