#include "Orvex/Core/CStringTokenizer.h"

#include <algorithm>

namespace Orvex
{
namespace Core
{

CStringTokenizer::CStringTokenizer(CCharString& token, const CCharString& source, char separator)
    : m_token(token), m_source(&source), m_separator(separator), m_position(0), m_direction(0), m_done(true),
      m_pieceLength(0)
{
}

void CStringTokenizer::First()
{
    if (m_source->GetLength() == 0)
    {
        SetDone();
        return;
    }
    TakeForward(0);
}

void CStringTokenizer::Next()
{
    if (m_done)
        return;
    // Coming from a backward walk: the current piece ends m_pieceLength + 1
    // bytes after its opening separator.
    const std::int32_t closing = m_direction < 0 ? m_position + m_pieceLength + 1 : m_position;
    if (closing >= m_source->GetLength())
    {
        SetDone();
        return;
    }
    TakeForward(closing + 1);
}

void CStringTokenizer::Last()
{
    if (m_source->GetLength() == 0)
    {
        SetDone();
        return;
    }
    TakeBackward(m_source->GetLength());
}

void CStringTokenizer::Previous()
{
    if (m_done)
        return;
    const std::int32_t opening = m_direction > 0 ? m_position - m_pieceLength - 1 : m_position;
    if (opening < 0)
    {
        SetDone();
        return;
    }
    TakeBackward(opening);
}

void CStringTokenizer::SetDone()
{
    m_token.Clear();
    m_done = true;
    m_direction = 0;
    m_pieceLength = 0;
}

void CStringTokenizer::TakeForward(std::int32_t start)
{
    const std::int32_t length = m_source->GetLength();
    start = std::min(start, length);
    std::int32_t end = m_source->Find(m_separator, start);
    // Find also matches the NUL at the length; a NUL separator ends at the text's end.
    if (end < 0 || end > length)
        end = length;
    m_pieceLength = end - start;
    if (m_pieceLength > 0)
        m_token.AssignSubString(*m_source, start, end - 1);
    else
        m_token.Assign("");
    m_position = end;
    m_direction = 1;
    m_done = false;
}

void CStringTokenizer::TakeBackward(std::int32_t end)
{
    const std::int32_t length = m_source->GetLength();
    end = std::min(end, length);
    // ReverseFind reads a negative start as "from the end": search only when
    // there is something before `end`.
    const std::int32_t opening = end > 0 ? m_source->ReverseFind(m_separator, end - 1) : -1;
    const std::int32_t start = opening + 1;
    m_pieceLength = end - start;
    if (m_pieceLength > 0)
        m_token.AssignSubString(*m_source, start, end - 1);
    else
        m_token.Assign("");
    m_position = opening;
    m_direction = -1;
    m_done = false;
}

} // namespace Core
} // namespace Orvex
