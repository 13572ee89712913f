#pragma once

namespace Orvex
{
namespace CoreUtilities
{

// Rewrites a text that matches a wildcard pattern into the template, each
// separator of the template (normally '*') replaced by what the matching
// separator of the pattern captured in the text: the pattern dsp.*.value with
// the template gui.*.text turns dsp.gain.value into gui.gain.text. Fixed
// pieces of the pattern are found from left to right, each at its first
// occurrence. A template without the separator gives itself; separators of the
// template beyond those of the pattern give nothing. Separators in a row act as
// one, in the pattern and in the template, unless captureSingle is set: then a
// pattern separator that is followed by another or ends the pattern captures
// exactly one character.
//
// Returns a new text (free it with delete[]); null when the text is null or
// does not contain the pattern's fixed pieces in order. Null pattern or
// template read as "".
char* TransformByWildcards(const char* text, const char* pattern, const char* templateText, char separator,
                           bool captureSingle);

} // namespace CoreUtilities
} // namespace Orvex
