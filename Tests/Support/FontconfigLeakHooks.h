// The leak checker told to let fontconfig's allocations be. Debian's cairo
// 1.16 keeps the fontconfig patterns of its font faces in static data that it
// never frees (a bare cairo_show_text leaks them too); only
// cairo_debug_reset_static_data and FcFini at exit would, which is not safe
// while fonts live.
//
// Included by exactly one source file of a test program that draws text: it
// defines the program's leak-checker hooks.
#pragma once

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
