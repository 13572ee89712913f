/*
 * Checks an attribute table that is filled with UTF-16 names and values and read back as UTF-8,
 * including repeated, case-variant, empty and null texts.
 */
#include "Orvex/Math/CXMLNamedAttributes.h"

#include "Orvex/Containers/IConstNamedAttributes.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::AppEngine::CXMLNamedAttributes;

TEST(XMLNamedAttributes, StoresUTF16AttributesAsUTF8)
{
    CXMLNamedAttributes table;
    table.SetXMLAttribute(u"id", u"knob");
    table.SetXMLAttribute(u"caf\u00e9", u"cr\u00e8me \u20ac");
    const Orvex::Containers::IConstNamedAttributes& attributes = table;
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(attributes.GetAttribute("id"), "knob");
    // U+00E9 takes two bytes in UTF-8 (C3 A9) and U+20AC takes three (E2 82 AC); the name is
    // converted as well as the value.
    EXPECT_STREQ(attributes.GetAttribute("caf\xC3\xA9"), "cr\xC3\xA8me \xE2\x82\xAC");
}

TEST(XMLNamedAttributes, LastValueWinsAndNamesAreCaseSensitive)
{
    CXMLNamedAttributes table;
    table.SetXMLAttribute(u"value", u"1");
    table.SetXMLAttribute(u"value", u"2");
    table.SetXMLAttribute(u"Value", u"3");
    // Three calls leave two entries: the second "value" overwrites the first, while "Value" is a
    // name of its own.
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_STREQ(table.GetAttribute("value"), "2");
    EXPECT_STREQ(table.GetAttribute("Value"), "3");
}

TEST(XMLNamedAttributes, EmptyAndMissingTexts)
{
    CXMLNamedAttributes table;
    table.SetXMLAttribute(u"", u"ignored");
    table.SetXMLAttribute(nullptr, u"ignored");
    EXPECT_EQ(table.GetCount(), 0);
    table.SetXMLAttribute(u"empty", u"");
    table.SetXMLAttribute(u"missing", nullptr);
    EXPECT_EQ(table.GetCount(), 2);
    ASSERT_NE(table.GetAttribute("empty"), nullptr);
    EXPECT_STREQ(table.GetAttribute("empty"), "");
    // The null value was counted as an entry above, yet it reads back just like a name that was
    // never set.
    EXPECT_EQ(table.GetAttribute("missing"), nullptr);
}

} // namespace
