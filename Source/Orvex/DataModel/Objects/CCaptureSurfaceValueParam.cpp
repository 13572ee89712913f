/*
 * Evaluates a surface at the values of two parameters on each read, so no result is stored. The
 * setters move the base class's listeners to the new input, and the surface's setter also ties the
 * description to its Z axis.
 */
#include "Orvex/DataModel/Objects/CCaptureSurfaceValueParam.h"

#include "Orvex/DataModel/Objects/IConstSurfaceInfo.h"
#include "Orvex/Math/IBinaryFunction.h"

namespace Orvex::DataModel::Objects
{

CCaptureSurfaceValueParam::CCaptureSurfaceValueParam(IConstCaptureSurface* surface, IConstCaptureParam* x,
                                                     IConstCaptureParam* y)
    : m_surfaceInfoCommand(this, &CCaptureSurfaceValueParam::OnSurfaceInfoChanged)
{
    SetInputs(m_inputs, kInputCount);
    SetSurface(surface);
    SetX(x);
    SetY(y);
}

CCaptureSurfaceValueParam::~CCaptureSurfaceValueParam()
{
    // The base destructor disconnects nothing, and the input commands are members of this class,
    // so they must be detached here.
    Disconnect();
}

void CCaptureSurfaceValueParam::SetSurface(IConstCaptureSurface* surface)
{
    // Must run before m_surface is overwritten, as the old surface's description is reached
    // through it.
    Follow(m_surfaceInfoCommand, m_surface != nullptr ? &m_surface->GetInfo() : nullptr, nullptr);
    m_surface = surface;
    Attach(m_inputs[kSurface], surface, surface);
    // Without a surface the description keeps its last copy, whose default GetValue then returns.
    if (surface == nullptr)
        return;
    GetDescription().CopyFrom(surface->GetInfo().GetZInfo());
    Follow(m_surfaceInfoCommand, nullptr, &surface->GetInfo());
}

void CCaptureSurfaceValueParam::SetX(IConstCaptureParam* x)
{
    m_x = x;
    Attach(m_inputs[kX], x, x);
}

void CCaptureSurfaceValueParam::SetY(IConstCaptureParam* y)
{
    m_y = y;
    Attach(m_inputs[kY], y, y);
}

void CCaptureSurfaceValueParam::Disconnect()
{
    SetSurface(nullptr);
    SetX(nullptr);
    SetY(nullptr);
}

double CCaptureSurfaceValueParam::GetValue() const
{
    if (m_surface == nullptr || m_x == nullptr || m_y == nullptr)
        return GetInfo().GetDefault();
    return m_surface->GetValue().Evaluate(m_x->GetValue(), m_y->GetValue());
}

void CCaptureSurfaceValueParam::OnSurfaceInfoChanged()
{
    if (m_surface != nullptr)
        GetDescription().CopyFrom(m_surface->GetInfo().GetZInfo());
}

} // namespace Orvex::DataModel::Objects
