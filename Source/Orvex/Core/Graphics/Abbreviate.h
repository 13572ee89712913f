#pragma once

#include <string>

namespace Orvex::Graphics
{

// Shortens a UTF-8 text to at most `maxLength` bytes the way labels are
// shortened when there is no room: spaces go first (the earliest ones), then
// (with `removePunctuation`) punctuation other than parentheses, lowercase
// vowels, doubled letters and finally lowercase letters, always from the
// last word backwards and never the first character of a word. Only ASCII
// characters are removed one by one; when that is not enough the result is
// cut at a character boundary. A text that already fits comes back as it is.
// Pure function, safe from any thread (allocates).
std::string Abbreviate(const char* text, int maxLength, bool removePunctuation);

} // namespace Orvex::Graphics
