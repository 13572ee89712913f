// The engine starts the real MIDI system here: Debian's PortMidi keeps the
// default port names it looks up at initialisation in memory it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:find_default_device\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
