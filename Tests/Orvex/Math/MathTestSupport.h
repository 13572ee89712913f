/*
 * Gives the serialization and math tests their shared tools: a function type that counts its
 * instances, stores that take data through its saved form, callables adapted to the serialization
 * interfaces, and comparison of functions by value. A store test gets an XML or a memory store
 * from its parameter, writes to the store's stream, calls Reload() to swap the data object for one
 * loaded from the saved form, and then reads back. Streams and incremental views refer to the
 * store's current data object, so they have to be fetched again after Reload().
 */
#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlBaseDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IReadWriteDataStream.h"
#include "Orvex/Serialization/ISerialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTests
{

// A function of one variable (a * x + b) that counts its live instances, so
// ownership tests see every object deleted exactly once (ASan reports a
// second deletion). Not registered with the factory.
class CCountingFunction final : public Orvex::Math::IFunction
{
public:
    explicit CCountingFunction(double a = 1.0, double b = 0.0) : m_a(a), m_b(b) { ++s_live; }
    // The copy must be counted by hand: with the implicit copy constructor a clone would lower the
    // count when deleted without ever having raised it.
    CCountingFunction(const CCountingFunction& other) : IFunction(other), m_a(other.m_a), m_b(other.m_b) { ++s_live; }
    ~CCountingFunction() override { --s_live; }

    double Evaluate(double x) const override { return m_a * x + m_b; }
    // The caller owns the clone. It goes through the counting copy constructor, so one that is
    // never deleted shows up in CCountingScope.
    Orvex::Math::IFunction* Clone() const override { return new CCountingFunction(*this); }
    const char* GetClassGUID() const override { return "{00000000-0000-0000-0000-00000000C0DE}"; }
    // Both directions report success without touching the stream, so the coefficients are not
    // saved, and a read leaves the object's own values in place.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

    static int Live() { return s_live; }

private:
    double m_a;
    double m_b;
    // Inline, so test files that include this header share one counter within a program. It is a
    // plain int, so counted objects should be created and destroyed on one thread.
    static inline int s_live = 0;
};

// Fails the test when a counting function outlives the scope.
class CCountingScope
{
public:
    // Records the count at entry instead of assuming zero, so objects already alive do not matter.
    // Declare the scope before the objects it watches: locals are destroyed in reverse order, and
    // the check must come last.
    CCountingScope() : m_start(CCountingFunction::Live()) {}
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return from the function
    // and cannot be used in a destructor.
    ~CCountingScope() { EXPECT_EQ(CCountingFunction::Live(), m_start) << "counting functions leaked or lost"; }

private:
    int m_start;
};

// Reads through another stream but reports the incremental mode, down to every
// sub-object: for data objects that cannot be made incremental themselves.
class CIncrementalView final : public Orvex::Serialization::IReadDataStream
{
public:
    // Keeps a pointer without owning it, so the inner stream must outlive the view.
    explicit CIncrementalView(const Orvex::Serialization::IReadDataStream& inner) : m_inner(&inner) {}

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, Orvex::Serialization::IDeSerialize& deserializer) const override
    {
        // A sub-object is read from a stream that the inner stream supplies, and that one would
        // report its own mode. CForward takes the target's place, wraps the supplied stream in a
        // new view and hands that on. Deeper sub-objects come back through this ReadObject, so the
        // mode holds at any depth.
        struct CForward final : Orvex::Serialization::IDeSerialize
        {
            explicit CForward(Orvex::Serialization::IDeSerialize& target) : m_target(&target) {}
            bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
            {
                // The view lives only for this call, so the target must not keep a reference to
                // it.
                const CIncrementalView view(stream);
                return m_target->DeSerializeFrom(view);
            }
            Orvex::Serialization::IDeSerialize* m_target;
        } forward(deserializer);
        return m_inner->ReadObject(name, forward);
    }
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        return m_inner->ReadBytes(name, data, size);
    }
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        return m_inner->ReadBytes(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_inner->ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override { return m_inner->ReadDouble(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return m_inner->ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override { return m_inner->ReadInt64(name, value); }
    bool ReadInt(const char* name, std::int32_t& value) const override { return m_inner->ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_inner->ReadBool(name, value); }
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        return m_inner->ReadBytes(name, buffer, size);
    }
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return m_inner->GetAttributes(); }

private:
    const Orvex::Serialization::IReadDataStream* m_inner;
};

// A real data object to write into and read back from, with a trip through
// its saved form (XML text, memory binary form) in between.
class CTestStore
{
public:
    virtual ~CTestStore() = default;
    // The reference dies with the object that Reload() replaces.
    virtual Orvex::Serialization::IReadWriteDataStream& Stream() = 0;
    // Saves the object to its persisted form and loads it into a fresh one.
    virtual void Reload() = 0;
    // The same content, read as an incremental stream.
    virtual std::unique_ptr<Orvex::Serialization::IReadDataStream> Incremental() = 0;
    virtual const char* Name() const = 0;
};

class CXmlTestStore final : public CTestStore
{
public:
    CXmlTestStore() : m_object(std::make_unique<Orvex::Serialization::CXmlDataObject>("state", 0)) {}

    Orvex::Serialization::IReadWriteDataStream& Stream() override { return *m_object; }

    void Reload() override
    {
        // The text buffer is the caller's to free with delete[]. It is copied first, so it can be
        // released before parsing.
        char* text = nullptr;
        // A failed ASSERT leaves Reload() only; the calling test carries on.
        ASSERT_TRUE(m_object->ToText(text));
        const std::string saved(text);
        delete[] text;
        // Built with the same arguments as in the constructor and holding none of the old content,
        // so later reads can succeed only on what the text carried.
        m_object = std::make_unique<Orvex::Serialization::CXmlDataObject>("state", 0);
        ASSERT_TRUE(m_object->Parse(saved.c_str(), saved.size())) << saved;
    }

    std::unique_ptr<Orvex::Serialization::IReadDataStream> Incremental() override
    {
        // Built on the root element of the current document, so the result must not be used after
        // Reload() or after the store is gone.
        return std::make_unique<Orvex::Serialization::CXmlBaseDataObject>(
            m_object->GetDocument().RootElement(), Orvex::Serialization::CXmlBaseDataObject::kAttributeMode, nullptr,
            true);
    }

    const char* Name() const override { return "Xml"; }

    std::string Text() const
    {
        char* text = nullptr;
        // A failure shows up as an empty string, not as a test failure.
        if (!m_object->ToText(text))
            return std::string();
        const std::string result(text);
        delete[] text;
        return result;
    }

private:
    std::unique_ptr<Orvex::Serialization::CXmlDataObject> m_object;
};

class CMemTestStore final : public CTestStore
{
public:
    CMemTestStore() : m_object(std::make_unique<Orvex::Serialization::CMemDataObject>()) {}

    Orvex::Serialization::IReadWriteDataStream& Stream() override { return *m_object; }

    void Reload() override
    {
        // The buffer gets its length from GetBinarySize(); size goes into WriteBinary as the
        // capacity and afterwards serves as the length to read.
        std::vector<unsigned char> bytes(m_object->GetBinarySize());
        std::size_t size = bytes.size();
        ASSERT_TRUE(m_object->WriteBinary(bytes.data(), size));
        m_object = std::make_unique<Orvex::Serialization::CMemDataObject>();
        std::size_t consumed = size;
        ASSERT_TRUE(m_object->ReadBinary(bytes.data(), consumed));
        // The reader must use exactly the bytes that were written; a difference means that the
        // writing and reading sides disagree about the layout.
        ASSERT_EQ(consumed, size);
    }

    std::unique_ptr<Orvex::Serialization::IReadDataStream> Incremental() override
    {
        // The view points into m_object, so it must not be used after Reload().
        return std::make_unique<CIncrementalView>(*m_object);
    }

    const char* Name() const override { return "Memory"; }

private:
    std::unique_ptr<Orvex::Serialization::CMemDataObject> m_object;
};

enum class EStoreKind
{
    Xml,
    Memory
};

// Kinds other than Xml fall through to the memory store, so a new enumerator needs its own branch
// here and in StoreKindName.
inline std::unique_ptr<CTestStore> MakeStore(EStoreKind kind)
{
    if (kind == EStoreKind::Xml)
        return std::make_unique<CXmlTestStore>();
    return std::make_unique<CMemTestStore>();
}

// GoogleTest appends this to the test name, which is why it must be unique per parameter and made
// of letters, digits or underscores.
inline std::string StoreKindName(const testing::TestParamInfo<EStoreKind>& info)
{
    return info.param == EStoreKind::Xml ? "Xml" : "Memory";
}

// The shared instances that factory-made objects refer to without owning.
inline Orvex::Math::IFunction* SharedIdentity()
{
    return Orvex::Math::TFunction<&Orvex::Math::FunctionsLibrary::Identity>::GetInstance();
}

inline Orvex::Math::IBinaryFunction* SharedAverage()
{
    return Orvex::Math::TBinaryFunction<&Orvex::Math::FunctionsLibrary::Average>::GetInstance();
}

// A fixture run once per kind of store, each test with a fresh store.
class CStoreTest : public testing::TestWithParam<EStoreKind>
{
protected:
    // GoogleTest builds a new fixture object for each test, and m_store is null until this has
    // run. A derived fixture that overrides SetUp must call this one.
    void SetUp() override { m_store = MakeStore(GetParam()); }

    // Out() and In() are the writing and reading sides of one stream. Both ask the store on each
    // call, so they stay right after a reload.
    Orvex::Serialization::IWriteDataStream& Out() { return m_store->Stream(); }
    const Orvex::Serialization::IReadDataStream& In() { return m_store->Stream(); }

    // Saves what was written and loads it again, so every read goes through
    // the persisted form.
    void Reload() { m_store->Reload(); }

    std::unique_ptr<CTestStore> m_store;
};

// Adapts a callable to ISerialize / IDeSerialize, for writing and reading
// hand-made sub-objects.
template <typename F>
class TSerializeLambda final : public Orvex::Serialization::ISerialize
{
public:
    explicit TSerializeLambda(F f) : m_f(f) {}
    // The method is const, so the callable needs a const call operator: a mutable lambda does not
    // compile here, though it does in TDeSerializeLambda. Its result becomes the result of the
    // serialization.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override { return m_f(stream); }

private:
    F m_f;
};

// Deduces F, since a lambda's type cannot be written out. The callable is copied, but whatever it
// captures by reference must still outlive the adapter.
template <typename F>
TSerializeLambda<F> MakeSerializer(F f)
{
    return TSerializeLambda<F>(f);
}

template <typename F>
class TDeSerializeLambda final : public Orvex::Serialization::IDeSerialize
{
public:
    explicit TDeSerializeLambda(F f) : m_f(f) {}
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override { return m_f(stream); }

private:
    F m_f;
};

template <typename F>
TDeSerializeLambda<F> MakeDeSerializer(F f)
{
    return TDeSerializeLambda<F>(f);
}

// Same values at every point of a grid, NaN equal to NaN.
inline bool SameValue(double a, double b)
{
    // Exact comparison without tolerance: equal infinities match, 0.0 matches -0.0, and NaN
    // against a number fails. The NaN case needs its own test because NaN == NaN is false.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

inline const std::vector<double>& GridPoints()
{
    // Takes in negative values, zero, both ends of the unit interval, points inside it and points
    // beyond 1, so functions that clamp or change branch there are exercised.
    static const std::vector<double> points = {-3.5, -1.0, -0.25, 0.0, 0.1, 0.3, 0.5, 0.75, 1.0, 2.0, 7.5};
    return points;
}

inline void ExpectSameFunction(const Orvex::Math::IFunction& expected, const Orvex::Math::IFunction& actual)
{
    // EXPECT_PRED2 prints both values on failure, which a plain EXPECT_TRUE on SameValue would
    // not.
    for (double x : GridPoints())
        EXPECT_PRED2(SameValue, expected.Evaluate(x), actual.Evaluate(x)) << "x = " << x;
}

inline void ExpectSameFunction(const Orvex::Math::IBinaryFunction& expected, const Orvex::Math::IBinaryFunction& actual)
{
    // The 11 points give 121 pairs. Both orders of x and y occur, so swapped arguments are noticed
    // unless the function is symmetric on the grid.
    for (double x : GridPoints())
        for (double y : GridPoints())
            EXPECT_PRED2(SameValue, expected.Evaluate(x, y), actual.Evaluate(x, y)) << "x = " << x << ", y = " << y;
}

inline void ExpectSameFunction(const Orvex::Math::IConstant& expected, const Orvex::Math::IConstant& actual)
{
    EXPECT_PRED2(SameValue, expected.GetValue(), actual.GetValue());
}

} // namespace OrvexTests
