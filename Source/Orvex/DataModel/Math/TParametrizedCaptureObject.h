#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Math/CConstantToCaptureParamAdapter.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Orvex::DataModel::Objects
{

// A read-only model object whose value is a formula over other model objects:
// each variable of the parametrized function is bound to the parameter, curve
// or surface of that name, and every change of a bound source is handed to the
// function and announced as a change of this object. TFunction is IConstant
// (TBase CConstantToCaptureParamAdapter), IFunction (CCaptureCurve) or
// IBinaryFunction (CCaptureSurface).
//
// The captures of the sources are counted and announced as one: the first
// begin and the last end fire this object's events; its own captured flag
// never changes. Binding, evaluation and events run on the model's thread;
// nothing is locked.
template <typename TFunction, typename TBase>
class TParametrizedCaptureObject : public TBase, public virtual Core::IDisconnect
{
public:
    // Takes the function over; the object's value is the function's result.
    explicit TParametrizedCaptureObject(Math::TIParametrizedFunction<TFunction>* function)
        : TBase(MakeBase(function), false), m_function(function)
    {
    }

    ~TParametrizedCaptureObject() override { Disconnect(); }

    TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
    TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;

    // Bind the variable of that name to the source (not owned; it must stay
    // until unbound); a name bound before is unbound first.
    void ConnectParam(const char* name, IConstCaptureParam& source) { Bind(m_params, name, source); }
    void ConnectCurve(const char* name, IConstCaptureCurve& source) { Bind(m_curves, name, source); }
    void ConnectSurface(const char* name, IConstCaptureSurface& source) { Bind(m_surfaces, name, source); }

    // Drops every binding; a capture in progress ends without an event.
    void Disconnect() override
    {
        m_captureCount = 0;
        m_params.clear();
        m_curves.clear();
        m_surfaces.clear();
    }

    const Math::TIParametrizedFunction<TFunction>& GetParametrizedFunction() const { return *m_function; }

private:
    template <typename TSource>
    class THandler
    {
    public:
        THandler(TParametrizedCaptureObject& owner, const char* name, TSource& source)
            : m_owner(owner), m_name(name), m_source(source), m_begin(this, &THandler::OnBeginCapture),
              m_end(this, &THandler::OnEndCapture), m_changed(this, &THandler::OnValueChanged)
        {
            m_source.GetBeginCaptureEvent().Connect(m_begin);
            m_source.GetEndCaptureEvent().Connect(m_end);
            m_source.GetValueChangedEvent().Connect(m_changed);
            if (m_source.IsCaptured())
                OnBeginCapture();
            OnValueChanged();
        }

        ~THandler()
        {
            m_source.GetBeginCaptureEvent().DisconnectAll(&m_begin);
            m_source.GetEndCaptureEvent().DisconnectAll(&m_end);
            m_source.GetValueChangedEvent().DisconnectAll(&m_changed);
        }

        THandler(const THandler&) = delete;
        THandler& operator=(const THandler&) = delete;

    private:
        void OnBeginCapture() { m_owner.CountCapture(+1); }
        void OnEndCapture() { m_owner.CountCapture(-1); }
        void OnValueChanged()
        {
            if (Hand(m_source.GetValue()))
                m_owner.FireValueChanged();
        }

        // The parametrized function only says whether the name exists, so a
        // number counts as changed when it differs from the last one handed
        // over (a NaN equals only a NaN); a curve or surface always counts.
        bool Hand(double value)
        {
            const bool same = m_hasLast && (value == m_last || (std::isnan(value) && std::isnan(m_last)));
            if (!m_owner.m_function->SetParameter(m_name.c_str(), value))
                return false;
            m_last = value;
            m_hasLast = true;
            return !same;
        }
        bool Hand(const Math::IFunction& value)
        {
            return m_owner.m_function->SetFunctionParameter(m_name.c_str(), value);
        }
        bool Hand(const Math::IBinaryFunction& value)
        {
            return m_owner.m_function->SetBinaryFunctionParameter(m_name.c_str(), value);
        }

        TParametrizedCaptureObject& m_owner;
        std::string m_name;
        TSource& m_source;
        Core::TCommand<THandler> m_begin;
        Core::TCommand<THandler> m_end;
        Core::TCommand<THandler> m_changed;
        double m_last = 0.0;
        bool m_hasLast = false;
    };

    template <typename TSource>
    using Table = std::unordered_map<std::string, std::unique_ptr<THandler<TSource>>>;

    template <typename TSource>
    void Bind(Table<TSource>& table, const char* name, TSource& source)
    {
        if (name == nullptr)
            return;
        // The old handler goes first, so the old source stops reaching us
        // before the new one is read.
        table.erase(name);
        auto handler = std::make_unique<THandler<TSource>>(*this, name, source);
        table[name] = std::move(handler);
    }

    static auto MakeBase(Math::TIParametrizedFunction<TFunction>* function)
    {
        // The object shows the function the parametrized function keeps
        // current; it stays owned by the parametrized function.
        const TFunction* value = function != nullptr ? function->GetFunction() : nullptr;
        if constexpr (std::is_same_v<TFunction, Math::IConstant>)
            return value;
        else
            return const_cast<TFunction*>(value);
    }

    void CountCapture(int step)
    {
        const std::int32_t before = m_captureCount;
        m_captureCount += step;
        if (before == 0 && m_captureCount == 1)
            this->NotifyBeginCapture();
        else if (before == 1 && m_captureCount == 0)
            this->NotifyEndCapture();
    }

    void FireValueChanged()
    {
        if constexpr (std::is_same_v<TFunction, Math::IConstant>)
            this->GetValueChangedProvider().Notify();
        else
            this->GetHolder().GetEventProvider().Notify();
    }

    std::unique_ptr<Math::TIParametrizedFunction<TFunction>> m_function;
    Table<IConstCaptureParam> m_params;
    Table<IConstCaptureCurve> m_curves;
    Table<IConstCaptureSurface> m_surfaces;
    std::int32_t m_captureCount = 0;
};

} // namespace Orvex::DataModel::Objects
