#include "Orvex/DataModel/Objects/CCurveInfo.h"

#include "Orvex/Math/CConstantFunction.h"

namespace Orvex::DataModel::Objects
{

CCurveInfo::CCurveInfo(const char* name, const char* comment)
    : CObjectInfo(name, comment, nullptr), m_x(kParamReal, 0.0, 0.0, 0.0), m_y(kParamReal, 0.0, 0.0, 0.0),
      m_axisChanged(this, &CCurveInfo::OnAxisChanged)
{
    ConnectAxes();
}

CCurveInfo::CCurveInfo(const CCurveInfo& other) : CCurveInfo(static_cast<const IConstCurveInfo&>(other)) {}

CCurveInfo::CCurveInfo(const IConstCurveInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_x(other.GetXParamInfo()),
      m_y(other.GetYParamInfo()), m_axisChanged(this, &CCurveInfo::OnAxisChanged),
      m_default(other.GetDefaultFunction().Clone())
{
    ConnectAxes();
}

CCurveInfo::~CCurveInfo() { DisconnectAxes(); }

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& source)
{
    CopyFrom(static_cast<const IConstCurveInfo&>(source));
    return *this;
}

CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& source)
{
    CopyFrom(source);
    return *this;
}

const IConstParamInfo& CCurveInfo::GetXInfo() const { return m_x; }

const IConstParamInfo& CCurveInfo::GetXParamInfo() const { return m_x; }

const IConstParamInfo& CCurveInfo::GetYInfo() const { return m_y; }

const IConstParamInfo& CCurveInfo::GetYParamInfo() const { return m_y; }

const Math::IFunction& CCurveInfo::GetDefaultFunction() const
{
    if (m_default)
        return *m_default;
    if (!m_derivedDefault)
        m_derivedDefault = std::make_unique<Math::CConstantFunction>(m_y.GetDefault());
    return *m_derivedDefault;
}

void CCurveInfo::SetXInfo(const IConstParamInfo& info) { m_x.CopyFrom(info); }

void CCurveInfo::SetYInfo(const IConstParamInfo& info) { m_y.CopyFrom(info); }

void CCurveInfo::SetDefaultFunction(const Math::IFunction& function)
{
    // Cloned before anything is released: the function may be our own default.
    std::unique_ptr<Math::IFunction> clone(function.Clone());
    m_derivedDefault.reset();
    m_default = std::move(clone);
    Notify();
}

void CCurveInfo::CopyFrom(const IConstObjectInfo& source) { CObjectInfo::CopyFrom(source); }

void CCurveInfo::CopyFrom(const IConstCurveInfo& source)
{
    // The copy notifies once, not once per axis.
    DisconnectAxes();
    CopyObjectInfo(source);
    m_x.CopyFrom(source.GetXParamInfo());
    m_y.CopyFrom(source.GetYParamInfo());
    std::unique_ptr<Math::IFunction> clone(source.GetDefaultFunction().Clone());
    m_derivedDefault.reset();
    m_default = std::move(clone);
    ConnectAxes();
    Notify();
}

void CCurveInfo::OnAxisChanged()
{
    m_derivedDefault.reset();
    Notify();
}

void CCurveInfo::ConnectAxes()
{
    m_x.GetEventProvider().Connect(m_axisChanged);
    m_y.GetEventProvider().Connect(m_axisChanged);
}

void CCurveInfo::DisconnectAxes()
{
    m_x.GetEventProvider().DisconnectAll(&m_axisChanged);
    m_y.GetEventProvider().DisconnectAll(&m_axisChanged);
}

} // namespace Orvex::DataModel::Objects
