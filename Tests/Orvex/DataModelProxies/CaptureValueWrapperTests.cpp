/*
 * Checks the wrapper that turns a getter and setter pair of an ordinary object into a capture
 * value, either a number or a text. The tests build wrappers over one settings object, write
 * through them and look at both ends: the field the setter left behind, and the value, text,
 * events and capture state the wrapper reports. The object's own write counter and change event
 * tell a setter call apart from a real change, which several tests depend on. Further tests cover
 * a missing object, an event or capture supplied from outside, and a timer proxy driven by hand.
 */
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"

#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace
{

using namespace Orvex::DataModel;
using Objects::CParamInfo;
using Objects::CStringInfo;
using Objects::IConstParamInfo;
using Objects::IConstStringInfo;
using OrvexTest::CaptureTest::CCountingCommand;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The implicit numbers 0, 1 and 2 are what the wrappers read and write, so the order of the names
// matters to the tests.
enum class ELoop
{
    Off,
    Once,
    Forever
};

// Stands in for the plug-in's objects (transport, engine, settings): plain
// getters and setters, and a change event that fires on real changes only.
class CFakeSettings
{
public:
    bool IsPlaying() const { return playing; }
    void SetPlaying(bool value) { Change(playing, value); }
    int GetNumerator() const { return numerator; }
    void SetNumerator(int value) { Change(numerator, value); }
    std::int64_t GetPosition() const { return position; }
    void SetPosition(std::int64_t value) { Change(position, value); }
    float GetGain() const { return gain; }
    void SetGain(float value) { Change(gain, value); }
    ELoop GetLoop() const { return loop; }
    // Takes an int although GetLoop returns the enumeration, which is why the wrapper has separate
    // types for reading and writing.
    void SetLoop(int value) { Change(loop, static_cast<ELoop>(value)); }
    // As layout cells take their alignments.
    void SetLoopKind(ELoop value) { Change(loop, value); }
    const char* GetTitle() const { return title.c_str(); }
    void SetTitle(const char* value) { Change(title, std::string(value)); }
    // Not const, as some interfaces' getters are.
    double GetLoad() { return load; }

    // Counts the call before comparing, so writes tells how often a setter ran while the event
    // tells how often a field changed. A NaN is never equal to itself, so storing NaN over NaN
    // still counts as a change and notifies.
    template <typename V>
    void Change(V& field, V value)
    {
        ++writes;
        if (field == value)
            return;
        field = value;
        changed.Notify();
    }

    bool playing = false;
    int numerator = 4;
    std::int64_t position = 0;
    float gain = 1.0f;
    ELoop loop = ELoop::Off;
    std::string title = "untitled";
    double load = 0.25;
    int writes = 0;
    Orvex::Core::CEventProvider changed;
};

template <typename GetT, typename SetT>
using TParamWrapper = TCaptureValueWrapper<CFakeSettings, IConstParamInfo, CParamInfo, GetT, SetT>;

TEST(ValueWrapper, ReadsThroughTheGetterAsANumber)
{
    CFakeSettings settings;
    settings.playing = true;
    settings.loop = ELoop::Forever;
    // Too large for 32 bits but below 2^53, so a double holds it exactly and the comparison can be
    // exact.
    settings.position = 1234567890123;
    // The extra parentheses keep the macro from splitting its arguments at the comma in the
    // template argument list.
    EXPECT_EQ((TParamWrapper<bool, bool>(&settings, &CFakeSettings::IsPlaying, &CFakeSettings::SetPlaying).GetValue()),
              1.0);
    EXPECT_EQ((TParamWrapper<ELoop, int>(&settings, &CFakeSettings::GetLoop, &CFakeSettings::SetLoop).GetValue()), 2.0);
    EXPECT_EQ(
        (TParamWrapper<std::int64_t, std::int64_t>(&settings, &CFakeSettings::GetPosition, &CFakeSettings::SetPosition)
             .GetValue()),
        1234567890123.0);
    // GetLoad is not const, so this also shows that the read-only wrapper accepts such a getter.
    TConstCaptureValueWrapper<CFakeSettings, IConstParamInfo, CParamInfo, double> load(&settings,
                                                                                       &CFakeSettings::GetLoad);
    EXPECT_EQ(load.GetValue(), 0.25);
}

// One number written through four wrappers, and what each of the four fields must hold afterwards.
struct SWriteCase
{
    double written;
    bool playing;
    int numerator;
    std::int64_t position;
    float gain;
};

class ValueWrapperWrites : public ::testing::TestWithParam<SWriteCase>
{
};

// Before each write: playing true, numerator 4, position 7, gain 1.
TEST_P(ValueWrapperWrites, ConvertForTheSetter)
{
    const SWriteCase& c = GetParam();
    CFakeSettings settings;
    settings.playing = true;
    // Not the initial 0: otherwise a NaN that left the position alone could not be told from one
    // written as 0.
    settings.position = 7;
    TParamWrapper<bool, bool>(&settings, &CFakeSettings::IsPlaying, &CFakeSettings::SetPlaying).SetValue(c.written);
    TParamWrapper<int, int>(&settings, &CFakeSettings::GetNumerator, &CFakeSettings::SetNumerator).SetValue(c.written);
    TParamWrapper<std::int64_t, std::int64_t>(&settings, &CFakeSettings::GetPosition, &CFakeSettings::SetPosition)
        .SetValue(c.written);
    TParamWrapper<float, float>(&settings, &CFakeSettings::GetGain, &CFakeSettings::SetGain).SetValue(c.written);
    EXPECT_EQ(settings.playing, c.playing);
    EXPECT_EQ(settings.numerator, c.numerator);
    EXPECT_EQ(settings.position, c.position);
    // NaN compares unequal even to itself, so EXPECT_EQ would fail on the one row that expects it.
    if (std::isnan(c.gain))
        EXPECT_TRUE(std::isnan(settings.gain));
    else
        EXPECT_EQ(settings.gain, c.gain);
}

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr float kFloatMax = std::numeric_limits<float>::max();

// The bool is a test against zero and not a cut integer: -0.7 gives true while both integers get
// 0. NaN gives false, leaves the integers at 4 and 7, and passes into the float. 1e300 is finite
// and stops at the largest finite float, whereas infinity stays infinity. 9.3e18 lies just above
// the int64 maximum of about 9.22e18, so the position saturates while the float still holds it.
// The smallest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, ValueWrapperWrites,
    ::testing::Values(SWriteCase{0.5, true, 0, 0, 0.5f}, SWriteCase{0.0, false, 0, 0, 0.0f},
                      SWriteCase{-0.7, true, 0, 0, -0.7f}, SWriteCase{2.9, true, 2, 2, 2.9f},
                      SWriteCase{-2.9, true, -2, -2, -2.9f},
                      SWriteCase{kNaN, false, 4, 7, std::numeric_limits<float>::quiet_NaN()},
                      SWriteCase{1e300, true, 2147483647, kInt64Max, kFloatMax},
                      SWriteCase{-1e300, true, -2147483647 - 1, kInt64Min, -kFloatMax},
                      SWriteCase{kInf, true, 2147483647, kInt64Max, std::numeric_limits<float>::infinity()},
                      SWriteCase{-kInf, true, -2147483647 - 1, kInt64Min, -std::numeric_limits<float>::infinity()},
                      SWriteCase{9.3e18, true, 2147483647, kInt64Max, 9.3e18f}));

TEST(ValueWrapper, EnumerationsAreWrittenAsTheirNumber)
{
    CFakeSettings settings;
    TParamWrapper<ELoop, int> loop(&settings, &CFakeSettings::GetLoop, &CFakeSettings::SetLoop);
    // Cut toward zero, not rounded: 1.9 becomes 1, which is Once.
    loop.SetValue(1.9);
    EXPECT_EQ(settings.loop, ELoop::Once);

    // A setter of the enumeration itself gets the integer the same way.
    TParamWrapper<ELoop, ELoop> kind(&settings, &CFakeSettings::GetLoop, &CFakeSettings::SetLoopKind);
    // 0.2 is cut to 0. The loop was Once before, so Off proves that the setter ran.
    kind.SetValue(0.2);
    EXPECT_EQ(settings.loop, ELoop::Off);
    kind.SetValue(2.0);
    EXPECT_EQ(kind.GetValue(), 2.0);
    kind.SetValue(kNaN);
    EXPECT_EQ(kind.GetValue(), 2.0) << "a NaN writes nothing";
}

TEST(ValueWrapper, WithoutAnObjectGivesTheDefaultAndStillNotifies)
{
    TParamWrapper<int, int> number(nullptr, &CFakeSettings::GetNumerator, &CFakeSettings::SetNumerator);
    number.GetEditableInfo().SetMax(10.0);
    number.GetEditableInfo().SetDefault(3.0);
    EXPECT_EQ(number.GetValue(), 3.0);
    CCountingCommand changed;
    number.GetValueChangedEvent().Connect(changed);
    // Five lies below the maximum of 10, so it is the missing object and not the range that keeps
    // the 5 from being read back.
    number.SetValue(5.0);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(number.GetValue(), 3.0);

    TCaptureValueWrapper<CFakeSettings, IConstStringInfo, CStringInfo, const char*, const char*> title(
        nullptr, &CFakeSettings::GetTitle, &CFakeSettings::SetTitle);
    title.GetEditableInfo().SetDefault("none");
    EXPECT_STREQ(title.GetValue(), "none");
}

TEST(ValueWrapper, OwnEventHearsEveryWriteAGivenOneFollowsTheObject)
{
    CFakeSettings settings;
    CCountingCommand own;
    TParamWrapper<int, int> owned(&settings, &CFakeSettings::GetNumerator, &CFakeSettings::SetNumerator);
    owned.GetValueChangedEvent().Connect(own);
    // The first write changes 4 to 5 and the second changes nothing, yet the wrapper's own event
    // counts both.
    owned.SetValue(5.0);
    owned.SetValue(5.0);
    EXPECT_EQ(own.count, 2);

    CCountingCommand object;
    // With the object's event passed in, the wrapper hands that one out, so a listener hears what
    // the object reports: 5 to 6 fires, 6 to 6 does not.
    TParamWrapper<int, int> given(&settings, &CFakeSettings::GetNumerator, &CFakeSettings::SetNumerator,
                                  &settings.changed);
    given.GetValueChangedEvent().Connect(object);
    given.SetValue(6.0);
    given.SetValue(6.0);
    EXPECT_EQ(object.count, 1) << "the object fired once; the wrapper adds nothing";
    // Two writes from each wrapper: repeated values still reach the setter, and the object alone
    // decides whether they are changes.
    EXPECT_EQ(settings.writes, 4);
}

TEST(ValueWrapper, TextIsParsedAndLimitedToTheRange)
{
    CFakeSettings settings;
    TParamWrapper<int, int> number(&settings, &CFakeSettings::GetNumerator, &CFakeSettings::SetNumerator);
    number.GetEditableInfo().SetMin(1.0);
    number.GetEditableInfo().SetMax(16.0);
    EXPECT_TRUE(number.SetValueFromString("7"));
    EXPECT_EQ(settings.numerator, 7);
    // Out of range is not an error: 99 becomes 16 and -3 becomes 1, and both calls return true.
    EXPECT_TRUE(number.SetValueFromString("99"));
    EXPECT_EQ(settings.numerator, 16);
    EXPECT_TRUE(number.SetValueFromString("-3"));
    EXPECT_EQ(settings.numerator, 1);
    // The numerator is already 1, so the value alone could not show a stray write of 1; the
    // counter can.
    const int writes = settings.writes;
    EXPECT_FALSE(number.SetValueFromString("seven"));
    EXPECT_EQ(settings.numerator, 1);
    EXPECT_EQ(settings.writes, writes);
}

// Takes over the array that GetValueAsString allocates and frees it once the result has been
// copied. The null case is handled apart because a std::string must not be built from a null
// pointer.
std::string Text(char* text)
{
    std::unique_ptr<char[]> owned(text);
    return owned ? owned.get() : "(null)";
}

TEST(ValueWrapper, TextOfTheValueEndsInTheUnit)
{
    CFakeSettings settings;
    settings.load = 440.0;
    TConstCaptureValueWrapper<CFakeSettings, IConstParamInfo, CParamInfo, double> load(&settings,
                                                                                       &CFakeSettings::GetLoad);
    load.GetEditableInfo().SetMax(1000.0);
    // The digits themselves are left open. Only their relation is fixed: no space without a unit,
    // then the same text followed by one space and the unit.
    const std::string bare = Text(load.GetValueAsString());
    EXPECT_EQ(bare.find(' '), std::string::npos) << bare;
    load.GetEditableInfo().SetUnit("Hz");
    EXPECT_EQ(Text(load.GetValueAsString()), bare + " Hz");
}

TEST(ValueWrapper, TextWrapperPassesTheTextAndCopiesItForItsString)
{
    CFakeSettings settings;
    TCaptureValueWrapper<CFakeSettings, IConstStringInfo, CStringInfo, const char*, const char*> title(
        &settings, &CFakeSettings::GetTitle, &CFakeSettings::SetTitle);
    // Compares pointers, not characters: GetValue returns the very pointer the getter gave.
    EXPECT_EQ(title.GetValue(), settings.title.c_str());
    EXPECT_TRUE(title.SetValueFromString("song"));
    EXPECT_EQ(settings.title, "song");
    char* copy = title.GetValueAsString();
    EXPECT_STREQ(copy, "song");
    // Here the pointers must differ, since the caller owns this text and frees it with delete[].
    EXPECT_NE(copy, settings.title.c_str());
    delete[] copy;
}

TEST(ValueWrapper, CapturesGoToTheOwnCaptureOrTheGivenOne)
{
    CFakeSettings settings;
    TParamWrapper<bool, bool> own(&settings, &CFakeSettings::IsPlaying, &CFakeSettings::SetPlaying);
    CCountingCommand began;
    own.GetBeginCaptureEvent().Connect(began);
    own.BeginCapture();
    // A second begin neither fires the event again nor nests: the single EndCapture below releases
    // the value.
    own.BeginCapture();
    EXPECT_TRUE(own.IsCaptured());
    EXPECT_EQ(began.count, 1);
    own.EndCapture();
    EXPECT_FALSE(own.IsCaptured());

    Orvex::Core::CCapture shared;
    // The nullptr leaves the event to the wrapper while the capture comes from outside.
    TParamWrapper<bool, bool> given(&settings, &CFakeSettings::IsPlaying, &CFakeSettings::SetPlaying, nullptr, &shared);
    given.BeginCapture();
    EXPECT_TRUE(shared.IsCaptured());
    EXPECT_TRUE(given.IsCaptured());
    // The same event object, so whoever listens to the wrapper hears captures begun directly on
    // the shared one as well.
    EXPECT_EQ(&given.GetBeginCaptureEvent(), &shared.GetBeginCaptureEvent());
}

TEST(ValueWrapper, PausedParameterOfATimerProxy)
{
    OrvexTest::CManualTimerProvider timer;
    Objects::CMTCaptureParam target;
    target.GetEditableInfo().SetMax(10.0);
    Objects::CConstCaptureParamTimerProxy proxy(target, timer);
    TCaptureValueWrapper<Objects::CConstCaptureParamTimerProxy, IConstParamInfo, CParamInfo, bool, bool, bool> paused(
        &proxy, &Objects::CConstCaptureParamTimerProxy::IsPaused, &Objects::CConstCaptureParamTimerProxy::SetPaused);
    paused.SetValue(1.0);
    EXPECT_TRUE(proxy.IsPaused());
    // The target moves to 2 while the proxy is paused, so the tick must leave the proxy at 0.
    target.SetValue(2.0);
    timer.TickAll();
    EXPECT_EQ(proxy.GetValue(), 0.0);
    EXPECT_EQ(paused.GetValue(), 1.0);
    paused.SetValue(0.0);
    // Resuming is followed by a tick, which is where the proxy picks up the 2 it had held back.
    timer.TickAll();
    EXPECT_EQ(proxy.GetValue(), 2.0);
}

} // namespace
