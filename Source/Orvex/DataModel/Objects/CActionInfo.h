#pragma once

#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/CObjectInfo.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/DataModel/Objects/IActionInfo.h"

namespace Orvex::DataModel::Objects
{

class CActionInfo : public CObjectInfo, public virtual IActionInfo
{
public:
    using CObjectInfo::operator=;
    using CObjectInfo::SetMetadata;

    explicit CActionInfo(const char* name = nullptr, const char* comment = nullptr,
                         const Graphics::I2DGraphics* graphics = nullptr, bool owned = false);
    ~CActionInfo() override;

    // The graphics object has no clone, so an action info is not copied;
    // assignment copies the description only (name, comment, metadata).
    CActionInfo(const CActionInfo&) = delete;
    CActionInfo& operator=(const CActionInfo& source);
    CActionInfo& operator=(const IConstActionInfo& source);

    const Graphics::I2DGraphics* GetGraphics() const override;
    void SetGraphics(const Graphics::I2DGraphics* graphics, bool owned) override;

private:
    Core::TOwnership<const Graphics::I2DGraphics> m_graphics;
};

} // namespace Orvex::DataModel::Objects
