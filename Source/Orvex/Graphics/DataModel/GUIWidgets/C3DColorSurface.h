#pragma once

#include "Orvex/Graphics/DataModel/GUIWidgets/I3DColorScale.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel::GUIWidgets
{

class I3DSurfaceSource;

enum E3DDrawStyle : int
{
    k3DDrawPoints = 0,
    k3DDrawWireframe = 1,
    k3DDrawSolid = 2,
};

// A function of two variables drawn as a height field of quads, each vertex
// at its normalised height and coloured by it. The polygon mode of the draw
// style stays in force after the surface (later quads of the view use it).
class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    // Samples per axis when the axis does not say.
    static constexpr int kDefaultSamples = 128;

    // Without a colour scale the HSV colour-map rule is used.
    explicit C3DColorSurface(std::unique_ptr<I3DSurfaceSource> source = nullptr,
                             std::unique_ptr<I3DColorScale> scale = nullptr);
    ~C3DColorSurface() override;

    // Takes the source (null: nothing is drawn); its changes repaint.
    void SetSource(std::unique_ptr<I3DSurfaceSource> source);
    I3DSurfaceSource* GetSource() const { return m_source.get(); }
    void SetLowColor(const RGBBytes& colour);
    void SetHighColor(const RGBBytes& colour);
    RGBBytes GetLowColor() const { return m_low; }
    RGBBytes GetHighColor() const { return m_high; }
    void SetDrawStyle(int style);
    int GetDrawStyle() const { return m_style; }

protected:
    void DrawObject() override;

private:
    std::unique_ptr<I3DSurfaceSource> m_source;
    RGBBytes m_low{0, 0, 0};
    RGBBytes m_high{255, 255, 255};
    int m_style = k3DDrawSolid;
    std::unique_ptr<I3DColorScale> m_scale;
    // One column of heights and colours, kept between frames.
    std::vector<double> m_zRow;
    std::vector<RGBComponents> m_colorRow;
};

} // namespace Orvex::DataModel::GUIWidgets
