#pragma once

#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Math/CSweptHistory.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstdint>

namespace Orvex::Math
{

// A history of (time, value) points in a power-of-two ring: evaluated at a
// time offset x in seconds from the newest point (0 the newest, negative
// looking back), it interpolates linearly between the two points around that
// moment and gives the default value where the history has nothing. The
// owner calls Reset before adding points. One thread at a time; a clone is
// independent.
class CSweptValues : public IFunction, public CSweptHistory
{
public:
    using Vector = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    CSweptValues() = default;
    CSweptValues(const CSweptValues& other) = default;
    CSweptValues& operator=(const CSweptValues&) = delete;

    double Evaluate(double x) const override;
    IFunction* Clone() const override;
    const char* GetClassGUID() const override;
    // "version", "values", "times", "currentIndex", "mask", "pointsCount",
    // "duration", "pointsPerSecond", "defaultValue"; every slot is written.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Saved rings are checked before anything is sized: a history whose slot
    // counts, mask, newest slot or point count do not fit together reads back
    // empty and without storage, and the result is then the stream's
    // incremental flag. Otherwise true when every value was read.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Discards the history and sizes the ring (see SweptRing::RoundCapacity);
    // the default, the duration and the rate survive.
    void Reset(std::int32_t capacity);
    // False, with nothing changed, when the time is not later than the newest
    // point's, when it is NaN, or before the first Reset. Allocates nothing.
    bool AddPoint(double time, double value);
    void SetDefaultValue(double value) { m_defaultValue = value; }
    double GetDefaultValue() const { return m_defaultValue; }
    const Vector& GetValues() const { return m_values; }

    static const char* GetStaticTypeName() { return "CSweptValues"; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Class::CSweptValues; }

private:
    void MakeEmptyWithoutStorage();

    double m_defaultValue = 0.0;
    Vector m_values{};
};

} // namespace Orvex::Math
