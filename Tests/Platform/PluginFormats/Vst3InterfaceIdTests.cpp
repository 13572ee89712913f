/*
 * Pins down the 16-byte interface identifiers, their text form, and the bounded text copy into
 * fixed-size fields. Bytes and Text turn an FUID into plain values, so the layout test compares
 * against literals instead of relying on FUID's own comparison. Three tests cover layout,
 * uniqueness and parsing, and the last one drives CopyToField with narrow and UTF-16 text. They
 * share no state and can run in any order.
 */
#include "Platform/PluginFormats/Vst3.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Steinberg;

std::vector<int> Bytes(const FUID& id)
{
    std::vector<int> bytes;
    // Goes through unsigned char because plain char may be signed: 0xE8 would otherwise arrive as
    // -24 and never match the 0xE8 in a table of ints.
    for (char byte : id.data)
        bytes.push_back(static_cast<unsigned char>(byte));
    return bytes;
}

std::string Text(const FUID& id)
{
    // Two hex digits for each of the 16 bytes, plus the NUL that the conversion to std::string
    // needs to find the end.
    char text[33];
    id.toString(text);
    return text;
}

// A host and a module built separately recognise an interface only if all 16 bytes agree, so the
// order in memory matters and not just the value. IComponent's first word 0xE831FF31 must be
// stored as E8 31 FF 31, whatever the byte order of the machine.
TEST(Vst3InterfaceIdTests, IdentifiersAreTheirWordsMostSignificantByteFirst)
{
    struct Case
    {
        const char* name;
        FUID id;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"FUnknown", FUnknown::iid, {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46}},
        {"IComponent",
         Vst::IComponent::iid,
         {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01, 0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02}},
        {"IRunLoop",
         Linux::IRunLoop::iid,
         {0x18, 0xC3, 0x53, 0x66, 0x97, 0x76, 0x4F, 0x1A, 0x9C, 0x5B, 0x83, 0x85, 0x7A, 0x87, 0x13, 0x89}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.bytes, Bytes(c.id));
    }
    EXPECT_EQ("0000000000000000C000000000000046", Text(FUnknown::iid));
    EXPECT_EQ("E831FF31F2D54301928EBBEE25697802", Text(Vst::IComponent::iid));
    EXPECT_EQ("18C3536697764F1A9C5B83857A871389", Text(Linux::IRunLoop::iid));
    // The words must come back from the bytes in the same order: the last four, 25 69 78 02, give
    // 0x25697802.
    EXPECT_EQ(0xE831FF31u, Vst::IComponent::iid.getLong1());
    EXPECT_EQ(0x25697802u, Vst::IComponent::iid.getLong4());
}

TEST(Vst3InterfaceIdTests, EveryInterfaceHasItsOwnIdentifier)
{
    const FUID ids[] = {FUnknown::iid, IBStream::iid, ISizeableStream::iid, IPluginBase::iid, IPluginFactory::iid,
                        IPluginFactory2::iid, IPluginFactory3::iid, Vst::IComponent::iid, Vst::IAudioProcessor::iid,
                        Vst::IProcessContextRequirements::iid, Vst::IEventList::iid, Vst::IParamValueQueue::iid,
                        Vst::IParameterChanges::iid, Vst::IEditController::iid, Vst::IEditController2::iid,
                        Vst::IComponentHandler::iid, Vst::IComponentHandler2::iid, Vst::IUnitHandler::iid,
                        Vst::IUnitInfo::iid, Vst::IMidiMapping::iid, Vst::IAttributeList::iid, Vst::IMessage::iid,
                        Vst::IConnectionPoint::iid, Vst::IHostApplication::iid, Vst::IPlugInterfaceSupport::iid,
                        IPlugView::iid, IPlugFrame::iid, Linux::IEventHandler::iid, Linux::ITimerHandler::iid,
                        Linux::IRunLoop::iid};
    // Starting j at i + 1 compares each pair once and never an identifier with itself: 30
    // identifiers make 435 pairs. A new interface is covered only once it is added to the array by
    // hand.
    for (std::size_t i = 0; i < std::size(ids); ++i)
        for (std::size_t j = i + 1; j < std::size(ids); ++j)
            EXPECT_NE(ids[i], ids[j]) << i << " " << j;
}

TEST(Vst3InterfaceIdTests, TextRoundTripsAndMalformedTextGivesNoId)
{
    FUID id;
    // Lowercase digits are accepted but written back in uppercase, hence the two spellings.
    ASSERT_TRUE(id.fromString("00112233445566778899aabbccddeeff"));
    EXPECT_EQ("00112233445566778899AABBCCDDEEFF", Text(id));
    EXPECT_EQ(FUID(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF), id);
    FUID back;
    ASSERT_TRUE(back.fromString(Text(Vst::IAudioProcessor::iid).c_str()));
    EXPECT_EQ(Vst::IAudioProcessor::iid, back);

    // The last-digit and separator cases are 32 characters long, so a length check alone does not
    // refuse them.
    const char* malformed[] = {
        "0011223344556677889AABBCCDDEEFF",   // 31 characters
        "00112233445566778899AABBCCDDEEFF0", // 33 characters
        "00112233445566778899AABBCCDDEEFG",  // a non-hex digit
        "0011223344556677-8899AABBCCDDEEF",  // a separator
        "",
        nullptr,
    };
    for (const char* text : malformed)
    {
        SCOPED_TRACE(text != nullptr ? text : "null");
        // A recognisable starting value shows that a failed parse writes nothing, even when only
        // the 32nd character is bad.
        FUID unchanged(1, 2, 3, 4);
        EXPECT_FALSE(unchanged.fromString(text));
        EXPECT_EQ(FUID(1, 2, 3, 4), unchanged);
    }
    // A default-constructed FUID counts as invalid, and a single bit in the last word is enough to
    // make one valid.
    EXPECT_FALSE(FUID().isValid());
    EXPECT_TRUE(FUID(0, 0, 0, 1).isValid());
    EXPECT_FALSE(FUID::fromTUID(nullptr).isValid());
    EXPECT_TRUE(Vst::IComponent::iid.equals(Vst::IComponent::iid.toTUID()));
    EXPECT_FALSE(Vst::IComponent::iid.equals(nullptr));
}

TEST(Vst3InterfaceIdTests, FixedFieldsAlwaysEndWithANul)
{
    struct Case
    {
        const char* text;
        std::size_t count;
        std::u16string expected;
    };
    const Case cases[] = {
        {"Gain", 8, u"Gain"},
        {"Exactly8", 8, u"Exactly"},      // fills the field: cut to make room for the NUL
        {"", 4, u""},
        {nullptr, 4, u""},
        {"caf\xC3\xA9", 8, u"caf\u00E9"}, // UTF-8 widened
        {"a\xF0\x9F\x8E\xB5", 3, u"a"},   // a pair that does not fit is left out whole
        {"a\xF0\x9F\x8E\xB5", 4, u"a\U0001F3B5"},
        {"\xFF" "b", 4, u"\uFFFDb"},      // malformed UTF-8
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text != nullptr ? c.text : "null");
        char16 field[8];
        // Filling with a visible character keeps leftover zeros from standing in for a NUL that
        // CopyToField failed to write.
        std::fill(std::begin(field), std::end(field), u'#');
        // The count includes the NUL. With 3, two units are free: the letter takes one and the
        // surrogate pair needs two, so it is dropped. With 4, both fit exactly.
        CopyToField(field, c.count, c.text);
        EXPECT_EQ(c.expected, std::u16string(field));
    }
    char narrow[5];
    CopyToField(narrow, sizeof(narrow), "Halvane");
    EXPECT_STREQ("Halv", narrow);
    char16 wide[5];
    // The count is in elements, not bytes; sizeof(wide) would say 10 for a field of 5.
    CopyToField(wide, 5, u"Halvane");
    EXPECT_EQ(u"Halv", std::u16string(wide));
}

} // namespace
