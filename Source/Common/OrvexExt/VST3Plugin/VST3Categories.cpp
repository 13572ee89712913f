/*
 * Translates a package category code into VST3 sub-category text by table lookup.
 */
#include "Common/OrvexExt/VST3Plugin/VST3Categories.h"

namespace OrvexExt::VST3Plugin
{

const char* GetCategoryName(std::int32_t category)
{
    // The position is the code, so entries must keep their order: 1 gives "Instrument", while -1
    // and 15 fall outside and give "Fx".
    static const char* const kNames[] = {"Fx",          "Instrument",    "Fx|Generator", "Fx|Analyzer",
                                         "Fx|Dynamics", "Fx|EQ",         "Fx|Filter",    "Fx|Distortion",
                                         "Fx|Delay",    "Fx|Reverb",     "Fx|Modulation", "Fx",
                                         "Fx|Generator", "Fx",           "Fx"};
    constexpr auto kCount = static_cast<std::int32_t>(sizeof(kNames) / sizeof(kNames[0]));
    return category >= 0 && category < kCount ? kNames[category] : "Fx";
}

} // namespace OrvexExt::VST3Plugin
