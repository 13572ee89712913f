#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

// What curve and surface infos share: the axes (X and Y, and Z for a surface)
// and a default function. Without a default set, the default is a constant
// at the Y axis's default, rebuilt after any axis change; every axis change
// also notifies the info's own event.
//
// IInfo is the writable info interface, IConstInfo its read side, TFunction
// the function interface and TConstant the constant function class.
template <typename IInfo, typename IConstInfo, typename TFunction, typename TConstant, int AxisCount>
class TFunctionInfo : public CObjectInfo, public virtual IInfo
{
    static_assert(AxisCount == 2 || AxisCount == 3, "curves have two axes, surfaces three");

public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    const TFunction& GetDefaultFunction() const override
    {
        if (m_default)
            return *m_default;
        // Z, when there is one, only describes the output range.
        if (!m_derivedDefault)
            m_derivedDefault = std::make_unique<TConstant>(m_axes[1].GetDefault());
        return *m_derivedDefault;
    }

    void SetDefaultFunction(const TFunction& function) override
    {
        // Cloned before anything is released: the function may be our own default.
        std::unique_ptr<TFunction> clone(function.Clone());
        m_derivedDefault.reset();
        m_default = std::move(clone);
        Notify();
    }

    void CopyFrom(const IConstObjectInfo& source) override { CObjectInfo::CopyFrom(source); }

    void CopyFrom(const IConstInfo& source) override
    {
        // The copy notifies once, not once per axis.
        DisconnectAxes();
        CopyObjectInfo(source);
        CopyAxes(source);
        std::unique_ptr<TFunction> clone(source.GetDefaultFunction().Clone());
        m_derivedDefault.reset();
        m_default = std::move(clone);
        ConnectAxes();
        Notify();
    }

protected:
    TFunctionInfo(const char* name, const char* comment)
        : CObjectInfo(name, comment, nullptr), m_axisChanged(this, &TFunctionInfo::OnAxisChanged)
    {
        for (CParamInfo& axis : m_axes)
            axis.CopyFrom(CParamInfo(kParamReal, 0.0, 0.0, 0.0));
        ConnectAxes();
    }

    explicit TFunctionInfo(const IConstInfo& other)
        : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_axisChanged(this, &TFunctionInfo::OnAxisChanged),
          m_default(other.GetDefaultFunction().Clone())
    {
        CopyAxes(other);
        ConnectAxes();
    }

    ~TFunctionInfo() override { DisconnectAxes(); }

    TFunctionInfo(const TFunctionInfo&) = delete;
    TFunctionInfo& operator=(const TFunctionInfo&) = delete;

    // 0 is X, 1 is Y, 2 is Z.
    const CParamInfo& Axis(int index) const { return m_axes[index]; }
    CParamInfo& Axis(int index) { return m_axes[index]; }

private:
    static const IConstParamInfo& AxisOf(const IConstInfo& info, int index)
    {
        if constexpr (AxisCount == 3)
        {
            if (index == 2)
                return info.GetZParamInfo();
        }
        return index == 0 ? info.GetXParamInfo() : info.GetYParamInfo();
    }

    void CopyAxes(const IConstInfo& source)
    {
        for (int index = 0; index < AxisCount; ++index)
            m_axes[index].CopyFrom(AxisOf(source, index));
    }

    void OnAxisChanged()
    {
        m_derivedDefault.reset();
        Notify();
    }

    void ConnectAxes()
    {
        for (CParamInfo& axis : m_axes)
            axis.GetEventProvider().Connect(m_axisChanged);
    }

    void DisconnectAxes()
    {
        for (CParamInfo& axis : m_axes)
            axis.GetEventProvider().DisconnectAll(&m_axisChanged);
    }

    CParamInfo m_axes[AxisCount];
    Core::TCommand<TFunctionInfo> m_axisChanged;
    std::unique_ptr<TFunction> m_default;
    mutable std::unique_ptr<TFunction> m_derivedDefault;
};

} // namespace Orvex::DataModel::Objects
