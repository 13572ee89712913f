#pragma once

namespace Orvex::Containers
{

// A forward walk over objects of a table, seen through one interface T.
// Iterators are created with new and deleted by the caller; one must not
// outlive the table it walks, and the table must not change during the walk.
template <typename T>
class IConstIterator
{
public:
    virtual bool IsDone() const = 0;
    // Jumps to the end: IsDone is true afterwards.
    virtual void SetDone() = 0;
    // Restarts at the first object.
    virtual void First() = 0;
    virtual void Next() = 0;
    // Valid only while IsDone is false; may be null for an empty slot.
    virtual const T* GetValue() const = 0;
    virtual ~IConstIterator() = default;
};

} // namespace Orvex::Containers
