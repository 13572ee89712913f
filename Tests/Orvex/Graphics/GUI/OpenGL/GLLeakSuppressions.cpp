// Mesa's software rasteriser keeps about 1 MB it allocated while drawing
// after its contexts are destroyed; cairo keeps the fontconfig patterns of
// its font faces. Neither is ours to free.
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
