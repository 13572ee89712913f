// Mesa's llvmpipe (22.3) loses about 1 MB with every multisample EGL pbuffer
// context that has been current, whatever order the context and its surface
// go in; the driver is stripped, so only its module can be named. cairo
// keeps the fontconfig patterns of its font faces. Neither is ours to free.
// The GLX teardown cases run in a process of their own with no suppression.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// The rasteriser's worker threads hand its locks and buffers over in ways
// ThreadSanitizer cannot follow in the uninstrumented driver.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}
