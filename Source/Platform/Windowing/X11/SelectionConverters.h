#pragma once

#include "Platform/Windowing/IClipboardStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Conversions between the clipboard's blocks and what other X clients put on
// a selection. Selection data comes from any client on the display, so every
// reader here is strict: ill-formed UTF-8, anything but file: URIs, and
// oversized input are refused, never patched up.
namespace Platform::Windowing::X11
{

// The most bytes one selection transfer may bring in; larger offers fail.
inline constexpr std::size_t kMaxSelectionBytes = 64u * 1024u * 1024u;

// UTF8_STRING bytes (no terminator expected; a trailing NUL is dropped) to
// a format 13 block: UTF-16 in native order with its terminating NUL. Empty
// for ill-formed UTF-8, an embedded NUL or input above kMaxSelectionBytes.
std::optional<ClipboardBlock> TextBlockFromUtf8(const std::uint8_t* data, std::size_t size);

// A format 13 block to UTF8_STRING bytes (no terminator): the text up to its
// first NUL. Empty for an odd size or unpaired surrogates.
std::optional<std::string> Utf8FromTextBlock(const ClipboardBlock& block);

// A text/uri-list (RFC 2483: lines ending in CRLF or LF, '#' comments) to a
// format 15 block: a 20-byte header (list offset 20, drop point 0, 0,
// non-client 0, wide 1) and each path in UTF-16 with its NUL, then one more
// NUL. Only file: URIs with an empty or "localhost" host and an absolute
// path are taken; their percent escapes must decode to well-formed UTF-8
// without NUL. Empty when any line is not such a URI, when there is no path,
// or for input above kMaxSelectionBytes.
std::optional<ClipboardBlock> FileListBlockFromUriList(const std::uint8_t* data, std::size_t size);

// A format 15 block to a text/uri-list: "file://" and each path with every
// byte outside the unreserved set and '/' percent-escaped, lines ending in
// CRLF. Reads wide and 8-bit lists. Empty for a block whose header or list
// runs outside it, an unterminated list, relative paths or no path at all.
std::optional<std::string> UriListFromFileListBlock(const ClipboardBlock& block);

// The paths of a format 15 block as UTF-8 (what UriListFromFileListBlock
// writes out); empty on the same failures.
std::optional<std::vector<std::string>> PathsFromFileListBlock(const ClipboardBlock& block);

// Builds a format 15 block from UTF-8 paths; empty when one is not
// well-formed UTF-8 or holds a NUL.
std::optional<ClipboardBlock> FileListBlockFromPaths(const std::vector<std::string>& paths);

// Strict UTF-8 (no overlong forms, surrogates or values above U+10FFFF) to
// code points; false on the first ill-formed sequence.
bool DecodeUtf8(const std::uint8_t* data, std::size_t size, std::u32string& out);
void EncodeUtf8(char32_t codePoint, std::string& out);

} // namespace Platform::Windowing::X11
