/*
 * Checks how proxies that live inside the blocks of one context share its lifetime, and how proxy
 * kinds map to names and sizes. MakeTree builds a context with two recording proxies, which append
 * to the caller's event list when they are detached and destroyed, so the tests read the order of
 * teardown from that list. The list has to outlive the context, because the destructors still
 * write to it.
 */
#include "Orvex/AppEngineAngelScript/ASProxyKinds.h"
#include "Orvex/AppEngineAngelScript/CASProxyBase.h"
#include "Orvex/AppEngineAngelScript/CASProxyContext.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::AppEngineAngelScript::CASProxyBase;
using Orvex::AppEngineAngelScript::CASProxyContext;

// Records detaching and destruction, in order.
class CRecordingProxy : public CASProxyBase
{
public:
    CRecordingProxy(CASProxyContext& context, std::vector<std::string>& events, std::string tag)
        : CASProxyBase(context), m_events(events), m_tag(std::move(tag))
    {
    }
    ~CRecordingProxy() override { m_events.push_back("destroy " + m_tag); }
    void Detach() override { m_events.push_back("detach " + m_tag); }

private:
    std::vector<std::string>& m_events;
    std::string m_tag;
};

CASProxyContext* MakeTree(std::vector<std::string>& events)
{
    CASProxyContext* context = CASProxyContext::Create(2);
    // The block is raw storage, so the proxy is built in place. Nothing here deletes it: the
    // context runs its destructor when the last reference goes.
    new (context->AddBlock(sizeof(CRecordingProxy))) CRecordingProxy(*context, events, "a");
    new (context->AddBlock(sizeof(CRecordingProxy) + 8)) CRecordingProxy(*context, events, "b");
    return context;
}

TEST(CASProxyContext, TheTreeGoesWhenTheCreatorAndEveryHandleAreGone)
{
    std::vector<std::string> events;
    CASProxyContext* context = MakeTree(events);
    context->AddRef(); // a script handle
    context->AddRef(); // an implicit cast made by a script
    context->Release();
    context->Release(); // the last script handle: the creator still holds the tree
    EXPECT_TRUE(events.empty());
    // Two AddRef and two Release calls cancel out, so this Release drops the creator's own
    // reference. Both proxies are detached before the first is destroyed.
    context->Release();
    EXPECT_EQ(events, (std::vector<std::string>{"detach a", "detach b", "destroy a", "destroy b"}));
}

TEST(CASProxyContext, DetachingLeavesTheStorageToTheHandles)
{
    std::vector<std::string> events;
    CASProxyContext* context = MakeTree(events);
    context->DetachAll();
    EXPECT_EQ(events, (std::vector<std::string>{"detach a", "detach b"}));
    context->Release();
    // Two detaches came from DetachAll; the last Release adds two more and two destructions, so
    // Detach must tolerate a second call.
    EXPECT_EQ(events.size(), 6u);
}

TEST(ASProxyKinds, NamesAndSizesOfEveryKind)
{
    using namespace Orvex::AppEngineAngelScript;
    EXPECT_STREQ(GetASProxyKindName(kASParam), "Param");
    EXPECT_STREQ(GetASProxyKindName(kASEvent), "Event");
    // A kind outside the table, on either side, falls back to the plain object's name and size.
    EXPECT_STREQ(GetASProxyKindName(99), "Object");
    EXPECT_STREQ(GetASProxyKindName(-1), "Object");
    EXPECT_EQ(GetASProxySize(99), sizeof(CASProxyBase));
    for (std::int32_t kind = 0; kind <= kASEvent; ++kind)
        EXPECT_GE(GetASProxySize(kind), sizeof(CASProxyBase)) << kind;
    EXPECT_EQ(GetASProxyKind(nullptr), kASObject);
}

} // namespace
} // namespace OrvexTest
