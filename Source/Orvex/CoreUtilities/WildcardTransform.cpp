/*
 * Rewrites a text by walking the pieces of a pattern and of a template side by side, both cut at
 * the separator. Each round copies one template piece, works out where the capture ends, usually
 * at the next fixed pattern piece, and copies the text in between. The position in the text never
 * moves back, and a fixed piece that is searched for and not found ends the work with null.
 */
#include "Orvex/CoreUtilities/WildcardTransform.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/Core/StringUtilities.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex
{
namespace CoreUtilities
{

using Core::CCharString;

namespace
{

// The tokenizer refills token at each step, so a piece is copied into the vector before Next.
std::vector<CCharString> Split(const char* text, char separator)
{
    const CCharString source(text);
    CCharString token;
    Core::CStringTokenizer tokenizer(token, source, separator);
    std::vector<CCharString> pieces;
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        pieces.push_back(token);
    return pieces;
}

} // namespace

char* TransformByWildcards(const char* text, const char* pattern, const char* templateText, char separator,
                           bool captureSingle)
{
    if (text == nullptr)
        return nullptr;

    const std::vector<CCharString> patternPieces = Split(pattern, separator);
    const std::vector<CCharString> templatePieces = Split(templateText, separator);
    CCharString result("");
    std::size_t t = 0;
    const auto appendRestOfTemplate = [&]() {
        for (; t < templatePieces.size(); ++t)
            result.Append(templatePieces[t]);
    };

    // The read of patternPieces[0] below needs at least one piece.
    if (patternPieces.empty())
    {
        appendRestOfTemplate();
        return result.Duplicate();
    }

    const std::int32_t length = Core::StringLength(text);
    std::int32_t pos = 0;
    if (!patternPieces[0].IsEmpty())
    {
        const std::int32_t found = Core::FindString(text, patternPieces[0].GetString(), 0);
        if (found < 0)
            return nullptr;
        pos = found + patternPieces[0].GetLength();
    }

    // For dsp.gain.value with dsp.*.value and gui.*.text, pos starts at 4; round one adds "gui.",
    // finds ".value" at 8 and adds "gain"; round two has no pattern piece left and adds ".text".
    for (std::size_t p = 1;; ++p, ++t)
    {
        if (p >= patternPieces.size())
        {
            appendRestOfTemplate();
            break;
        }
        if (t >= templatePieces.size())
            break;

        result.Append(templatePieces[t]);
        // Only a template piece followed by a separator takes the capture.
        const bool takesCapture = t + 1 < templatePieces.size();

        // Stays so when no fixed piece follows: a final separator then captures the rest.
        std::int32_t end = length;
        if (patternPieces[p].IsEmpty() && captureSingle)
        {
            end = std::min(pos + 1, length);
        }
        else
        {
            if (patternPieces[p].IsEmpty())
            {
                // Separators in a row match as one; so do the template's.
                do
                {
                    ++p;
                    if (t + 1 < templatePieces.size() && templatePieces[t + 1].IsEmpty())
                        ++t;
                } while (p + 1 < patternPieces.size() && patternPieces[p].IsEmpty());
            }
            if (p < patternPieces.size() && !patternPieces[p].IsEmpty())
            {
                end = Core::FindString(text, patternPieces[p].GetString(), pos);
                if (end < 0)
                    return nullptr;
            }
        }

        // takesCapture was read before the loop above could move t to the last template piece,
        // where the same test would fail and lose the capture.
        if (takesCapture && end > pos)
            result.Append(text + pos, end - pos);
        const std::int32_t pieceLength = p < patternPieces.size() ? patternPieces[p].GetLength() : 0;
        pos = std::min(end + pieceLength, length);
    }
    return result.Duplicate();
}

} // namespace CoreUtilities
} // namespace Orvex
