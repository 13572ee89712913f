#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstdint>

namespace Orvex
{
namespace Core
{

// Walks the pieces of a source string split at one separator character,
// forwards (First, Next) or backwards (Last, Previous), writing each piece
// into the caller's token string. Pieces are not trimmed: a leading or
// trailing separator and two separators in a row give empty pieces; an empty
// source gives none. Next after Previous (or the reverse) turns round at the
// current piece. Neither the token nor the source is owned; the source must
// outlive the walk (a temporary cannot be bound). Not thread-safe.
class CStringTokenizer
{
public:
    CStringTokenizer(CCharString& token, const CCharString& source, char separator);
    CStringTokenizer(CCharString& token, const CCharString&& source, char separator) = delete;
    CStringTokenizer(const CStringTokenizer&) = delete;
    CStringTokenizer& operator=(const CStringTokenizer&) = delete;

    // Starts a forward walk at the first piece; done at once for an empty source.
    void First();
    // The piece after the current one; past the last piece the walk is done
    // and the token is "".
    void Next();
    // Starts a backward walk at the last piece; done at once for an empty source.
    void Last();
    // The piece before the current one; past the first piece the walk is done.
    void Previous();

    bool IsDone() const { return m_done; }
    // Ends the walk and empties the token.
    void SetDone();

private:
    void TakeForward(std::int32_t start);
    void TakeBackward(std::int32_t end);

    CCharString& m_token;
    const CCharString* m_source;
    char m_separator;
    // Forward: the index just past the current piece (its closing separator or
    // the source's length). Backward: the index just before it (its opening
    // separator, or -1).
    std::int32_t m_position;
    // 1 forward, -1 backward, 0 finished.
    std::int32_t m_direction;
    bool m_done;
    // The current piece's length, kept here rather than read back from the
    // token, which the caller may change between steps.
    std::int32_t m_pieceLength;
};

} // namespace Core
} // namespace Orvex
