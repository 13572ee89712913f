// What a test program that draws text sets up before its first test: the
// DejaVu-only fontconfig of DejaVuFontConfig.h, registered before main so
// fontconfig reads it first, and the leak hooks of FontconfigLeakHooks.h.
//
// Included by exactly one source file of each such program: it defines the
// program's leak-checker hooks.
#pragma once

#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"

namespace
{

const ::testing::Environment* const g_dejaVuFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace
