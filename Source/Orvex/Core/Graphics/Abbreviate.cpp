/*
 * Shortens a label in stages that share one budget of bytes still to remove. When dropping spaces
 * is enough, the words are rejoined with only the later gaps kept. Otherwise every space goes and
 * the words are edited in place, one removal test after another, until the budget reaches zero.
 * Stage order matters, because a later stage sees only what the earlier ones left. Any budget
 * still unspent is cut from the end of the joined text.
 */
#include "Orvex/Core/Graphics/Abbreviate.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace Orvex::Graphics
{

namespace
{

bool IsAsciiPunctuation(char c)
{
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

bool IsRemovablePunctuation(char c, bool removePunctuation)
{
    return removePunctuation && c != '(' && c != ')' && IsAsciiPunctuation(c);
}

bool IsLowerAscii(char c)
{
    return c >= 'a' && c <= 'z';
}

bool IsLowerVowel(char c)
{
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
}

std::vector<std::string> SplitAtSpaces(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find(' ', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        // Runs of spaces yield no empty words, so rejoining can drop more than the excess.
        if (stop > start)
            words.push_back(text.substr(start, stop - start));
        start = stop + 1;
    }
    return words;
}

// One removal stage: words from the last to the first, each scanned from
// `last` down to `first` (indices into the word as it shrinks).
template <typename Test>
void RemoveFromWords(std::vector<std::string>& words, std::size_t& remaining, bool includeFirst, Test test)
{
    for (std::size_t w = words.size(); w-- > 0 && remaining > 0;)
    {
        std::string& word = words[w];
        const std::size_t lowest = includeFirst ? 0 : 1;
        // Going downwards, an erase shifts only characters already visited. A lowest index of 1
        // also lets a test read word[i - 1].
        for (std::size_t i = word.size(); i-- > lowest && remaining > 0;)
        {
            if (test(word, i))
            {
                word.erase(i, 1);
                --remaining;
            }
        }
    }
}

} // namespace

std::string Abbreviate(const char* text, int maxLength, bool removePunctuation)
{
    std::string source = text != nullptr ? text : "";
    const std::size_t limit = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    if (source.size() <= limit)
        return source;

    const std::size_t excess = source.size() - limit;
    std::size_t spaces = 0;
    for (char c : source)
        spaces += c == ' ' ? 1 : 0;

    std::vector<std::string> words = SplitAtSpaces(source);
    if (excess <= spaces)
    {
        std::string result;
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            // Drops the first `excess` gaps: "ab cd ef" at limit 7 has excess 1 and becomes "abcd
            // ef".
            if (i > 0 && i > excess)
                result += ' ';
            result += words[i];
        }
        return result;
    }

    // "Filter Cutoff" at limit 6 has excess 7 and one space, leaving 6: the vowels go ("Fltr",
    // "Ctff"), then the doubled f ("Ctf"), then the t, giving "FltrCf".
    std::size_t remaining = excess - spaces;
    const bool p = removePunctuation;
    if (p)
        RemoveFromWords(words, remaining, true,
                        [p](const std::string& word, std::size_t i) { return IsRemovablePunctuation(word[i], p); });
    RemoveFromWords(words, remaining, false, [](const std::string& word, std::size_t i) { return IsLowerVowel(word[i]); });
    RemoveFromWords(words, remaining, false, [p](const std::string& word, std::size_t i) {
        const char c = word[i];
        return c == word[i - 1] && (IsLowerAscii(c) || IsRemovablePunctuation(c, p));
    });
    // The last stage keeps the first character and takes the last one only
    // after the inner ones of the same word.
    for (std::size_t w = words.size(); w-- > 0 && remaining > 0;)
    {
        std::string& word = words[w];
        auto removable = [p](char c) { return IsLowerAscii(c) || IsRemovablePunctuation(c, p); };
        // Visits size - 2 down to 1; the size test keeps an emptied word from underflowing.
        for (std::size_t i = word.size() >= 2 ? word.size() - 1 : 0; i-- > 1 && remaining > 0;)
        {
            if (removable(word[i]))
            {
                word.erase(i, 1);
                --remaining;
            }
        }
        if (remaining > 0 && word.size() >= 2 && removable(word.back()))
        {
            word.pop_back();
            --remaining;
        }
    }

    std::string result;
    for (const std::string& word : words)
        result += word;
    if (remaining > 0)
    {
        std::size_t length = remaining >= result.size() ? 0 : result.size() - remaining;
        // result[length] is the first byte dropped; while it is a UTF-8 continuation byte, back up
        // so the whole character goes.
        while (length > 0 && (static_cast<unsigned char>(result[length]) & 0xC0) == 0x80)
            --length;
        result.resize(length);
    }
    return result;
}

} // namespace Orvex::Graphics
