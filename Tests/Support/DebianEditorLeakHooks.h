// The leak checker told to let Debian's plug-in editors be, for the Xvfb
// programs that open them: their libraries (and the fontconfig and cairo
// data, or the GL driver's, their editors load) keep allocations for the
// process's life.
//
// Included by exactly one source file of such a program: it defines the
// program's leak-checker hooks.
#pragma once

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:lsp-plugins\nleak:liblsp\nleak:libfontconfig.so\nleak:ZamVerb.so\nleak:ZamComp-vst.so\n";
}

// Debian's plug-ins are built without frame pointers: the fast unwinder stops
// at their first frame (an "<unknown module>" once a library they loaded is
// gone), so the suppressions above could never see the plug-in's own frame.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
