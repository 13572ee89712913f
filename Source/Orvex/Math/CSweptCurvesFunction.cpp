/*
 * Records clones of one-argument curves in a ring of slots and blends the two neighbouring ones at
 * a requested time offset. The inherited history decides which slots apply and where the next
 * entry goes; this class owns the curves, slot for slot beside the times, and a default curve that
 * is kept non-null. The slots are raw owning pointers, so the curves must be deleted before slots
 * are dropped or overwritten. Loading validates the ring's numbers before creating curves and
 * adopts the new indices last, falling back to an empty history when the parts disagree.
 */
#include "Orvex/Math/CSweptCurvesFunction.h"

#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/SweptRing.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

#include <vector>

namespace Orvex::Math
{

namespace
{

using namespace SweptRing;

constexpr std::int32_t kVersion = 1;

// Writes the ring's slots as typed pointers, empty slots as "isNull".
class CCurvesWriter final : public Serialization::ISerialize
{
public:
    explicit CCurvesWriter(const CSweptCurvesFunction::CurveVector& curves) : m_curves(&curves) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        const Serialization::CStdContainerNames names(kValuePrefix);
        const std::int32_t count = m_curves->GetCount();
        bool result = stream.WriteInt(names.CountName().GetString(), count);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const Serialization::CTypeSerializer curve((*m_curves)[i]);
            // The write stands before the && so that a failed item does not stop the later ones;
            // result only remembers the failure.
            result = stream.WriteObject(names.ItemName(static_cast<std::size_t>(i)).GetString(), curve) && result;
        }
        return result;
    }

private:
    const CSweptCurvesFunction::CurveVector* m_curves;
};

bool HasItem(const Serialization::IReadDataStream& stream, const char* name)
{
    struct CSkip final : Serialization::IDeSerialize
    {
        bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }
    } skip;
    return stream.ReadObject(name, skip);
}

} // namespace

CSweptCurvesFunction::CSweptCurvesFunction() : m_defaultValue(new CConstantFunction(0.0)) {}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : IBinaryFunction(other), CSweptHistory(other), m_defaultValue(other.m_defaultValue->Clone())
{
    const std::int32_t count = other.m_values.GetCount();
    m_values.SetSize(count, true);
    // Null slots first, so that DeleteCurves in the handler below can run over every slot when a
    // Clone throws halfway.
    for (std::int32_t i = 0; i < count; ++i)
        m_values[i] = nullptr;
    try
    {
        for (std::int32_t i = 0; i < count; ++i)
            m_values[i] = other.m_values[i] != nullptr ? other.m_values[i]->Clone() : nullptr;
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the clones made
        // so far are released here.
        DeleteCurves();
        delete m_defaultValue;
        throw;
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    DeleteCurves();
    delete m_defaultValue;
}

double CSweptCurvesFunction::Evaluate(double x, double y) const
{
    const SPosition position = Locate(x);
    const IFunction* c0 = position.kind != SPosition::EKind::Default ? m_values[position.slot0] : nullptr;
    if (c0 == nullptr)
        return m_defaultValue->Evaluate(y);
    if (position.kind == SPosition::EKind::Newest)
        return c0->Evaluate(y);
    const IFunction* c1 = m_values[position.slot1];
    if (c1 == nullptr)
        return m_defaultValue->Evaluate(y);
    const double a1 = c1->Evaluate(y);
    const double a0 = c0->Evaluate(y);
    // With values 10 and 20 at y and a fraction of 0.25 this gives 12.5.
    return position.fraction * (a1 - a0) + a0;
}

IBinaryFunction* CSweptCurvesFunction::Clone() const
{
    return new CSweptCurvesFunction(*this);
}

const char* CSweptCurvesFunction::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CSweptCurvesFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const CCurvesWriter values(m_values);
    const Serialization::TVectorSerializer<TimeVector> times(m_times, kTimePrefix);
    const Serialization::CTypeSerializer defaultCurve(m_defaultValue);
    bool result = stream.WriteInt(kVersionName, kVersion);
    result = stream.WriteObject(kValuesName, values) && result;
    result = stream.WriteObject(kTimesName, times) && result;
    result = SweptRing::WriteFields(stream, m_ring) && result;
    result = stream.WriteObject(kDefaultValueName, defaultCurve) && result;
    return result;
}

bool CSweptCurvesFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    std::int32_t version = 0;
    stream.ReadInt(kVersionName, version);

    // The counts are checked with the other ring fields before any slot is
    // sized or any curve created. An absent slot count keeps the slots; an
    // absent time count empties the times unless the stream is incremental.
    bool result = true;
    std::int32_t valueCount = m_values.GetCount();
    const bool hasValueCount = SweptRing::PeekCount(stream, kValuesName, kValueCountName, valueCount);
    if (!hasValueCount)
    {
        valueCount = m_values.GetCount();
        result = false;
    }
    std::int32_t timeCount = m_times.GetCount();
    if (!SweptRing::PeekCount(stream, kTimesName, kTimeCountName, timeCount))
    {
        timeCount = incremental ? m_times.GetCount() : 0;
        result = false;
    }

    // Read into a copy, because currentIndex, mask and pointsCount must not describe slots that
    // are not loaded yet. Duration and rate are taken at once, as they also apply to an emptied
    // ring.
    SweptRing::SFields fields = m_ring;
    result = SweptRing::ReadFields(stream, fields) && result;
    m_ring.duration = fields.duration;
    m_ring.pointsPerSecond = fields.pointsPerSecond;

    if (!SweptRing::IsConsistent(valueCount, timeCount, fields))
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    if (hasValueCount)
        result = ReadCurves(stream, valueCount) && result;
    Serialization::TDynamicVectorDeSerializer<TimeVector> times(m_times, kTimePrefix);
    // If the times cannot be read, emptying them makes the count test below fail for any non-zero
    // timeCount, and the history is discarded.
    if (!stream.ReadObject(kTimesName, times))
    {
        if (!incremental)
            m_times.SetSize(0, true);
        result = false;
    }
    result = ReadDefaultCurve(stream) && result;

    bool consistent = m_values.GetCount() == valueCount && m_times.GetCount() == timeCount;
    // Walks back from the newest slot over the valid entries. With currentIndex 1, mask 3 and
    // pointsCount 3 it tests slots 1, 0 and 3; slots outside that span may be null.
    for (std::int32_t k = 0; consistent && k < fields.pointsCount; ++k)
        consistent = m_values[(fields.currentIndex - k) & fields.mask] != nullptr;
    if (!consistent)
    {
        MakeEmptyWithoutStorage();
        return incremental;
    }

    m_ring = fields;
    return result || incremental;
}

// Works on a plain vector that starts with the current pointers, so the reader can keep or replace
// each curve while m_values still records what existed before. Comparing the two afterwards tells
// which pointers to delete: the old ones on success, the new ones on failure.
bool CSweptCurvesFunction::ReadCurves(const Serialization::IReadDataStream& stream, std::int32_t count)
{
    const Serialization::CStdContainerNames names(kValuePrefix);
    const std::int32_t previous = m_values.GetCount();

    struct CSlotsReader final : Serialization::IDeSerialize
    {
        CSlotsReader(const Serialization::CStdContainerNames& itemNames, std::int32_t slotCount,
                     std::vector<IFunction*>& slots)
            : m_names(&itemNames), m_count(slotCount), m_slots(&slots)
        {
        }

        bool DeSerializeFrom(const Serialization::IReadDataStream& inner) override
        {
            // Slots beyond the current ones are made only for items the data
            // holds, so a count cannot size the ring past the input.
            for (std::int32_t i = static_cast<std::int32_t>(m_slots->size()); i < m_count; ++i)
            {
                if (!HasItem(inner, m_names->ItemName(static_cast<std::size_t>(i)).GetString()))
                    return false;
            }
            // The vector is not resized again after this, so the element addresses handed to the
            // readers below stay valid.
            m_slots->resize(static_cast<std::size_t>(m_count), nullptr);
            bool read = true;
            for (std::int32_t i = 0; i < m_count; ++i)
            {
                Serialization::TRuntimeDeSerializer<IFunction> reader(&(*m_slots)[static_cast<std::size_t>(i)]);
                read = inner.ReadObject(m_names->ItemName(static_cast<std::size_t>(i)).GetString(), reader) && read;
            }
            // Incremental data may omit items, but only those for slots that already existed, as
            // the loop above demands the rest.
            return read || inner.IsIncremental();
        }

        const Serialization::CStdContainerNames* m_names;
        std::int32_t m_count;
        std::vector<IFunction*>* m_slots;
    };

    std::vector<IFunction*> slots;
    const std::int32_t kept = previous < count ? previous : count;
    slots.reserve(static_cast<std::size_t>(kept));
    for (std::int32_t i = 0; i < kept; ++i)
        slots.push_back(m_values[i]);

    CSlotsReader reader(names, count, slots);
    const bool read = stream.ReadObject(kValuesName, reader);
    // The size test covers a stream that reports success without the slots having reached count.
    if (!read || static_cast<std::int32_t>(slots.size()) != count)
    {
        // The slots stay as they were; curves made for this read go.
        for (std::size_t i = 0; i < slots.size(); ++i)
        {
            IFunction* old = static_cast<std::int32_t>(i) < previous ? m_values[static_cast<std::int32_t>(i)] : nullptr;
            if (slots[i] != old)
                delete slots[i];
        }
        return false;
    }

    // With 8 slots shrinking to 4, slots 4 to 7 are deleted here and 0 to 3 only where the pointer
    // changed. This has to precede SetSize and the assignments, after which the old pointers are
    // gone.
    for (std::int32_t i = count; i < previous; ++i)
        delete m_values[i];
    for (std::int32_t i = 0; i < kept; ++i)
    {
        if (m_values[i] != slots[static_cast<std::size_t>(i)])
            delete m_values[i];
    }
    m_values.SetSize(count, true);
    for (std::int32_t i = 0; i < count; ++i)
        m_values[i] = slots[static_cast<std::size_t>(i)];
    return true;
}

bool CSweptCurvesFunction::ReadDefaultCurve(const Serialization::IReadDataStream& stream)
{
    // Starts as the current default, so the reader can fill it in place or substitute another
    // curve; only a changed, non-null pointer transfers ownership.
    IFunction* read = m_defaultValue;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&read);
    const bool ok = stream.ReadObject(kDefaultValueName, reader);
    if (read != m_defaultValue && read != nullptr)
    {
        delete m_defaultValue;
        m_defaultValue = read;
    }
    else if (read == nullptr && ok)
    {
        // A saved null default: the default is never null.
        ReplaceDefaultByZero();
    }
    // A failed read of a full stream resets the default, even one taken over just above; an
    // incremental one keeps it.
    if (!ok && !stream.IsIncremental())
        ReplaceDefaultByZero();
    return ok;
}

void CSweptCurvesFunction::Reset(std::int32_t capacity)
{
    DeleteCurves();
    const std::int32_t rounded = ResetRing(capacity);
    m_values.SetSize(0, true);
    m_values.SetSize(rounded, true);
    for (std::int32_t i = 0; i < rounded; ++i)
        m_values[i] = nullptr;
}

bool CSweptCurvesFunction::AddCurve(double time, const IFunction& curve)
{
    if (!Accepts(time))
        return false;
    // Cloned before the ring moves, so a failing clone changes nothing.
    IFunction* copy = curve.Clone();
    const std::int32_t slot = Advance(time);
    // After Reset the slot is null until the ring wraps, then it holds the oldest curve: with
    // capacity 4 the fifth curve replaces the one in slot 0.
    delete m_values[slot];
    m_values[slot] = copy;
    return true;
}

const IFunction* CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
{
    // Cloning before the delete makes it possible to pass the current default itself. The returned
    // pointer lasts until the default is next replaced.
    IFunction* copy = curve.Clone();
    delete m_defaultValue;
    m_defaultValue = copy;
    return m_defaultValue;
}

void CSweptCurvesFunction::DeleteCurves()
{
    const std::int32_t count = m_values.GetCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        delete m_values[i];
        // Nulled so that a later pass, such as the destructor's, deletes nothing twice.
        m_values[i] = nullptr;
    }
}

void CSweptCurvesFunction::ReplaceDefaultByZero()
{
    // Allocated before the delete, so a throwing new leaves the old default in place.
    IFunction* zero = new CConstantFunction(0.0);
    delete m_defaultValue;
    m_defaultValue = zero;
}

// The end state of a rejected load: with no time slots, Locate yields the default and Accepts
// refuses entries until Reset.
void CSweptCurvesFunction::MakeEmptyWithoutStorage()
{
    DeleteCurves();
    m_values.SetSize(0, true);
    ClearRing();
    ReplaceDefaultByZero();
}

} // namespace Orvex::Math

// Explicit instantiation generates the factory's members in this translation unit, although
// nothing else here uses them.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CSweptCurvesFunction, Orvex::Math::IBinaryFunction>;
