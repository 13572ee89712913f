#pragma once

#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/CaptureTestHelpers.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Support/CQueueInvoker.h"

#include <gtest/gtest.h>

namespace OrvexTest
{

// The proxy of source on the consumer's queue: a write through the proxy
// reaches the source at once, and a change made on the source's thread
// reaches the proxy, with one change event, at the consumer's next update.
// The source's range must hold 6.
inline void CheckProxyFollowsSourceThread(Orvex::DataModel::ICaptureParam& proxy,
                                          Orvex::DataModel::ICaptureParam& source,
                                          Orvex::System::IThreadInvoker& sourceThread, CQueueInvoker& consumer)
{
    CaptureTest::CCountingCommand changed;
    proxy.GetValueChangedEvent().Connect(changed);
    proxy.SetValue(4.0);
    EXPECT_EQ(source.GetValue(), 4.0);
    EXPECT_EQ(proxy.GetValue(), 4.0);

    CaptureTest::CCountingCommand write;
    write.action = [&] { source.SetValue(6.0); };
    sourceThread.Invoke(&write, false);
    const int before = changed.count;
    consumer.RunAll();
    EXPECT_EQ(changed.count, before + 1);
    EXPECT_EQ(proxy.GetValue(), 6.0);
    proxy.GetValueChangedEvent().DisconnectAll(&changed);
}

// The entry a cross-thread exposure adds for its source: the source model
// itself and a factory of proxies of its objects.
inline void CheckSourceEntry(Orvex::Runtime::IDynamicObject* entry, Orvex::AppEngine::ISkinModel& source)
{
    namespace GUIDs = Orvex::Runtime::GUIDs;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetObject(GUIDs::TypeGUID::ISkinModel), &source);
    auto* factory =
        static_cast<Orvex::Runtime::INamedObjectsFactory*>(entry->GetObject(GUIDs::Interface::INamedObjectsFactory));
    ASSERT_NE(factory, nullptr);
    void* proxy = factory->CreateObject("gain", GUIDs::ProxyInterface::IConstCaptureParamProxy, nullptr);
    EXPECT_NE(proxy, nullptr);
    EXPECT_TRUE(factory->DestroyObject(proxy, GUIDs::ProxyInterface::IConstCaptureParamProxy));
}

} // namespace OrvexTest
