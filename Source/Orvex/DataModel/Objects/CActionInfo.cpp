/*
 * Adds an optional graphics pointer to the common object description. The pointer and its
 * ownership flag sit together in one holder, which the constructor and SetGraphics fill.
 */
#include "Orvex/DataModel/Objects/CActionInfo.h"

namespace Orvex::DataModel::Objects
{

CActionInfo::CActionInfo(const char* name, const char* comment, const Graphics::I2DGraphics* graphics, bool owned)
    : CObjectInfo(name, comment, nullptr), m_graphics(graphics, owned ? 1 : 0)
{
}

CActionInfo::~CActionInfo() = default;

CActionInfo& CActionInfo::operator=(const CActionInfo& source)
{
    // Seen as an IConstObjectInfo the source shows no graphics, so this object keeps its own
    // pointer and ownership.
    CopyFrom(static_cast<const IConstObjectInfo&>(source));
    return *this;
}

CActionInfo& CActionInfo::operator=(const IConstActionInfo& source)
{
    CopyFrom(static_cast<const IConstObjectInfo&>(source));
    return *this;
}

const Graphics::I2DGraphics* CActionInfo::GetGraphics() const
{
    return m_graphics.Get();
}

void CActionInfo::SetGraphics(const Graphics::I2DGraphics* graphics, bool owned)
{
    m_graphics.Set(graphics, owned ? 1 : 0);
}

} // namespace Orvex::DataModel::Objects
