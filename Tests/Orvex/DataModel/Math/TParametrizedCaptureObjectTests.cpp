/*
 * Checks objects that compute a number, a curve or a surface from a formula and follow the sources
 * bound to the names in it. A test builds the formula from text, connects sources by name, changes
 * them, and compares both the computed result and the events that the formula object sends.
 * Changes and captures of a source pass through the formula object to the event log, which keeps
 * them in order of arrival.
 */
#include "Orvex/DataModel/Math/TParametrizedCaptureObject.h"

#include "Orvex/Core/INotify.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/FormulaBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::Objects::CCaptureCurve;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureSurface;
using Orvex::DataModel::Objects::CConstantToCaptureParamAdapter;
using Orvex::DataModel::Objects::TParametrizedCaptureObject;

using CFormulaParam = TParametrizedCaptureObject<Orvex::Math::IConstant, CConstantToCaptureParamAdapter>;
using CFormulaCurve = TParametrizedCaptureObject<Orvex::Math::IFunction, CCaptureCurve>;
using CFormulaSurface = TParametrizedCaptureObject<Orvex::Math::IBinaryFunction, CCaptureSurface>;

// Counts the formula object's three events into one list of words.
class CEventLog
{
public:
    // A template, because the formula objects are different types that offer the same three event
    // getters. Events sent before the log exists are not recorded, so the place where a test
    // creates it decides what the test sees.
    template <typename TObject>
    explicit CEventLog(const TObject& object)
    {
        object.GetValueChangedEvent().Connect(m_changed);
        object.GetBeginCaptureEvent().Connect(m_begin);
        object.GetEndCaptureEvent().Connect(m_end);
    }

    std::vector<std::string> events;

private:
    void Changed() { events.emplace_back("changed"); }
    void Begin() { events.emplace_back("begin"); }
    void End() { events.emplace_back("end"); }

    // The commands hold a pointer to this log, so it must stay at one address while connected; the
    // tests keep it as a local and do not copy it.
    Orvex::Core::TCommand<CEventLog> m_changed{this, &CEventLog::Changed};
    Orvex::Core::TCommand<CEventLog> m_begin{this, &CEventLog::Begin};
    Orvex::Core::TCommand<CEventLog> m_end{this, &CEventLog::End};
};

struct CSource
{
    CSource(double value)
    {
        // The range is set before the value, so the values used in these tests, 1 to 5, already
        // lie inside it when written.
        param.GetEditableInfo().SetMin(-100.0);
        param.GetEditableInfo().SetMax(100.0);
        param.SetValue(value);
    }
    // A change announcement whatever the value did.
    void Announce() { dynamic_cast<Orvex::Core::INotify&>(param.GetValueChangedEvent()).Notify(); }
    CCaptureParam param;
};

using Events = std::vector<std::string>;

TEST(FormulaObjects, ANumberFormulaFollowsItsSources)
{
    // Sources outlive the bindings.
    CSource a(1.0), b(2.0);
    CFormulaParam formula(CreateParametrizedConstantFromFormula("a + 2*b"));
    formula.ConnectParam("a", a.param);
    formula.ConnectParam("b", b.param);
    // With a = 1 and b = 2 the result is 1 + 2*2 = 5; raising a to 3 below makes it 7.
    EXPECT_DOUBLE_EQ(formula.GetValue(), 5.0);

    CEventLog log(formula);
    a.param.SetValue(3.0);
    EXPECT_DOUBLE_EQ(formula.GetValue(), 7.0);
    EXPECT_EQ(log.events, Events{"changed"});

    // The same number again is no change; a NaN over a NaN neither.
    a.Announce();
    EXPECT_EQ(log.events, Events{"changed"});

    CFormulaParam notANumber(CreateParametrizedConstantFromFormula("0/0"));
    ASSERT_TRUE(std::isnan(notANumber.GetValue()));
    CFormulaParam follower(CreateParametrizedConstantFromFormula("n + 1"));
    follower.ConnectParam("n", notANumber);
    CEventLog followerLog(follower);
    // NaN is unequal even to itself, so a plain comparison of the old and new results would report
    // a change here. The empty log shows that two NaNs count as the same value.
    dynamic_cast<Orvex::Core::INotify&>(notANumber.GetValueChangedEvent()).Notify();
    EXPECT_TRUE(followerLog.events.empty());
    EXPECT_TRUE(std::isnan(follower.GetValue()));
}

TEST(FormulaObjects, RebindingReplacesTheSourceAndDisconnectDropsAll)
{
    CSource first(1.0), second(2.0);
    CFormulaParam formula(CreateParametrizedConstantFromFormula("a * 10"));
    formula.ConnectParam("a", first.param);
    formula.ConnectParam("a", second.param);
    // The second binding of "a" wins, giving 2 * 10 = 20. If the first were still active, the
    // write of 5 below would send an event or turn the result into 50.
    EXPECT_DOUBLE_EQ(formula.GetValue(), 20.0);

    CEventLog log(formula);
    first.param.SetValue(5.0);
    EXPECT_DOUBLE_EQ(formula.GetValue(), 20.0);
    EXPECT_TRUE(log.events.empty());

    formula.Disconnect();
    second.param.SetValue(4.0);
    // After Disconnect the last result stays: neither 40 from the new source value nor a reset to
    // zero.
    EXPECT_DOUBLE_EQ(formula.GetValue(), 20.0);
    EXPECT_TRUE(log.events.empty());
}

TEST(FormulaObjects, SourceCapturesAreAnnouncedAsOne)
{
    // The cases run the same two overlapping captures. They vary only in whether a is captured
    // before it is bound and whether the formula is cut off while both captures are running.
    struct SCase
    {
        const char* name;
        bool firstCapturedBeforeBinding;
        bool disconnectDuringCapture;
        Events expected;
    };
    // Overlapping captures merge: the formula begins with the first source to begin and ends with
    // the last to end. When it is cut off in between, no end is sent, so a listener sees a begin
    // without its end even though the formula no longer reports itself captured.
    const SCase cases[] = {
        {"two sources overlapping", false, false, {"begin", "end"}},
        {"one already captured when bound", true, false, {"begin", "end"}},
        {"disconnected during the capture", false, true, {"begin"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSource a(1.0), b(2.0);
        CFormulaParam formula(CreateParametrizedConstantFromFormula("a + b"));
        CEventLog log(formula);
        // Here the source's begin event has passed before the formula listens, so binding has to
        // take account of the state the source is already in.
        if (c.firstCapturedBeforeBinding)
            a.param.BeginCapture();
        formula.ConnectParam("a", a.param);
        formula.ConnectParam("b", b.param);
        // Binding may announce value changes, which are dropped so that only capture events are
        // compared. A begin sent while binding stays in the log.
        log.events.erase(std::remove(log.events.begin(), log.events.end(), "changed"), log.events.end());
        if (!c.firstCapturedBeforeBinding)
            a.param.BeginCapture();
        b.param.BeginCapture();
        if (c.disconnectDuringCapture)
            formula.Disconnect();
        a.param.EndCapture();
        b.param.EndCapture();
        EXPECT_EQ(log.events, c.expected);
        EXPECT_FALSE(formula.IsCaptured());
    }
}

TEST(FormulaObjects, CurveAndSurfaceFormulasTakeTheirSourcesFunctions)
{
    CSource gain(2.0);
    CCaptureCurve offset;
    // "x" is the free variable, gain a number and offset a curve called as a function. At x = 3
    // this gives 3*2 + 3 = 9, and 6 + 5 = 11 once the offset is the constant 5.
    CFormulaCurve curve(CreateParametrizedFunctionFromFormula("x*gain + offset(x)", "x"));
    curve.ConnectParam("gain", gain.param);
    curve.ConnectCurve("offset", offset);
    // The default source curve is y = x.
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(3.0), 9.0);

    CEventLog log(curve);
    Orvex::Math::CConstantFunction five(5.0);
    offset.SetValue(five);
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(3.0), 11.0);
    // A curve's change always counts, even to an equal function.
    dynamic_cast<Orvex::Core::INotify&>(offset.GetValueChangedEvent()).Notify();
    // One event comes from SetValue and one from the forced Notify. A number formula stays silent
    // when its result is the same; a curve formula does not.
    EXPECT_EQ(log.events, (Events{"changed", "changed"}));

    CCaptureSurface source;
    CFormulaSurface surface(CreateParametrizedBinaryFunctionFromFormula("x*y + s(x, y)", "x", "y"));
    surface.ConnectSurface("s", source);
    // The source surface is evaluated here rather than assumed, so the test does not depend on its
    // default shape. The formula itself adds 2*3 = 6.
    const double expected = 6.0 + source.GetValue().Evaluate(2.0, 3.0);
    EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(2.0, 3.0), expected);
}

} // namespace
