#pragma once

// The parameter name of suites that run once per calling convention of the
// script bindings (native, or the generic adapters).

#include <gtest/gtest.h>

#include <string>

namespace OrvexTest
{

inline std::string ConventionName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Generic" : "Native";
}

} // namespace OrvexTest
