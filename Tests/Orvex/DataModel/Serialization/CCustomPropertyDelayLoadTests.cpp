/*
 * Checks how a value that arrives late reaches a custom property, first through the delay-load
 * handler alone and then through the stream reader that contains one. Watch connects the handler
 * to a value that is still loading, and Execute hands in the finished value. That value is applied
 * at once, or posted to the invoker and applied when the queue runs. CDelayedHub is state shared
 * by the tests: it holds the connected handler and the connection counts, so the fixture resets it
 * before and after each test. Handlers and readers are declared after the property and invoker
 * they point to, and so are destroyed first.
 */
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Serialization/CCustomPropertyDeSerializer.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CReadDataStreamAttribute.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/CWriteDataStreamAttribute.h"
#include "Orvex/System/CSingleThreadInvoker.h"

#include "../InfoTestHelpers.h"
#include "SerializersTestSupport.h"
#include "Support/CQueueInvoker.h"

#include <gtest/gtest.h>

#include <thread>

namespace CCustomPropertyDelayLoadTests
{

using Orvex::DataModel::ICaptureCustomProperty;
using Orvex::DataModel::Objects::CCaptureCustomProperty;
using Orvex::DataModel::Objects::CCustomPropertyDelayLoadHandler;
using Orvex::DataModel::Objects::IConstCustomPropertyInfo;
using Orvex::DataModel::Objects::ICustomPropertyInit;
using Orvex::DataModel::Objects::IDynamicPropertyValue;
using Orvex::Serialization::CCustomPropertyDeSerializer;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CReadDataStreamAttribute;
using Orvex::Serialization::CTypeSerializer;
using OrvexTest::InfoTest::CEventWatcher;
using namespace OrvexTest::Serializers;
using OrvexTest::CQueueInvoker;

using Handler = CCustomPropertyDelayLoadHandler<ICaptureCustomProperty>;

// Asks for the delayed type first and the plain number type second, so one helper reads the
// property before and after a load finishes. The result -1.0 means neither type was found, so test
// values must differ from it.
double NumberOf(const CCaptureCustomProperty& property)
{
    const auto* number =
        static_cast<const CDelayedValue*>(property.GetValue().GetObject(CDelayedValue::GetStaticTypeGUID()));
    if (number != nullptr)
        return number->number;
    const auto* plain =
        static_cast<const CNumberValue*>(property.GetValue().GetObject(CNumberValue::GetStaticTypeGUID()));
    return plain != nullptr ? plain->number : -1.0;
}

class DelayLoad : public ::testing::Test
{
protected:
    void SetUp() override { CDelayedHub::Get().Reset(); }
    void TearDown() override { CDelayedHub::Get().Reset(); }
};

TEST_F(DelayLoad, ValueFromAnotherThreadIsAppliedOnlyOnTheModelThread)
{
    CCaptureCustomProperty property;
    CQueueInvoker invoker(false);
    Handler handler(&property, &invoker);
    CEventWatcher applied(handler.GetEventProvider());

    // Watching connects to the loading value but does not store it: its 1.0 never shows up in the
    // property, which still reads as -1.0 after the post.
    CDelayedValue loading(1.0);
    handler.Watch(&loading);
    ASSERT_TRUE(handler.IsConnected());
    ASSERT_NE(CDelayedHub::Get().handler, nullptr);

    // Plays the part of the loader by calling the handler that the hub recorded. The invoker does
    // not report its own thread here, so the new value waits as one queued command.
    CDelayedHub::Get().handler->Execute(new CNumberValue(42.0));
    EXPECT_EQ(applied.Count(), 0);
    EXPECT_EQ(invoker.GetQueued(), 1u);
    EXPECT_DOUBLE_EQ(NumberOf(property), -1.0) << "still the empty value";

    invoker.RunAll();
    EXPECT_DOUBLE_EQ(NumberOf(property), 42.0);
    EXPECT_EQ(applied.Count(), 1);
    // Applying also ends the watch, which is why the hub counts one disconnection without another
    // call to Watch.
    EXPECT_TRUE(handler.IsApplied());
    EXPECT_FALSE(handler.IsConnected());
    EXPECT_EQ(CDelayedHub::Get().disconnections, 1);
}

TEST_F(DelayLoad, OnTheModelThreadOrWithoutInvokerTheValueIsAppliedAtOnce)
{
    CCaptureCustomProperty property;
    CQueueInvoker invoker(false);
    // Makes the invoker claim that the caller is already on its thread. Execute then applies
    // directly, and the queue stays at zero.
    invoker.onInvokerThread = true;
    Handler onThread(&property, &invoker);
    onThread.Execute(new CNumberValue(3.0));
    EXPECT_DOUBLE_EQ(NumberOf(property), 3.0);
    EXPECT_EQ(invoker.GetQueued(), 0u);

    Handler withoutInvoker(&property, nullptr);
    CEventWatcher applied(withoutInvoker.GetEventProvider());
    // A null value leaves the property at the 3.0 set by the first handler and does not count as
    // applied, yet listeners are told. Code waiting for the event must therefore check IsApplied.
    withoutInvoker.Execute(nullptr);
    EXPECT_FALSE(withoutInvoker.IsApplied());
    EXPECT_EQ(applied.Count(), 1) << "an apply without value still notifies";
    EXPECT_DOUBLE_EQ(NumberOf(property), 3.0);
}

TEST_F(DelayLoad, WatchingAnotherValueDropsTheConnection)
{
    CCaptureCustomProperty property;
    Handler handler(&property, nullptr);
    CDelayedValue loading;
    handler.Watch(&loading);
    EXPECT_EQ(CDelayedHub::Get().connections, 1);

    // A value that is already complete offers nothing to wait for, so the old connection is
    // dropped and no new one is made.
    CNumberValue ready(2.0);
    handler.Watch(&ready);
    EXPECT_FALSE(handler.IsConnected());
    EXPECT_EQ(CDelayedHub::Get().disconnections, 1);

    // Reconnects first, so that the null call has a connection to drop. The count then goes from 1
    // to 2.
    handler.Watch(&loading);
    handler.Watch(nullptr);
    EXPECT_EQ(CDelayedHub::Get().disconnections, 2);
}

TEST_F(DelayLoad, HandlerDestroyedBeforeThePostedApplyLeavesItHarmless)
{
    CCaptureCustomProperty property;
    property.SetValue(CNumberValue(5.0));
    // Declared outside the inner block so that the queued command outlives the handler that posted
    // it.
    CQueueInvoker invoker(false);
    {
        Handler handler(&property, &invoker);
        handler.Execute(new CNumberValue(9.0)); // owned by the handler, freed with it
        ASSERT_EQ(invoker.GetQueued(), 1u);
    }
    // The command still runs but finds its handler gone, so 9.0 is never applied and the earlier
    // 5.0 stays.
    invoker.RunAll();
    EXPECT_DOUBLE_EQ(NumberOf(property), 5.0);
}

TEST_F(DelayLoad, ASecondValueBeforeTheApplyReplacesTheFirst)
{
    CCaptureCustomProperty property;
    CQueueInvoker invoker(false);
    Handler handler(&property, &invoker);
    // Both calls come before the queue runs. Only the final 2.0 is checked, so the test does not
    // fix whether one or two commands were posted.
    handler.Execute(new CNumberValue(1.0));
    handler.Execute(new CNumberValue(2.0));
    invoker.RunAll();
    EXPECT_DOUBLE_EQ(NumberOf(property), 2.0);
}

TEST_F(DelayLoad, RealModelThreadReceivesTheValue)
{
    CCaptureCustomProperty property;
    Orvex::System::CSingleThreadInvoker modelThread(0.5f);
    Handler handler(&property, &modelThread);
    CEventWatcher applied(handler.GetEventProvider());

    // Joining the loader guarantees that its command is posted before the main thread posts the
    // no-op below.
    std::thread loader([&handler]() { handler.Execute(new CNumberValue(17.0)); });
    loader.join();
    // A synchronous no-op runs after the posted apply.
    struct CNothing : public Orvex::Core::ICommand
    {
        void Execute() override {}
    } nothing;
    // The command lives on this stack, so the call has to wait for it to finish. Once it returns,
    // the earlier apply has run too and the property can be read without a race.
    ASSERT_TRUE(modelThread.Invoke(&nothing, false));
    EXPECT_DOUBLE_EQ(NumberOf(property), 17.0);
    EXPECT_EQ(applied.Count(), 1);
}

// Counts into variables of the test because the reader deletes this object, and the deletion must
// still be visible afterwards. Execute leaves the value alone, so the numbers checked come from
// the stream or the late load.
class CCountingInit : public ICustomPropertyInit
{
public:
    CCountingInit(int& connected, int& executed, int& deleted)
        : m_connected(connected), m_executed(executed), m_deleted(deleted)
    {
    }
    ~CCountingInit() override { ++m_deleted; }
    void Connect(const IConstCustomPropertyInfo&) override { ++m_connected; }
    void Execute(IDynamicPropertyValue*) override { ++m_executed; }

private:
    int& m_connected;
    int& m_executed;
    int& m_deleted;
};

TEST_F(DelayLoad, CustomPropertyReaderWatchesTheValueItRead)
{
    CMemDataObject stream;
    {
        const CDelayedValue stored(4.0);
        stream.WriteObject("value", CTypeSerializer(&stored));
    }

    int connected = 0, executed = 0, deleted = 0;
    CCaptureCustomProperty property;
    CQueueInvoker invoker(false);
    {
        CCustomPropertyDeSerializer reader(&property, new CCountingInit(connected, executed, deleted), &invoker);
        EXPECT_TRUE(reader.DeSerialize(CReadDataStreamAttribute(stream, "value")));
        EXPECT_DOUBLE_EQ(NumberOf(property), 4.0);
        EXPECT_EQ(connected, 1);
        EXPECT_EQ(executed, 1);
        // Reading 4.0 already stored a usable value, but its type is a delayed one, so the reader
        // keeps watching for the final value.
        ASSERT_TRUE(reader.GetDelayLoadHandler().IsConnected());

        // The background load finishes after the read object was deleted.
        CDelayedHub::Get().handler->Execute(new CNumberValue(30.0));
        invoker.RunAll();
        EXPECT_DOUBLE_EQ(NumberOf(property), 30.0);
        EXPECT_FALSE(reader.GetDelayLoadHandler().IsConnected());
    }
    // Checked after the block because the reader owns the init object and frees it in its
    // destructor.
    EXPECT_EQ(deleted, 1);
}

TEST_F(DelayLoad, CustomPropertyReaderWithoutInitStillReads)
{
    CMemDataObject stream;
    const CNumberValue stored(6.0);
    stream.WriteObject("value", CTypeSerializer(&stored));
    CCaptureCustomProperty property;
    // Both the init object and the invoker are optional. The plain number read here is complete,
    // so the handler ends up unconnected.
    CCustomPropertyDeSerializer reader(&property, nullptr, nullptr);
    EXPECT_TRUE(reader.DeSerialize(CReadDataStreamAttribute(stream, "value")));
    EXPECT_DOUBLE_EQ(NumberOf(property), 6.0);
    EXPECT_FALSE(reader.GetDelayLoadHandler().IsConnected());
}

} // namespace CCustomPropertyDelayLoadTests
