#pragma once

// Shared by the skin UI builder tests: a factory over the test host, reading
// fixture skins of Tests/Data/AppEngine/SkinUI, and the log as lines.
#include "../ParserTestSupport.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Support/CTestSkinHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SkinUITest
{

inline std::string DataFile(const char* name)
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinUI/" + name;
}

inline Orvex::Containers::CNamedAttributes Attributes(
    std::initializer_list<std::pair<const char*, const char*>> values)
{
    Orvex::Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetAttribute(name, value);
    return attributes;
}

struct CSkinUIFixture
{
    explicit CSkinUIFixture(bool withLightRoot = true) : host(withLightRoot) {}

    std::vector<std::string> Messages() const { return AppEngineTest::Messages(log); }
    // Whether the pre-parse or build marked the id as referenced.
    bool IsReferenced(const char* id) { return host.model.GetRequiredObjects().IsExposed(id); }
    bool Has(const char* id) { return host.model.GetObjectsDictionary().GetObject(id) != nullptr; }
    Orvex::AppEngine::CSkinUIElementsHandler& Handler() { return factory.GetElementsHandler(); }

    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::Testing::CTestSkinHost host;
    Orvex::AppEngine::CSkinUIFactory factory{&log, &parser, host.skinWidget};
};

// A handler whose current layout cell has the given scaling.
struct CScaledCellFixture : CSkinUIFixture
{
    explicit CScaledCellFixture(double cellScaling)
    {
        auto* cell = new Orvex::Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Orvex::Layout::kLayoutVertical);
        cell->SetScaling(cellScaling);
        Handler().PushLayoutCell(cell, Orvex::Containers::CNamedAttributes());
    }
    std::string PixelScaleFactor() const
    {
        const char* value = parser.GetVariable("PIXEL_SCALE_FACTOR");
        return value != nullptr ? value : "(none)";
    }
};

} // namespace SkinUITest
