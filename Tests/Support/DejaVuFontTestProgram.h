// What a test program that draws text sets up before its first test: the
// DejaVu-only fontconfig of DejaVuFontConfig.h, registered before main so
// fontconfig reads it first, and the leak checker told to let fontconfig's
// allocations be. Debian's cairo 1.16 keeps the fontconfig patterns of its
// font faces in static data that it never frees (a bare cairo_show_text leaks
// them too); only cairo_debug_reset_static_data and FcFini at exit would,
// which is not safe while fonts live.
//
// Included by exactly one source file of each such program: it defines the
// program's leak-checker hooks.
#pragma once

#include "Support/DejaVuFontConfig.h"

namespace
{

const ::testing::Environment* const g_dejaVuFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
