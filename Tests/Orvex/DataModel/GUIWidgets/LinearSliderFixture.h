// Linear meters and sliders dressed as a skin dresses them: opaque plain and
// filled bars of one grey each and a thumb of its own colour, put into every
// state's entry, the sizes then taken from the pictures. Shared by the slider,
// meter and benchmark cases.
#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/GUIWidgets/TGUISkinParamLinearMeterGraphics.h"
#include "Orvex/Graphics/CDIBBitmap.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"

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
        : m_plain(Solid(look.bar, kSliderPlainBar)), m_filled(Solid(look.bar, kSliderFilledBar)),
          m_thumb(look.thumb.width > 0 ? Solid(look.thumb, kSliderThumb) : nullptr), m_look(look)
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
    static std::unique_ptr<Orvex::Graphics::CDIBBitmap> Solid(Orvex::Core::C2DSize size, std::uint32_t word)
    {
        return CatalogPicture(size, [word](int, int) { return word; });
    }

    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_plain;
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_filled;
    std::unique_ptr<Orvex::Graphics::CDIBBitmap> m_thumb;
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
