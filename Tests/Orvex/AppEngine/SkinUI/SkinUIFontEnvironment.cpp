// The default font the builder's text context starts from goes through
// fontconfig, whose static patterns outlive the program; the 3D views'
// headless GL contexts go through Mesa's llvmpipe, which loses about 1 MB
// with every context that has been current. Neither is ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// Text metrics come from DejaVu Sans alone, so that a face a skin names
// and loads itself ("DejaVu Sans Mono") is not installed.
#include "Support/DejaVuFontConfig.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace

// What ThreadSanitizer cannot follow in uninstrumented libraries: glib
// (2.74) hands the blocks of its slice allocator from thread to thread under
// futex locks, and librsvg sets up its shared state with atomics of its own,
// so two GUI threads parsing inline svg at once, each its own document, look
// like races there; Mesa's rasteriser hands its buffers between its own
// threads (the 3D views' headless contexts).
extern "C" const char* __tsan_default_suppressions()
{
    return "race:g_slice_alloc\nrace:g_slice_alloc0\nrace:librsvg-2.so\nrace:swrast_dri.so\n";
}
