/*
 * Tests conditionals, which evaluate a condition and then just one of two branches, and
 * parametrized functions, which change named leaves inside a function tree. As elsewhere in these
 * tests, a last constructor argument of 1 makes an object delete its operands and 0 leaves them
 * with the caller. The reading cases store operands under func1, func2 and func3 (condition, then,
 * else), reload, and check which operands are replaced, copied or defaulted. The parametrized
 * cases register leaves under names, hand the tree over with SetFunction and then set values by
 * name, watching results and live counts.
 */
#include "Orvex/Math/CBinaryFunctionProxy.h"
#include "Orvex/Math/CBinaryFunctionsIf.h"
#include "Orvex/Math/CConstant.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Math/CConstantsCombination.h"
#include "Orvex/Math/CConstantsIf.h"
#include "Orvex/Math/CFunctionProxy.h"
#include "Orvex/Math/CFunctionsCombination.h"
#include "Orvex/Math/CFunctionsIf.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Math/TParametrizedFunction.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/TypedPointerContent.h"

#include "MathTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace
{

namespace FL = Orvex::Math::FunctionsLibrary;
namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::Math::CBinaryFunctionProxy;
using Orvex::Math::CConstant;
using Orvex::Math::CConstantFunction;
using Orvex::Math::CConstantsCombination;
using Orvex::Math::CFunctionProxy;
using Orvex::Math::CFunctionsCombination;
using Orvex::Math::IBinaryFunction;
using Orvex::Math::IConstant;
using Orvex::Math::IFunction;
using Orvex::Math::TBinaryFunction;
using Orvex::Math::TFunction;
using Orvex::Serialization::CTypeSerializer;
using OrvexTests::CCountingFunction;
using OrvexTests::CCountingScope;
using OrvexTests::EStoreKind;

// Counts its evaluations, to show which branch ran.
class CTracingFunction final : public IFunction
{
public:
    // The counter is borrowed and must outlive this object and its clones.
    explicit CTracingFunction(double value, int* calls) : m_value(value), m_calls(calls) {}
    double Evaluate(double) const override
    {
        // Allowed in a const method because the pointer is const here, not the integer it points
        // to.
        ++*m_calls;
        return m_value;
    }
    // A clone adds to the same counter, so calls made through copies are counted too.
    IFunction* Clone() const override { return new CTracingFunction(m_value, m_calls); }
    const char* GetClassGUID() const override { return GUIDs::Class::CConstantFunction; }
    // Reading and writing are stubs that report success without touching the stream, so this class
    // suits evaluation tests, not round trips.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }

private:
    double m_value;
    int* m_calls;
};

// A typed pointer to a CConstantFunction without "type": content changes only.
OrvexTests::TSerializeLambda<std::function<bool(Orvex::Serialization::IWriteDataStream&)>> MakeContent(double value)
{
    // The value is captured by copy, so the returned object stays usable after this function has
    // returned.
    return OrvexTests::TSerializeLambda<std::function<bool(Orvex::Serialization::IWriteDataStream&)>>(
        [value](Orvex::Serialization::IWriteDataStream& stream) {
            const CConstantFunction content(value);
            // The entry is named after the encoded class GUID. The temporary behind GetString
            // lives until the end of the full expression, so the pointer stays valid for the whole
            // WriteObject call.
            return stream.WriteObject(
                Orvex::Serialization::TypedPointerContent::EncodedName(GUIDs::Class::CConstantFunction).GetString(),
                content);
        });
}

// NaN needs its own case: it compares unequal to zero, so a bare "!= 0" test would send it to the
// then branch. -0.0 equals 0.0 and goes to else, while 1e-300 is tiny but not zero and goes to
// then.
TEST(Conditional, ZeroAndNaNConditionsChooseTheElseBranchOnly)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double condition;
        double expected;
    } cases[] = {{nan, 20.0}, {0.0, 20.0}, {-0.0, 20.0}, {1e-300, 10.0}, {-1.0, 10.0}};
    for (const auto& c : cases)
    {
        // Declared before the conditional, so the counters outlive the tracing functions that
        // point to them.
        int thenCalls = 0;
        int elseCalls = 0;
        const CFunctionsIf conditional(new CConstantFunction(c.condition), new CTracingFunction(10.0, &thenCalls),
                                       new CTracingFunction(20.0, &elseCalls), 1);
        EXPECT_EQ(conditional.Evaluate(0.0), c.expected) << c.condition;
        // The value shows which branch was chosen; the sum shows that the other one was not
        // evaluated as well.
        EXPECT_EQ(thenCalls + elseCalls, 1);

        const CConstantsIf constant(new CConstant(c.condition), new CConstant(10.0), new CConstant(20.0), 1);
        EXPECT_EQ(constant.GetValue(), c.expected);
    }
    const CBinaryFunctionsIf surface(new TBinaryFunction<&FL::GreaterThan>(), new TBinaryFunction<&FL::X>(),
                                     new TBinaryFunction<&FL::Y>(), 1);
    // 3 > 2 holds, so X gives 3. In the next check 1 > 2 fails and Y gives 2.
    EXPECT_EQ(surface.Evaluate(3.0, 2.0), 3.0);
    EXPECT_EQ(surface.Evaluate(1.0, 2.0), 2.0);
}

TEST(Conditional, FactoryObjectsEvaluateAsTheirDefaults)
{
    std::unique_ptr<IFunction> function(
        static_cast<IFunction*>(Orvex::Runtime::CreateObject(GUIDs::Class::CFunctionsIf, GUIDs::Interface::IFunction)));
    std::unique_ptr<IBinaryFunction> surface(static_cast<IBinaryFunction*>(
        Orvex::Runtime::CreateObject(GUIDs::Class::CBinaryFunctionsIf, GUIDs::Interface::IBinaryFunction)));
    std::unique_ptr<IConstant> constant(
        static_cast<IConstant*>(Orvex::Runtime::CreateObject(GUIDs::Class::CConstantsIf, GUIDs::Interface::IConstant)));
    ASSERT_TRUE(function && surface && constant);
    // Condition and branches default to identity, so the result equals the argument whichever
    // branch is taken: 2.5 takes then, 0.0 takes else.
    EXPECT_EQ(function->Evaluate(2.5), 2.5);
    EXPECT_EQ(function->Evaluate(0.0), 0.0);
    EXPECT_EQ(surface->Evaluate(1.0, 2.0), 1.5);
    EXPECT_EQ(constant->GetValue(), 0.0);
}

TEST(Conditional, CopyOwnsClonesAndOwningConditionalDeletesOnce)
{
    CCountingScope scope;
    CCountingFunction condition(1.0);
    CCountingFunction thenFunction(2.0);
    CCountingFunction elseFunction(3.0);
    const CFunctionsIf shared(&condition, &thenFunction, &elseFunction, 0);
    {
        std::unique_ptr<IFunction> copy(shared.Clone());
        // Three stack functions plus three clones. The clones belong to the copy even though the
        // source was built with flag 0.
        EXPECT_EQ(CCountingFunction::Live(), 6);
        // The condition gives 1 * 1 = 1, so the then branch answers with 2 * 1 = 2.
        EXPECT_EQ(copy->Evaluate(1.0), 2.0);
    }
    // The copy deleted its three clones and nothing else.
    EXPECT_EQ(CCountingFunction::Live(), 3);
}

class ConditionalReading : public OrvexTests::CStoreTest
{
};

TEST_P(ConditionalReading, RoundTripsIntoAFactoryMadeConditional)
{
    // Floor as the condition makes both branches reachable: 0.5 floors to 0 and gives -1, while
    // 1.5 floors to 1 and gives Exp(1.5).
    const CFunctionsIf source(new TFunction<&FL::Floor>(), new TFunction<&FL::Exp>(), new CConstantFunction(-1.0), 1);
    ASSERT_TRUE(source.SerializeTo(m_store->Stream()));
    m_store->Reload();

    CFunctionsIf read;
    EXPECT_TRUE(read.DeSerializeFrom(m_store->Stream()));
    EXPECT_EQ(read.GetOwned(), 1);
    // The operands read back are private objects, not the shared identity that a default
    // conditional starts from.
    EXPECT_NE(read.GetCondition(), TFunction<&FL::Identity>::GetInstance());
    OrvexTests::ExpectSameFunction(source, read);
}

// func2 is left out of the store. The read reports failure but still leaves a usable conditional:
// the two stored operands are taken over and the missing one becomes an identity.
TEST_P(ConditionalReading, UnreadableOperandBecomesADefaultOperand)
{
    const CTypeSerializer condition(static_cast<const IFunction*>(TFunction<&FL::Identity>::GetInstance()));
    ASSERT_TRUE(m_store->Stream().WriteObject("func1", condition));
    ASSERT_TRUE(m_store->Stream().WriteObject("func3", condition));
    m_store->Reload();

    CCountingScope scope;
    CFunctionsIf read(new CCountingFunction(), new CCountingFunction(7.0), new CCountingFunction(), 1);
    EXPECT_FALSE(read.DeSerializeFrom(m_store->Stream()));
    // All three previous operands were owned and are deleted, including the one whose replacement
    // could not be read.
    EXPECT_EQ(CCountingFunction::Live(), 0);
    // The condition gives 4, which is not zero, so the defaulted then branch returns its argument.
    EXPECT_EQ(read.Evaluate(4.0), 4.0);
    EXPECT_STREQ(read.GetThenFunction()->GetClassGUID(), GUIDs::Function::Identity);
}

TEST_P(ConditionalReading, StoredNullOperandsKeepPrivateCopiesOfTheSharedDefaults)
{
    for (const char* name : {"func1", "func2", "func3"})
        ASSERT_TRUE(m_store->Stream().WriteObject(name, CTypeSerializer(nullptr)));
    m_store->Reload();
    // A second round shows that destroying the first conditional did no harm to the shared
    // defaults which the next one starts from.
    for (int round = 0; round < 2; ++round)
    {
        auto read = std::make_unique<CFunctionsIf>();
        EXPECT_TRUE(read->DeSerializeFrom(m_store->Stream()));
        EXPECT_EQ(read->GetOwned(), 1);
        // With the owned flag at 1 the destructor deletes the operands, so holding the shared
        // identity itself here would destroy it for all its users.
        EXPECT_NE(read->GetCondition(), TFunction<&FL::Identity>::GetInstance());
        EXPECT_EQ(read->Evaluate(2.0), 2.0);
    }
    EXPECT_EQ(TFunction<&FL::Identity>::GetInstance()->Evaluate(5.0), 5.0);
}

// The store holds new content for func2 alone, without a type. The borrowed operand must not be
// edited in place, so the content goes into a private copy; the other operands keep their values.
TEST_P(ConditionalReading, IncrementalReadChangesPrivateCopiesOnly)
{
    ASSERT_TRUE(m_store->Stream().WriteObject("func2", MakeContent(9.0)));
    m_store->Reload();
    CCountingScope scope;
    CConstantFunction condition(1.0);
    CConstantFunction thenFunction(2.0);
    CConstantFunction elseFunction(3.0);
    CFunctionsIf read(&condition, &thenFunction, &elseFunction, 0);
    const auto incremental = m_store->Incremental();
    EXPECT_TRUE(read.DeSerializeFrom(*incremental));
    // The condition is still 1, so the then branch answers, now with the stored 9. The caller's
    // object below still holds 2.
    EXPECT_EQ(read.Evaluate(0.0), 9.0);
    EXPECT_EQ(thenFunction.GetValue(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Stores, ConditionalReading, testing::Values(EStoreKind::Xml, EStoreKind::Memory),
                         OrvexTests::StoreKindName);

// ---- Parametrized functions ----

std::set<std::string> Names(Orvex::Containers::IConstValueIterator<const char*>* iterator)
{
    // Takes over the iterator and deletes it, so callers pass the result of a getter straight in.
    // A set hides repeats, hence the multiset beside it: "a" listed twice would give sizes 1 and
    // 2.
    std::set<std::string> names;
    std::multiset<std::string> all;
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
    {
        names.insert(iterator->GetValue());
        all.insert(iterator->GetValue());
    }
    EXPECT_EQ(names.size(), all.size()) << "a name was listed twice";
    delete iterator;
    return names;
}

TEST(ParametrizedFunction, SetParameterSetsEveryLeafOfTheName)
{
    // a * x + a, with b unused.
    CConstantFunction b;
    // Declared after b, so it is destroyed first and never outlives a leaf it has registered. b
    // belongs to the test, not to the tree.
    TParametrizedFunction<IFunction> parametrized;
    auto* a1 = new CConstantFunction();
    auto* a2 = new CConstantFunction();
    auto* product =
        new CFunctionsCombination(a1, new TFunction<&FL::Identity>(), new TBinaryFunction<&FL::Product>(), 1);
    // Two leaves share one name. Registering does not transfer ownership: a1 and a2 are deleted by
    // the combinations built with flag 1, and those by the parametrized function.
    parametrized.AddParameter("a", a1);
    parametrized.AddParameter("a", a2);
    parametrized.AddParameter("b", &b);
    parametrized.SetFunction(new CFunctionsCombination(product, a2, new TBinaryFunction<&FL::Sum>(), 1));
    // New leaves hold 0, so the result is 0 * 5 + 0.
    EXPECT_EQ(parametrized.GetFunction()->Evaluate(5.0), 0.0);

    EXPECT_TRUE(parametrized.SetParameter("a", 2.0));
    // Both leaves were set: 2 * 5 + 2 = 12. Had only the first changed, the result would be 10.
    EXPECT_EQ(parametrized.GetFunction()->Evaluate(5.0), 12.0);
    // The return value tells whether the name is known, not whether the value changed.
    EXPECT_TRUE(parametrized.SetParameter("a", 2.0));
    // Names are case sensitive. Unknown, empty and null names are refused, and the tree keeps its
    // values.
    EXPECT_FALSE(parametrized.SetParameter("A", 3.0));
    EXPECT_FALSE(parametrized.SetParameter("", 3.0));
    EXPECT_FALSE(parametrized.SetParameter(nullptr, 3.0));
    EXPECT_EQ(parametrized.GetFunction()->Evaluate(5.0), 12.0);

    EXPECT_EQ(Names(parametrized.GetParameterNames()), (std::set<std::string>{"a", "b"}));
    // Constant parameters and function parameters are listed apart.
    EXPECT_TRUE(Names(parametrized.GetFunctionParameterNames()).empty());
    EXPECT_TRUE(parametrized.SetParameter("b", -1.0));
    EXPECT_EQ(b.GetValue(), -1.0);
}

// One copy of the given function serves all proxies of a name: the first registered proxy owns it
// and the others borrow it.
TEST(ParametrizedFunction, FunctionParameterGivesAllProxiesOneCopy)
{
    CCountingScope scope;
    {
        TParametrizedFunction<IFunction> parametrized;
        auto* p1 = new CFunctionProxy();
        auto* p2 = new CFunctionProxy();
        auto* p3 = new CFunctionProxy();
        parametrized.AddFunctionParameter("f", p1);
        parametrized.AddFunctionParameter("f", p2);
        parametrized.AddFunctionParameter("f", p3);
        auto* inner = new CFunctionsCombination(p1, p2, new TBinaryFunction<&FL::Sum>(), 1);
        parametrized.SetFunction(new CFunctionsCombination(inner, p3, new TBinaryFunction<&FL::Sum>(), 1));
        // Without a target each proxy is an identity: 2 + 2 + 2 = 6.
        EXPECT_EQ(parametrized.GetFunction()->Evaluate(2.0), 6.0);

        {
            const CCountingFunction given(3.0);
            EXPECT_TRUE(parametrized.SetFunctionParameter("f", given));
            // The given function and a single copy, not three.
            EXPECT_EQ(CCountingFunction::Live(), 2);
        }
        // The argument is gone and the tree still works, because it never kept a pointer to it.
        EXPECT_EQ(CCountingFunction::Live(), 1);
        EXPECT_EQ(p1->GetTargetOwned(), 1);
        EXPECT_EQ(p2->GetTargetOwned(), 0);
        EXPECT_EQ(p2->GetTarget(), p1->GetTarget());
        EXPECT_EQ(p3->GetTarget(), p1->GetTarget());
        // Each of the three proxies gives 3 * 2 = 6, together 18.
        EXPECT_EQ(parametrized.GetFunction()->Evaluate(2.0), 18.0);

        // Setting again replaces the copy: the old one is deleted once.
        EXPECT_TRUE(parametrized.SetFunctionParameter("f", CCountingFunction(1.0, 1.0)));
        // The temporary argument has died with its statement and the former copy was deleted, so
        // just the new copy is left.
        EXPECT_EQ(CCountingFunction::Live(), 1);
        // Each proxy now gives 1 * 2 + 1 = 3, together 9.
        EXPECT_EQ(parametrized.GetFunction()->Evaluate(2.0), 9.0);

        EXPECT_FALSE(parametrized.SetFunctionParameter("g", CCountingFunction()));
        EXPECT_FALSE(parametrized.SetFunctionParameter(nullptr, CCountingFunction()));
        EXPECT_EQ(Names(parametrized.GetFunctionParameterNames()), (std::set<std::string>{"f"}));
    }
    EXPECT_EQ(CCountingFunction::Live(), 0);
}

TEST(ParametrizedFunction, BinaryFunctionParameterAndConstantKinds)
{
    TParametrizedFunction<IBinaryFunction> surface;
    auto* proxy = new CBinaryFunctionProxy();
    surface.AddBinaryFunctionParameter("g", proxy);
    // The proxy is the whole function here, not a leaf inside a combination, and is owned from
    // this call on.
    surface.SetFunction(proxy);
    EXPECT_EQ(surface.GetFunction()->Evaluate(1.0, 3.0), 2.0);
    EXPECT_TRUE(surface.SetBinaryFunctionParameter("g", TBinaryFunction<&FL::Product>()));
    EXPECT_EQ(surface.GetFunction()->Evaluate(2.0, 3.0), 6.0);
    EXPECT_EQ(Names(surface.GetBinaryFunctionParameterNames()), (std::set<std::string>{"g"}));

    TParametrizedFunction<IConstant> constant;
    auto* k = new CConstant();
    constant.AddParameter("k", k);
    constant.SetFunction(new CConstantsCombination(k, new CConstant(1.0), new TBinaryFunction<&FL::Sum>(), 1));
    // The new constant k holds 0, so 0 + 1 = 1; setting it to 4 gives 5.
    EXPECT_EQ(constant.GetFunction()->GetValue(), 1.0);
    EXPECT_TRUE(constant.SetParameter("k", 4.0));
    EXPECT_EQ(constant.GetFunction()->GetValue(), 5.0);

    // Replacing the function deletes the previous one; setting the same keeps it.
    constant.SetFunction(const_cast<IConstant*>(constant.GetFunction()));
    // Still 4 + 1: passing in the function already held must not delete it first.
    EXPECT_EQ(constant.GetFunction()->GetValue(), 5.0);
}

} // namespace
