// Debian's PortMidi looks up its default ports while it initialises and keeps
// the names it found in memory it never frees (Pm_Terminate does not either).
// The leak checker is told to let those allocations be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:find_default_device\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
