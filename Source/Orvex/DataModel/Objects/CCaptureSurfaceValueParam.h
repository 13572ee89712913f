#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureValueParamBase.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"

namespace Orvex::DataModel::Objects
{

// A read-only parameter whose value is a surface's function at the values of
// two parameters (x first), computed when read; the description's default
// until all three are set. Its description follows the surface's Z axis.
class CCaptureSurfaceValueParam : public CCaptureValueParamBase
{
public:
    explicit CCaptureSurfaceValueParam(IConstCaptureSurface* surface = nullptr, IConstCaptureParam* x = nullptr,
                                       IConstCaptureParam* y = nullptr);
    ~CCaptureSurfaceValueParam() override;

    // Null stops listening to the previous input.
    void SetSurface(IConstCaptureSurface* surface);
    void SetX(IConstCaptureParam* x);
    void SetY(IConstCaptureParam* y);
    void Disconnect() override;

    double GetValue() const override;

private:
    void OnSurfaceInfoChanged();

    enum
    {
        kX,
        kY,
        kSurface,
        kInputCount
    };

    IConstCaptureSurface* m_surface = nullptr;
    IConstCaptureParam* m_x = nullptr;
    IConstCaptureParam* m_y = nullptr;
    SInput m_inputs[kInputCount];
    Core::TCommand<CCaptureSurfaceValueParam> m_surfaceInfoCommand;
};

} // namespace Orvex::DataModel::Objects
