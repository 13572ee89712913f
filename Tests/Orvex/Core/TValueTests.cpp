/*
 * Checks an observable value that stores what it is given and raises a changed event when a write
 * differs from the held value, or when it is the first write. Most tests attach a change counter,
 * write a few values, and compare the number of notifications with the stored result. Numbers
 * compare with NaN equal to itself, text by content and objects held by reference by identity;
 * text and objects are stored as copies. Further tests cover reads from another thread, writing a
 * value back into itself, the locked event provider and a factory that exposes the value through
 * separate read and write interfaces.
 */
#include "Orvex/Core/TValue.h"

#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TValueFactory.h"
#include "Orvex/System/CMTEventProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::Core::DefaultEqualFunctor;
using Orvex::Core::FloatEquals;
using Orvex::Core::TValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Counter
{
    int count = 0;
    void Increment() { ++count; }
};

// Counts the value-changed notifications of one value.
template <typename TValueType>
class CChangeCounter
{
public:
    // The command is bound to m_counter of this very object, so m_counter is declared first and
    // the object has to stay where it was built.
    explicit CChangeCounter(TValueType& value) : m_value(value), m_command(&m_counter, &Counter::Increment)
    {
        m_value.GetValueChangedEvent().Connect(m_command);
    }
    // Disconnecting goes through the watched value, so a counter must be destroyed before it.
    // Declaring the counter after the value ensures this.
    ~CChangeCounter() { m_value.GetValueChangedEvent().DisconnectAll(&m_command); }
    int Count() const { return m_counter.count; }

private:
    TValueType& m_value;
    Counter m_counter;
    Orvex::Core::TCommand<Counter> m_command;
};

TEST(FloatEqualsTest, NaNEqualsOnlyNaN)
{
    struct Case
    {
        double a, b;
        bool equal;
    };
    // Differs from the built-in comparison only for NaN, which equals NaN of either sign and
    // nothing else. Zeros of both signs are equal. The numbers here also survive the conversion to
    // float, so one expectation serves both types.
    const Case cases[] = {
        {1.0, 1.0, true},   {1.0, 2.0, false},  {0.0, -0.0, true},  {kInf, kInf, true},  {kInf, -kInf, false},
        {kNaN, kNaN, true}, {kNaN, 1.0, false}, {1.0, kNaN, false}, {kNaN, kInf, false}, {-kNaN, kNaN, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FloatEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(DefaultEqualFunctor<double>()(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(DefaultEqualFunctor<float>()(static_cast<float>(c.a), static_cast<float>(c.b)), c.equal)
            << c.a << " vs " << c.b;
    }
}

TEST(TValueTest, DoubleWritesNotifyByNaNAwareEquality)
{
    // Each case: an optional initial value, then a write; whether it notifies.
    struct Case
    {
        const char* name;
        // Empty means that the value is default-constructed and has never been assigned.
        std::optional<double> initial;
        double write;
        bool notifies;
    };
    // A first write notifies whatever it stores; later writes notify only on a difference. NaN
    // over NaN stays silent, whereas the built-in comparison would report a change on each such
    // write.
    const Case cases[] = {
        {"first assignment of zero", std::nullopt, 0.0, true},
        {"first assignment of NaN", std::nullopt, kNaN, true},
        {"equal write", 1.5, 1.5, false},
        {"different write", 1.5, 2.5, true},
        {"negative zero over zero", 0.0, -0.0, false},
        {"NaN over number", 1.0, kNaN, true},
        {"number over NaN", kNaN, 1.0, true},
        {"NaN over NaN", kNaN, kNaN, false},
        {"infinity over NaN", kNaN, kInf, true},
    };
    for (const Case& c : cases)
    {
        // The optional lets each case choose its constructor and builds the value in place.
        std::optional<TValue<double>> value;
        if (c.initial)
            value.emplace(*c.initial);
        else
            value.emplace();
        // Connected after construction, so only the write below is counted.
        CChangeCounter<TValue<double>> changes(*value);
        value->SetValue(c.write);
        EXPECT_EQ(changes.Count(), c.notifies ? 1 : 0) << c.name;
        const double stored = value->GetValue();
        // EXPECT_EQ would fail for a stored NaN, since NaN is unequal to itself under the built-in
        // comparison.
        EXPECT_TRUE(FloatEquals(stored, c.write)) << c.name;
    }
}

// A number written on one thread (the audio thread publishing an output) is
// read whole on another (a GUI timer): every read is one of the values
// written, never a mix, and the thread checker sees no race.
TEST(TValueTest, NumberReadOnAnotherThreadIsOneOfTheWrittenValues)
{
    TValue<double> value(0.0);
    // The count is even, so the last write stores 0.25, as the final check expects.
    constexpr int kWrites = 20000;
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i)
            value.SetValue(i % 2 == 0 ? 0.25 : -8.0e300);
    });
    bool torn = false;
    for (int i = 0; i < kWrites; ++i)
    {
        const double read = value.GetValue();
        // Zero is legal too, because the reader may start before the first write. The result is
        // gathered in a flag so the loop runs through to the join; destroying a thread that is
        // still joinable calls std::terminate.
        torn = torn || !(read == 0.0 || read == 0.25 || read == -8.0e300);
    }
    writer.join();
    EXPECT_FALSE(torn);
    EXPECT_EQ(value.GetValue(), 0.25);
}

TEST(TValueTest, NaNStoredByFirstAssignmentThenNumberNotifies)
{
    TValue<double> value;
    CChangeCounter<TValue<double>> changes(value);
    value.SetValue(kNaN);
    value.SetValue(kNaN);
    // The first NaN counts as the first assignment and the second is equal to it, so there is one
    // notification.
    EXPECT_EQ(changes.Count(), 1);
    value.SetValue(3.0);
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(value.GetValue(), 3.0);
}

TEST(TValueTest, FirstAssignmentNotifiesEvenWithTheDefaultValue)
{
    TValue<bool> flag;
    TValue<int> number;
    CChangeCounter<TValue<bool>> flagChanges(flag);
    CChangeCounter<TValue<int>> numberChanges(number);
    // Being assigned is tracked apart from the stored value; comparing values alone could not tell
    // a first write of false or 0 from a repeated one.
    EXPECT_FALSE(flag.IsAssigned());
    flag.SetValue(false);
    number.SetValue(0);
    EXPECT_TRUE(flag.IsAssigned());
    EXPECT_EQ(flagChanges.Count(), 1);
    EXPECT_EQ(numberChanges.Count(), 1);
    flag.SetValue(false);
    number.SetValue(0);
    EXPECT_EQ(flagChanges.Count(), 1);
    EXPECT_EQ(numberChanges.Count(), 1);
}

TEST(TValueTest, ValueSeesTheNewValueDuringItsNotification)
{
    TValue<int> value(1);
    int seen = 0;
    struct Reader
    {
        TValue<int>* value;
        int* seen;
        // Reads back from inside the notification, so the new value has to be stored before the
        // event is raised; otherwise this would see 1.
        void Read() { *seen = value->GetValue(); }
    } reader{&value, &seen};
    Orvex::Core::TCommand<Reader> command(&reader, &Reader::Read);
    value.GetValueChangedEvent().Connect(command);
    value.SetValue(5);
    EXPECT_EQ(seen, 5);
    // The command is destroyed before the value, so it is taken off the event first.
    value.GetValueChangedEvent().DisconnectAll(&command);
}

TEST(TValueTest, TextIsCopiedAndComparedByContent)
{
    TValue<const char*> text;
    CChangeCounter<TValue<const char*>> changes(text);

    char buffer[8] = "abc";
    text.SetValue(buffer);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_NE(text.GetValue(), buffer) << "the value keeps its own copy";
    std::strcpy(buffer, "xyz");
    EXPECT_STREQ(text.GetValue(), "abc");

    text.SetValue("abc");
    EXPECT_EQ(changes.Count(), 1);
    // The argument is the value's own buffer. Its content is equal, so nothing is stored or
    // announced.
    text.SetValue(text.GetValue());
    EXPECT_EQ(changes.Count(), 1);

    // Null is a value of its own: text to null notifies, null to null does not, and null to empty
    // text notifies again.
    text.SetValue(nullptr);
    EXPECT_EQ(changes.Count(), 2);
    EXPECT_EQ(text.GetValue(), nullptr);
    text.SetValue(nullptr);
    EXPECT_EQ(changes.Count(), 2);
    text.SetValue("");
    EXPECT_EQ(changes.Count(), 3) << "an empty text is not a missing text";
    EXPECT_STREQ(text.GetValue(), "");
}

TEST(TValueTest, FirstNullTextNotifies)
{
    TValue<const char*> text;
    CChangeCounter<TValue<const char*>> changes(text);
    text.SetValue(nullptr);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(text.GetValue(), nullptr);
}

// Reports each write as a change, which forces the value to store even its own content. The plain
// overload serves text, the template serves pointers to other types.
struct NeverEqual
{
    bool operator()(const char*, const char*) const { return false; }
    template <typename U>
    bool operator()(const U*, const U*) const
    {
        return false;
    }
};

TEST(TValueTest, StoringTheHeldTextUnderAPolicyThatSeesAChangeIsSafe)
{
    TValue<const char*, Orvex::Core::CEventProvider, NeverEqual> text("hello");
    // The argument points into the text being replaced. Freeing the old text before copying the
    // new one would read released memory.
    text.SetValue(text.GetValue());
    EXPECT_STREQ(text.GetValue(), "hello");
}

// A clonable object held by reference, like a curve.
class ITestFunction
{
public:
    virtual ~ITestFunction() = default;
    // Returns a new object that the caller owns.
    virtual ITestFunction* Clone() const = 0;
    virtual double Evaluate(double x) const = 0;
};

class CScale : public ITestFunction
{
public:
    explicit CScale(double factor) : m_factor(factor) {}
    ITestFunction* Clone() const override { return new CScale(m_factor); }
    double Evaluate(double x) const override { return m_factor * x; }

private:
    double m_factor;
};

TEST(TValueTest, ReferenceValueStoresAnOwnedCloneAndComparesByIdentity)
{
    CScale doubler(2.0);
    TValue<const ITestFunction&> function(doubler);
    // The value holds its own clone, so the address differs from the source while the result, 2 *
    // 3 = 6, is the same.
    EXPECT_NE(&function.GetValue(), &doubler);
    EXPECT_EQ(function.GetValue().Evaluate(3.0), 6.0);

    CChangeCounter<TValue<const ITestFunction&>> changes(function);
    function.SetValue(function.GetValue());
    EXPECT_EQ(changes.Count(), 0) << "writing the held object changes nothing";

    // Kept only as an address to compare; the object behind it may be gone after the next write.
    const ITestFunction* before = &function.GetValue();
    CScale sameFunction(2.0);
    function.SetValue(sameFunction);
    EXPECT_EQ(changes.Count(), 1) << "another object is a change even when it computes the same";
    EXPECT_NE(&function.GetValue(), before);
    EXPECT_NE(&function.GetValue(), &sameFunction);
}

TEST(TValueTest, DefaultReferenceValueNotifiesOnFirstWrite)
{
    TValue<const ITestFunction&> function;
    EXPECT_FALSE(function.IsAssigned());
    CChangeCounter<TValue<const ITestFunction&>> changes(function);
    // The temporary dies at the end of this statement, so the later Evaluate call depends on the
    // stored clone.
    function.SetValue(CScale(4.0));
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(function.GetValue().Evaluate(1.0), 4.0);
}

TEST(TValueTest, StoringTheHeldObjectUnderAPolicyThatSeesAChangeIsSafe)
{
    TValue<const ITestFunction&, Orvex::Core::CEventProvider, NeverEqual> function(CScale(3.0));
    // The source is the held object itself, so it must be cloned before it is deleted.
    function.SetValue(function.GetValue());
    EXPECT_EQ(function.GetValue().Evaluate(1.0), 3.0);
}

TEST(TValueTest, WorksWithTheLockedEventProvider)
{
    TValue<double, Orvex::System::CMTEventProvider> value;
    CChangeCounter<TValue<double, Orvex::System::CMTEventProvider>> changes(value);
    value.SetValue(kNaN);
    value.SetValue(kNaN);
    value.SetValue(0.5);
    // The first NaN and the 0.5 notify, the repeated NaN does not: the equality rule is the same
    // with this provider.
    EXPECT_EQ(changes.Count(), 2);
}

TEST(TValueFactoryTest, ExposesTheHeldValue)
{
    Orvex::Core::TValueFactory<int> factory(3);
    // Both interfaces refer to the same factory, so a write through one must be visible through
    // the other.
    Orvex::Core::TIConstValueFactory<int>& reader = factory;
    Orvex::Core::TIValueFactory<int>& writer = factory;
    CChangeCounter<Orvex::Core::TValueFactory<int>> changes(factory);
    EXPECT_EQ(&reader.GetValueChangedEvent(), &factory.GetHeldValue().GetValueChangedEvent());
    // A value given to the constructor counts as assigned, so writing 3 again is no first write
    // and stays silent.
    writer.SetValue(3);
    EXPECT_EQ(changes.Count(), 0);
    writer.SetValue(4);
    EXPECT_EQ(changes.Count(), 1);
    EXPECT_EQ(reader.GetValue(), 4);
}

} // namespace
