#pragma once

#include "Orvex/AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TOwnership.h"

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class CSkinUIElementsHandler;
class ICustomWidget;

// One element tag the application added: its widget factory and the
// elements handler whose start and pre-parse commands of the tag run the
// handler's custom widget steps with this type. GUI thread only.
class CCustomWidgetType
{
public:
    // An owned factory is deleted with the type.
    CCustomWidgetType(const char* tag, ICustomWidgetFactory* factory, bool owned, CSkinUIElementsHandler& handler)
        : m_factory(factory, owned ? 1 : 0), m_handler(handler), m_tag(tag != nullptr ? tag : "")
    {
    }

    const char* GetTag() const { return m_tag.GetString(); }
    // A new widget owned by the caller, null without a factory or when the
    // factory made none.
    ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes& attributes) const;

    bool HandleStart(const Containers::IConstNamedAttributes& attributes);
    bool PreParseStart(const Containers::IConstNamedAttributes& attributes);

private:
    Core::TOwnership<ICustomWidgetFactory> m_factory;
    CSkinUIElementsHandler& m_handler;
    Core::CCharString m_tag;
};

} // namespace Orvex::AppEngine
