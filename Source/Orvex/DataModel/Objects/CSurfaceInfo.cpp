#include "Orvex/DataModel/Objects/CSurfaceInfo.h"

#include "Orvex/Math/CConstantBinaryFunction.h"

namespace Orvex::DataModel::Objects
{

CSurfaceInfo::CSurfaceInfo(const char* name, const char* comment)
    : CObjectInfo(name, comment, nullptr), m_x(kParamReal, 0.0, 0.0, 0.0), m_y(kParamReal, 0.0, 0.0, 0.0),
      m_z(kParamReal, 0.0, 0.0, 0.0), m_axisChanged(this, &CSurfaceInfo::OnAxisChanged)
{
    ConnectAxes();
}

CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other) : CSurfaceInfo(static_cast<const IConstSurfaceInfo&>(other)) {}

CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_x(other.GetXParamInfo()),
      m_y(other.GetYParamInfo()), m_z(other.GetZParamInfo()),
      m_axisChanged(this, &CSurfaceInfo::OnAxisChanged),
      m_default(other.GetDefaultFunction().Clone())
{
    ConnectAxes();
}

CSurfaceInfo::~CSurfaceInfo() { DisconnectAxes(); }

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& source)
{
    CopyFrom(static_cast<const IConstSurfaceInfo&>(source));
    return *this;
}

CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& source)
{
    CopyFrom(source);
    return *this;
}

const IConstParamInfo& CSurfaceInfo::GetXInfo() const { return m_x; }

const IConstParamInfo& CSurfaceInfo::GetXParamInfo() const { return m_x; }

const IConstParamInfo& CSurfaceInfo::GetYInfo() const { return m_y; }

const IConstParamInfo& CSurfaceInfo::GetYParamInfo() const { return m_y; }

const IConstParamInfo& CSurfaceInfo::GetZInfo() const { return m_z; }

const IConstParamInfo& CSurfaceInfo::GetZParamInfo() const { return m_z; }

const Math::IBinaryFunction& CSurfaceInfo::GetDefaultFunction() const
{
    if (m_default)
        return *m_default;
    // The constant follows the second axis, as for curves; Z only describes
    // the output range.
    if (!m_derivedDefault)
        m_derivedDefault = std::make_unique<Math::CConstantBinaryFunction>(m_y.GetDefault());
    return *m_derivedDefault;
}

void CSurfaceInfo::SetXInfo(const IConstParamInfo& info) { m_x.CopyFrom(info); }

void CSurfaceInfo::SetYInfo(const IConstParamInfo& info) { m_y.CopyFrom(info); }

void CSurfaceInfo::SetZInfo(const IConstParamInfo& info) { m_z.CopyFrom(info); }

void CSurfaceInfo::SetDefaultFunction(const Math::IBinaryFunction& function)
{
    // Cloned before anything is released: the function may be our own default.
    std::unique_ptr<Math::IBinaryFunction> clone(function.Clone());
    m_derivedDefault.reset();
    m_default = std::move(clone);
    Notify();
}

void CSurfaceInfo::CopyFrom(const IConstObjectInfo& source) { CObjectInfo::CopyFrom(source); }

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& source)
{
    // The copy notifies once, not once per axis.
    DisconnectAxes();
    CopyObjectInfo(source);
    m_x.CopyFrom(source.GetXParamInfo());
    m_y.CopyFrom(source.GetYParamInfo());
    m_z.CopyFrom(source.GetZParamInfo());
    std::unique_ptr<Math::IBinaryFunction> clone(source.GetDefaultFunction().Clone());
    m_derivedDefault.reset();
    m_default = std::move(clone);
    ConnectAxes();
    Notify();
}

void CSurfaceInfo::OnAxisChanged()
{
    m_derivedDefault.reset();
    Notify();
}

void CSurfaceInfo::ConnectAxes()
{
    m_x.GetEventProvider().Connect(m_axisChanged);
    m_y.GetEventProvider().Connect(m_axisChanged);
    m_z.GetEventProvider().Connect(m_axisChanged);
}

void CSurfaceInfo::DisconnectAxes()
{
    m_x.GetEventProvider().DisconnectAll(&m_axisChanged);
    m_y.GetEventProvider().DisconnectAll(&m_axisChanged);
    m_z.GetEventProvider().DisconnectAll(&m_axisChanged);
}

} // namespace Orvex::DataModel::Objects
