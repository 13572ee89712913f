/*
 * Tests the objects a VST 3 host hands to plug-ins: the reference-counted base, the host
 * application and the messages and attribute lists it creates. Two small classes derived from
 * FObject make deletion and the choice of interface visible from outside. Objects start with one
 * reference, a successful queryInterface adds another, and the last release deletes, so the tests
 * follow the count closely. Messages and lists are made through createInstance, as a plug-in would
 * do it, and released by the test.
 */
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3HostApplication.h"
#include "Platform/PluginFormats/Vst3HostAttributeList.h"
#include "Platform/PluginFormats/Vst3HostMessage.h"
#include "Platform/PluginFormats/Vst3Processing.h"
#include "Platform/PluginFormats/Vst3Controller.h"
#include "Platform/PluginFormats/Vst3View.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace Steinberg;
using namespace Steinberg::Vst;

// Tells the test when it is deleted.
class CountedObject : public FObject
{
public:
    // Holds a reference to the caller's flag, which must therefore outlive the object.
    explicit CountedObject(bool& deleted) : m_deleted(deleted) {}
    ~CountedObject() override { m_deleted = true; }
    FIDString isA() const override { return "CountedObject"; }
    // Matches its own name first and passes on to the base class only when askBaseClass is true.
    bool isTypeOf(FIDString name, bool askBaseClass = true) const override
    {
        return IsTypeOfClass(name, "CountedObject", askBaseClass);
    }

private:
    bool& m_deleted;
};

TEST(Vst3FObjectTests, StartsWithOneReferenceAndGoesWithTheLast)
{
    bool deleted = false;
    auto* object = new CountedObject(deleted);
    EXPECT_EQ(1u, object->getRefCount());
    EXPECT_EQ(2u, object->addRef());
    void* unknown = nullptr;
    ASSERT_EQ(kResultOk, object->queryInterface(FUnknown::iid.toTUID(), &unknown));
    // One reference from construction, one from addRef and one from the successful query make
    // three.
    EXPECT_EQ(3u, object->getRefCount());
    EXPECT_EQ(kNoInterface, object->queryInterface(IMessage::iid.toTUID(), &unknown));
    // A refused query clears the out pointer, which still held the object from the query before.
    // It adds no reference either, as the releases below show by counting 2, 1, 0.
    EXPECT_EQ(nullptr, unknown);
    EXPECT_EQ(kInvalidArgument, object->queryInterface(FUnknown::iid.toTUID(), nullptr));
    EXPECT_EQ(2u, object->release());
    EXPECT_EQ(1u, object->release());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(0u, object->release());
    EXPECT_TRUE(deleted);
}

TEST(Vst3FObjectTests, IsTypeOfItsClassAndWhenAskedOfFObject)
{
    bool deleted = false;
    auto* object = new CountedObject(deleted);
    EXPECT_STREQ("CountedObject", object->isA());
    EXPECT_TRUE(object->isTypeOf("CountedObject"));
    EXPECT_TRUE(object->isTypeOf("FObject"));
    EXPECT_TRUE(object->isTypeOf("CountedObject", false));
    EXPECT_FALSE(object->isTypeOf("FObject", false));
    EXPECT_FALSE(object->isTypeOf("HostMessage"));
    EXPECT_FALSE(object->isTypeOf(nullptr));
    // Gives up the reference from construction, which deletes the object.
    object->release();
}

// An object over three interfaces; pluginBaseFirst picks which list its
// queryInterface answers: IPluginBase first, or IMidiMapping first (and no
// IPluginBase).
class ListedInterfacesObject : public FObject,
                               public IPluginBase,
                               public IMidiMapping,
                               public IProcessContextRequirements
{
public:
    explicit ListedInterfacesObject(bool pluginBaseFirst) : m_pluginBaseFirst(pluginBaseFirst) {}

    // Each interface brings its own FUnknown base, so a query for FUnknown has several candidates.
    // The first interface in the list decides which one is returned.
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (m_pluginBaseFirst)
            return QueryListedInterfaces<IPluginBase, IMidiMapping, IProcessContextRequirements>(this, iid, obj);
        return QueryListedInterfaces<IMidiMapping, IProcessContextRequirements>(this, iid, obj);
    }
    // The interfaces each declare addRef and release. These overrides serve them all and lead to
    // the single count in FObject, whichever interface pointer is used.
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    tresult PLUGIN_API initialize(FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }
    tresult PLUGIN_API getMidiControllerAssignment(int32, int16, CtrlNumber, ParamID&) override
    {
        return kResultFalse;
    }
    uint32 PLUGIN_API getProcessContextRequirements() override { return 0; }

private:
    bool m_pluginBaseFirst;
};

TEST(Vst3FObjectTests, ListedInterfacesAnswerAsThemselvesAndFUnknownAsTheFirst)
{
    struct Case
    {
        const char* what;
        bool pluginBaseFirst;
        const FUID* iid;
        const char* answer; // null: kNoInterface
    };
    const Case cases[] = {
        {"FUnknown, IPluginBase first", true, &FUnknown::iid, "base"},
        {"IPluginBase, first", true, &IPluginBase::iid, "base"},
        {"IMidiMapping", true, &IMidiMapping::iid, "mapping"},
        {"IProcessContextRequirements", true, &IProcessContextRequirements::iid, "requirements"},
        {"unlisted", true, &IUnitInfo::iid, nullptr},
        {"FUnknown, IMidiMapping first", false, &FUnknown::iid, "mapping"},
        {"IPluginBase, not listed", false, &IPluginBase::iid, nullptr},
        {"IProcessContextRequirements, second", false, &IProcessContextRequirements::iid, "requirements"},
    };
    for (const Case& c : cases)
    {
        auto* object = new ListedInterfacesObject(c.pluginBaseFirst);
        const std::string expected = c.answer == nullptr ? "" : c.answer;
        // Starts out non-null so that a refused query has to be seen clearing it.
        void* pointer = object;
        const tresult result = object->queryInterface(c.iid->toTUID(), &pointer);
        std::string answered;
        // The bases lie at different addresses within the object, so comparing with each converted
        // pointer tells which interface was returned.
        if (pointer == static_cast<IPluginBase*>(object))
            answered = "base";
        else if (pointer == static_cast<IMidiMapping*>(object))
            answered = "mapping";
        else if (pointer == static_cast<IProcessContextRequirements*>(object))
            answered = "requirements";
        EXPECT_EQ(expected.empty() ? kNoInterface : kResultOk, result) << c.what;
        EXPECT_EQ(expected, answered) << c.what;
        if (expected.empty())
        {
            EXPECT_EQ(nullptr, pointer) << c.what;
        }
        // A granted query leaves two references, a refused one only the first.
        EXPECT_EQ(expected.empty() ? 1u : 2u, object->getRefCount()) << c.what;
        EXPECT_EQ(kInvalidArgument, object->queryInterface(c.iid->toTUID(), nullptr)) << c.what;
        // Releases until the count is 0, which suits both outcomes: two rounds after a granted
        // query, one after a refused one.
        while (object->release() > 0)
        {
        }
    }
}

TEST(Vst3HostApplicationTests, CreatesMessagesAndAttributeListsOnly)
{
    HostApplication host;
    String128 name = {};
    ASSERT_EQ(kResultOk, host.getName(name));
    EXPECT_EQ(u"VST3 Host", std::u16string(name));

    // createInstance takes its identifiers as writable arrays, so they are copied out of the
    // constant iid first.
    TUID messageID;
    IMessage::iid.toTUID(messageID);
    TUID listID;
    IAttributeList::iid.toTUID(listID);
    void* created = nullptr;
    ASSERT_EQ(kResultOk, host.createInstance(messageID, messageID, &created));
    auto* message = static_cast<IMessage*>(created);
    message->setMessageID("parameters");
    EXPECT_STREQ("parameters", message->getMessageID());
    IAttributeList* attributes = message->getAttributes();
    ASSERT_NE(nullptr, attributes);
    // Repeated calls must return the same list; a new one each time would lose the values set
    // before. The test does not release it, as it belongs to the message.
    EXPECT_EQ(attributes, message->getAttributes());
    EXPECT_EQ(kResultOk, attributes->setInt("count", 15));
    // The result 0 shows that createInstance handed over the only reference, and the message goes
    // with it.
    EXPECT_EQ(0u, message->release());

    ASSERT_EQ(kResultOk, host.createInstance(listID, listID, &created));
    static_cast<IAttributeList*>(created)->release();

    // Any non-null value will do here; it shows that the failed call below resets the pointer.
    created = &host;
    // The class asked for is a message but the interface is that of an attribute list, and the
    // host makes only matching pairs.
    EXPECT_EQ(kResultFalse, host.createInstance(messageID, listID, &created));
    EXPECT_EQ(nullptr, created);
    EXPECT_EQ(kInvalidArgument, host.createInstance(messageID, messageID, nullptr));
}

TEST(Vst3HostApplicationTests, AnswersItsInterfacesAndTheSupportedPlugInterfaces)
{
    HostApplication host;
    void* found = nullptr;
    ASSERT_EQ(kResultOk, host.queryInterface(IPlugInterfaceSupport::iid.toTUID(), &found));
    // This cast from void* is right only because queryInterface returns the address of the very
    // interface asked for.
    auto* support = static_cast<IPlugInterfaceSupport*>(found);
    EXPECT_EQ(kResultOk, support->isPlugInterfaceSupported(IComponent::iid.toTUID()));
    EXPECT_EQ(kResultOk, support->isPlugInterfaceSupported(IEditController2::iid.toTUID()));
    // IPlugFrame is implemented by hosts, not by plug-ins, so it is not among the supported
    // plug-in interfaces.
    EXPECT_EQ(kResultFalse, support->isPlugInterfaceSupported(IPlugFrame::iid.toTUID()));
    ASSERT_EQ(kResultOk, host.queryInterface(IHostApplication::iid.toTUID(), &found));
    // The host has more than one interface base, so the address must be that of its
    // IHostApplication part.
    EXPECT_EQ(static_cast<IHostApplication*>(&host), found);
    EXPECT_EQ(kNoInterface, host.queryInterface(IMessage::iid.toTUID(), &found));
}

TEST(Vst3HostAttributeListTests, ValuesKeepTheirKindAndTextsEndWithANul)
{
    void* created = nullptr;
    HostApplication host;
    TUID listID;
    IAttributeList::iid.toTUID(listID);
    ASSERT_EQ(kResultOk, host.createInstance(listID, listID, &created));
    auto* list = static_cast<IAttributeList*>(created);

    EXPECT_EQ(kResultOk, list->setFloat("gain", 0.5));
    double real = 0.0;
    EXPECT_EQ(kResultOk, list->getFloat("gain", real));
    EXPECT_EQ(0.5, real);
    int64 integer = 0;
    // A value stored as a float is not converted: reading it as an integer fails with the same
    // result as a missing name.
    EXPECT_EQ(kResultFalse, list->getInt("gain", integer));
    EXPECT_EQ(kResultFalse, list->getInt("missing", integer));
    EXPECT_EQ(kInvalidArgument, list->setInt(nullptr, 1));

    EXPECT_EQ(kResultOk, list->setString("name", u"Halvane"));
    TChar small[5];
    // The size is given in bytes. Five characters of two bytes make 10, which leaves room for four
    // letters and the closing NUL.
    EXPECT_EQ(kResultOk, list->getString("name", small, sizeof(small)));
    EXPECT_EQ(u"Halv", std::u16string(small));
    // One byte cannot hold even the closing NUL, which takes two.
    EXPECT_EQ(kInvalidArgument, list->getString("name", small, 1));

    // The zero in the middle shows that the stored size, not a terminator, sets the length of
    // binary data.
    const char bytes[3] = {1, 0, 2};
    EXPECT_EQ(kResultOk, list->setBinary("chunk", bytes, sizeof(bytes)));
    const void* data = nullptr;
    uint32 size = 0;
    ASSERT_EQ(kResultOk, list->getBinary("chunk", data, size));
    EXPECT_EQ(std::string(bytes, 3), std::string(static_cast<const char*>(data), size));
    // Null data together with a size other than 0 is refused.
    EXPECT_EQ(kInvalidArgument, list->setBinary("chunk", nullptr, 4));

    // Setting a name again replaces value and kind.
    EXPECT_EQ(kResultOk, list->setInt("chunk", 7));
    // The name now holds an integer, so the earlier bytes can no longer be read under it.
    EXPECT_EQ(kResultFalse, list->getBinary("chunk", data, size));
    EXPECT_EQ(kResultOk, list->getInt("chunk", integer));
    EXPECT_EQ(7, integer);
    list->release();
}

} // namespace
