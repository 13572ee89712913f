#pragma once

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

namespace Orvex::Math
{

// Reads one operand of a function object that keeps its operands as plain
// pointers under one owned flag (combinations, conditionals). The operand is
// only replaced by Commit, once every operand was read, and the object owns
// all its operands afterwards: an operand that was shared (a library
// instance) is never changed in place, never deleted, and is replaced by a
// clone when the stream leaves it in place.
template <typename U>
class TOperandReader
{
public:
    // operand: the object's field; owned: the object's flag before the read.
    // Only an owned operand is updated in place; otherwise a stored object of
    // the same class is made anew.
    TOperandReader(U*& operand, bool owned)
        : m_operand(&operand), m_candidate(owned ? operand : nullptr), m_owned(owned)
    {
    }

    TOperandReader(const TOperandReader&) = delete;
    TOperandReader& operator=(const TOperandReader&) = delete;

    // The typed pointer under that name; false when it is missing or could not
    // be read. A stored "isNull" true reads as success and keeps the operand.
    bool Read(const Serialization::IReadDataStream& stream, const char* name)
    {
        Serialization::TRuntimeDeSerializer<U> reader(&m_candidate);
        return stream.ReadObject(name, reader);
    }

    // Takes a new object (owned by this reader until Commit) in place of what
    // was read.
    void SetFallback(U* fallback) { m_candidate = fallback; }

    // Stores the result: a new object replaces the operand (deleted when it
    // was owned); no object keeps it, cloned when it was not owned.
    void Commit()
    {
        U* const current = *m_operand;
        if (m_candidate != nullptr)
        {
            if (m_owned && current != m_candidate)
                delete current;
            *m_operand = m_candidate;
        }
        else if (!m_owned && current != nullptr)
        {
            *m_operand = current->Clone();
        }
    }

private:
    U** m_operand;
    U* m_candidate;
    bool m_owned;
};

} // namespace Orvex::Math
