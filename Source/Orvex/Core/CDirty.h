#pragma once

#include "Orvex/Core/IDirty.h"

namespace Orvex::Core
{

// A plain change flag, clear when built. Not atomic: its owner serialises the
// setter and the reader.
class CDirty : public IDirty
{
public:
    bool IsDirty() const override { return m_dirty; }
    void ClearDirty() override { m_dirty = false; }
    void SetDirty() override { m_dirty = true; }

private:
    bool m_dirty = false;
};

} // namespace Orvex::Core
