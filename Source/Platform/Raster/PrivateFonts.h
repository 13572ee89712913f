#pragma once

// Font files that a skin brings along: fonts only this process sees, matched
// like the installed ones from the moment they are added. They go into
// fontconfig's application font set, counted per path: a file added twice
// stays until it has been removed twice. Paths are UTF-8. Safe from any
// thread; a font record made earlier keeps the face it matched.
namespace Platform::Raster
{

// True when fontconfig read at least one face from the file (the count of
// the path goes up); false for null, a missing file or one without a font.
bool AddPrivateFontFile(const char* path);
// Drops one count of the path; at zero the application font set is rebuilt
// from the paths still counted. Non-zero when the path was counted, 0 when
// it was not (nothing changes then).
int RemovePrivateFontFile(const char* path);

} // namespace Platform::Raster
