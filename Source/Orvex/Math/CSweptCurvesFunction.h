#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Math/CSweptHistory.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>

namespace Orvex::Math
{

class IFunction;

// A history of (time, curve) entries in a power-of-two ring, each curve a
// copy taken when it was recorded: evaluated at (x, y), x a time offset in
// seconds from the newest entry and y the curves' argument, it interpolates
// linearly between the two curves recorded around that moment, evaluated at
// y, and falls back to the default curve where the history has nothing. The
// owner calls Reset before adding curves. One thread at a time; a clone is
// independent.
class CSweptCurvesFunction : public IBinaryFunction, public CSweptHistory
{
public:
    using CurveVector = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CSweptCurvesFunction();
    CSweptCurvesFunction(const CSweptCurvesFunction& other);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
    ~CSweptCurvesFunction() override;

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // The keys of CSweptValues, with a typed pointer per slot (empty slots as
    // "isNull") and the default curve as a typed pointer.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Saved rings are checked before anything is sized or created: a history
    // whose slot counts, mask, newest slot or point count do not fit together,
    // or whose valid slots lack a curve, reads back empty and without storage
    // with a constant default of 0, and the result is then the stream's
    // incremental flag. Otherwise true when every value was read.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Deletes every recorded curve, discards the history and sizes the ring
    // (see SweptRing::RoundCapacity); the default curve survives.
    void Reset(std::int32_t capacity);
    // Stores a clone of the curve; false, with nothing changed, when the time
    // is not later than the newest entry's, when it is NaN, or before the
    // first Reset. The caller keeps its curve.
    bool AddCurve(double time, const IFunction& curve);
    // Replaces the default curve by a clone of the given one and returns it.
    const IFunction* SetDefaultCurve(const IFunction& curve);
    const IFunction* GetDefaultCurve() const { return m_defaultValue; }
    const CurveVector& GetCurves() const { return m_values; }

    static const char* GetStaticTypeName() { return "CSweptCurvesFunction"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CSweptCurvesFunction; }

private:
    void DeleteCurves();
    void ReplaceDefaultByZero();
    void MakeEmptyWithoutStorage();
    bool ReadCurves(const Serialization::IReadDataStream& stream, std::int32_t count);
    bool ReadDefaultCurve(const Serialization::IReadDataStream& stream);

    IFunction* m_defaultValue;
    CurveVector m_values{};
};

} // namespace Orvex::Math
