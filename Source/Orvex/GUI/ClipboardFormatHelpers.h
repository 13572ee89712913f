#pragma once

namespace Orvex::Core
{
class CCharString;
}

namespace Orvex::System
{
class IClipboard;
}

// Files and text through any clipboard: the system clipboard and the data of
// a drag alike. The file list is a 20-byte header (offset of the list, drop
// point x and y, non-client flag, wide flag; 32-bit each) followed by the
// paths, each with its NUL, and one more NUL that ends the list. Text is
// UTF-16 with its NUL. Blocks come from other programs too: every read stays
// inside the block and refuses what does not fit. GUI thread.
namespace Orvex::GUI
{

// "Orvex::Win32::CF_HDROP" and "Orvex::Win32::CF_UNICODETEXT".
const char* GetHDropClipboardFormatName();
const char* GetUnicodeTextClipboardFormatName();

bool HasFileListData(System::IClipboard& clipboard);
bool HasUnicodeTextData(System::IClipboard& clipboard);

// The first path of the list, as UTF-8 (wide lists converted, 8-bit ones
// copied). False, with `path` untouched, when there is no list, the block is
// shorter than its header, the list starts outside it, the first path is
// empty or runs to the block's end without its NUL.
bool ReadFileListData(System::IClipboard& clipboard, Core::CCharString& path);
// The text as UTF-8 (unpaired surrogates become U+FFFD); an empty block is
// an empty text. False, with `text` untouched, when there is no text or it
// has no NUL inside the block.
bool ReadUnicodeTextData(System::IClipboard& clipboard, Core::CCharString& text);

// Stores a one-path list, 2 x (UTF-16 length) + 24 bytes. False for a null
// or empty path or when the clipboard refuses.
bool WriteFileListData(System::IClipboard& clipboard, const char* path);
// Stores the text with its NUL. False for null text or when the clipboard
// refuses.
bool WriteUnicodeTextData(System::IClipboard& clipboard, const char* text);

} // namespace Orvex::GUI
