#pragma once

#include <cstdint>

namespace Orvex::AppEngine::SkinParserLimits
{

// The bounds that keep a hostile document from exhausting the stack, the heap
// or the time of the thread that reads it. Passing one ends the parse.

// Reads nested in one another: INCLUDE of a file or of `content`.
constexpr int kMaxNestedReads = 32;
// Elements open at once, whether read, recorded or replayed; also the depth
// of a serialised template tree.
constexpr int kMaxElementNesting = 512;
// Per top-level parse: element starts, REPEAT iterations and reads together.
constexpr std::int64_t kMaxWorkUnits = 1000000;
// Per top-level parse: bytes of text produced by $name$ expansion.
constexpr std::int64_t kMaxExpandedBytes = 64 * 1024 * 1024;
// Entity expansions the XML reader may perform in one document. Skins use
// none; the reader's cost grows faster than linearly with this number.
constexpr unsigned kMaxEntityExpansions = 1000;
// Live instances of one template.
constexpr int kMaxTemplateInstances = 128;

} // namespace Orvex::AppEngine::SkinParserLimits
