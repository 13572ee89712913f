#pragma once

// Names for temporary files and folders in the temporary folder ($TMPDIR,
// else /tmp). Any thread.
namespace Orvex
{
namespace System
{

// *path becomes a new array (free with delete[]) holding the temporary folder
// joined with a new random UUID text ("/tmp/1b4e28ba-2fa1-4d3b-883f-0016d3cca427").
// Nothing is created and the prefix is not used. False, with *path null, when
// no UUID can be made; false when path is null.
bool MakeTempFolderPath(const char* prefix, char** path);
// Creates a new empty file in the temporary folder named prefix + six random
// characters + ".tmp" and sets *path to a new array with its path. False,
// with *path null, when the file cannot be made or the prefix contains '/'.
bool MakeTempFileName(const char* prefix, char** path);
// Creates a new empty folder in the temporary folder named prefix + six
// random characters, open to its owner only, and sets *path to a new array
// with its path. False, with *path null, when it cannot be made or the prefix
// contains '/'.
bool MakeTempFolder(const char* prefix, char** path);

} // namespace System
} // namespace Orvex
