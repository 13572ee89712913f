#pragma once

#include "Orvex/Core/IDestroy.h"

namespace Orvex::CoreUtilities
{

// Owns one object of any type (a connection guard, a mux, ...) and deletes it
// when destroyed, so owners can keep unrelated objects in lists of IDestroy.
// A null object is allowed and deletes nothing.
template <typename T>
class TDestroyAdapter : public virtual Orvex::Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* object) : m_object(object) {}
    ~TDestroyAdapter() override { delete m_object; }

    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;

    T* Get() const { return m_object; }

private:
    T* m_object;
};

} // namespace Orvex::CoreUtilities
