#pragma once

namespace Orvex::Containers
{

// A forward walk over plain values (names of a table, texts of a list).
// Iterators are created with new and deleted by the caller; one must not
// outlive the table it walks, and the table must not change during the walk.
template <typename T>
class IConstValueIterator
{
public:
    virtual bool IsDone() const = 0;
    // Jumps to the end: IsDone is true afterwards.
    virtual void SetDone() = 0;
    // Restarts at the first value.
    virtual void First() = 0;
    virtual void Next() = 0;
    // Valid only while IsDone is false.
    virtual T GetValue() const = 0;
    virtual ~IConstValueIterator() = default;
};

} // namespace Orvex::Containers
