// The engine starts the real MIDI system here: Debian's PortMidi keeps the
// default port names it looks up at initialisation in memory it never frees.
// JACK's client library keeps its metadata database's handles (Berkeley DB)
// when another JACK test removed the shared database meanwhile.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:find_default_device\n"
           "leak:libdb-5.3.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
