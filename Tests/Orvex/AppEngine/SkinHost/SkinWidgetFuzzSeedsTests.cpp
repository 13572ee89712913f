/*
 * Turns the state a skin widget saves into byte files and checks them against the copies kept in
 * the test data folder. One shown widget with a parameter and a string is serialized once per
 * table row, each time with another selector, and Seed puts that selector in front of the bytes.
 * In a regenerating run the file is written first, so the comparison that follows reads back what
 * was just put on disk.
 */
#include "SkinHostTestSupport.h"

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Support/CapturedPictureFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SkinHostTest
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;

// The skin widget's state ("version" 2, then "state") as seeds of the model
// state fuzzer, whose first byte picks the form and the context. Written
// when fixtures are regenerated; otherwise the files kept must be what the
// widget writes today.
Bytes Seed(std::uint8_t selector, Orvex::AppEngine::CGUISkinWidget& widget)
{
    Bytes seed{selector};
    Orvex::Containers::CNamedAttributes context;
    // The bit of value 8 picks the context, the low two bits the form. The selector 2 | 8 is 10:
    // 10 & 8 is not zero, so the context is Undo, and 10 & 3 is 2, so the document is XML in mode
    // 2.
    context.SetAttribute("ApplicativeContext", (selector & 8) != 0 ? "Undo" : "Preset");
    if ((selector & 3) == 3)
    {
        CMemDataObject data(&context);
        widget.SerializeTo(data);
        std::size_t size = data.GetBinarySize();
        Bytes binary(size);
        if (!data.WriteBinary(binary.data(), size))
            return {};
        seed.insert(seed.end(), binary.begin(), binary.begin() + static_cast<std::ptrdiff_t>(size));
        return seed;
    }
    CXmlDataObject document("Preset", selector & 3);
    widget.SerializeTo(document);
    char* text = nullptr;
    if (!document.ToText(text))
        return {};
    seed.insert(seed.end(), text, text + std::char_traits<char>::length(text));
    // ToText hands over an array that the caller must free with delete[], after its characters are
    // copied.
    delete[] text;
    return seed;
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(SkinWidgetFuzzSeeds, AreWhatTheWidgetWrites)
{
    CSkinWidgetFixture f;
    ASSERT_TRUE(f.widget->LoadSkinText(R"(<SKIN>
  <PARAM id="gain" max="10"/>
  <STRING id="title" default="hello"/>
  <PERSISTENT_OBJECTS object_ids="gain;title"/>
</SKIN>)",
                                       1.0));
    ASSERT_TRUE(f.Show());
    f.Param("gain")->SetValue(4.0);
    const struct
    {
        std::uint8_t selector;
        const char* file;
    } seeds[] = {
        {0, "skin-widget-xml-attributes.xml"},
        {1, "skin-widget-xml-elements.xml"},
        {2 | 8, "skin-widget-undo-xml-typed.xml"},
        {3, "skin-widget-binary.bin"},
    };
    for (const auto& seed : seeds)
    {
        const std::string path = std::string(HALVANE_TEST_DATA_DIR) + "/fuzz/FuzzSkinModelState/" + seed.file;
        const Bytes written = Seed(seed.selector, *f.widget);
        // A seed that was written holds more than its selector byte; a failed write gives an empty
        // one, stopped here before it could replace a file.
        ASSERT_GT(written.size(), 1U) << seed.file;
        if (HalvaneTests::RegeneratingPictureFixtures())
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(written.data()), static_cast<std::streamsize>(written.size()));
        }
        EXPECT_EQ(ReadBytes(path), written) << seed.file;
    }
}

} // namespace
} // namespace SkinHostTest
