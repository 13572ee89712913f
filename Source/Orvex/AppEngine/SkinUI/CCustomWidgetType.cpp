/*
 * Binds an application's tag to the factory and handler behind it. HandleStart and PreParseStart
 * both pass this type along with the attributes, so the handler's step knows which tag it serves
 * and has CreateWidget at hand.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetType.h"

#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetFactory.h"

namespace Orvex::AppEngine
{

ICustomWidget* CCustomWidgetType::CreateWidget(const Containers::IConstNamedAttributes& attributes) const
{
    return m_factory.Get() != nullptr ? m_factory.Get()->CreateWidget(attributes) : nullptr;
}

bool CCustomWidgetType::HandleStart(const Containers::IConstNamedAttributes& attributes)
{
    return m_handler.HandleCustomWidget(*this, attributes);
}

bool CCustomWidgetType::PreParseStart(const Containers::IConstNamedAttributes& attributes)
{
    return m_handler.PreParseCustomWidget(*this, attributes);
}

} // namespace Orvex::AppEngine
