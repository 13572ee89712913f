#include "Orvex/Graphics/DefaultFont.h"

#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"

#include "Platform/Raster/Fonts.h"

namespace Orvex::Graphics
{

IFont& GetDefaultFont()
{
    static CSharedFont* const font = [] {
        CFontManager& manager = CFontManager::GetInstance();
        // The stock font is described through a temporary font; deleting a
        // stock font does nothing.
        CFont stock(Platform::Raster::GetDefaultGuiFont());
        static CSharedFont made(manager, stock.GetDescription());
        made.GetNativeHandle();
        return &made;
    }();
    return *font;
}

IFontDescription& GetDefaultFontDescription()
{
    return GetDefaultFont().GetDescription();
}

} // namespace Orvex::Graphics
