// Linear meters and sliders dressed as a skin dresses them: opaque plain and
// filled bars of one grey each and a thumb of its own colour, written as PNG
// files and read back through the picture cache, put into every state's
// entry, the sizes then taken from the pictures. Shared by the slider and
// meter cases, headless and on X11.
#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Orvex/Graphics/PngFixtures.h"
#include "Support/ScopedTempFolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

constexpr std::uint32_t kSliderPlainBar = 0xFF3C3C3Cu;
constexpr std::uint32_t kSliderFilledBar = 0xFFC8C8C8u;
constexpr std::uint32_t kSliderThumb = 0xFFD02010u;

struct LinearBarLook
{
    Orvex::Core::C2DSize bar;
    // 0 x 0 for no thumb picture.
    Orvex::Core::C2DSize thumb;
    bool horizontal = true;
    std::int32_t marginBefore = 0;
    std::int32_t marginAfter = 0;
    Orvex::Core::C2DPoint thumbCentre{-1, -1};
};

// The pictures outlive the graphics that shows them.
class CLinearBarPictures
{
public:
    explicit CLinearBarPictures(const LinearBarLook& look)
        : m_plain(Solid("plain", look.bar, kSliderPlainBar)), m_filled(Solid("filled", look.bar, kSliderFilledBar)),
          m_thumb(look.thumb.width > 0 ? Solid("thumb", look.thumb, kSliderThumb) : nullptr), m_look(look)
    {
    }

    // Orientation, margins and centre, then the pictures in every entry and
    // the sizes they give.
    template <typename TGraphics>
    void Dress(TGraphics& graphics, int entries) const
    {
        graphics.SetHorizontal(m_look.horizontal);
        graphics.SetMargins(m_look.marginBefore, m_look.marginAfter);
        graphics.SetThumbCenter(m_look.thumbCentre);
        for (int entry = 0; entry < entries; ++entry)
        {
            graphics.GetBarImages().SetNormalImage(entry, *m_plain, nullptr);
            graphics.GetFilledBarImages().SetNormalImage(entry, *m_filled, nullptr);
            if (m_thumb)
                graphics.GetThumbImages().SetNormalImage(entry, *m_thumb, nullptr);
        }
        graphics.FitToImages();
    }

private:
    // An opaque picture of one colour (0xAARRGGBB), through a PNG file; null
    // when the file did not load.
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> Solid(const char* name, Orvex::Core::C2DSize size,
                                                          std::uint32_t word)
    {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < size.width * size.height; ++i)
            for (const int shift : {16, 8, 0, 24})
                rgba.push_back(static_cast<std::uint8_t>(word >> shift));
        const std::string path = WriteBytes(m_folder / (std::string(name) + ".png"),
                                            EncodePng(RgbaPng(static_cast<std::uint32_t>(size.width),
                                                              static_cast<std::uint32_t>(size.height), rgba)));
        return std::unique_ptr<Orvex::Graphics::ISharedBitmap>(m_cache.GetImage(path.c_str(), 1.0, nullptr));
    }

    Halvane::Testing::ScopedTempFolder m_folder;
    Orvex::Graphics::CGraphicResourcesManager m_cache;
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> m_plain;
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> m_filled;
    std::unique_ptr<Orvex::Graphics::ISharedBitmap> m_thumb;
    LinearBarLook m_look;
};

// "x,y wxh": rectangles compared as text read well in a failure.
inline std::string LinearBarRectText(const Orvex::Core::C2DRectangle& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Every redraw request of a graphics, in order.
class CRedrawRecorder : public Orvex::Core::TIArgCommand<const Orvex::Core::C2DRectangle&>
{
public:
    void Execute(const Orvex::Core::C2DRectangle& rectangle) override { requests.push_back(rectangle); }
    std::vector<Orvex::Core::C2DRectangle> requests;
};

} // namespace OrvexTest
