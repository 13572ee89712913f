#pragma once

// Shared by the skin bindings tests: a real skin model whose required ids are
// the names a test references, typed lookups of its objects, an element
// handler over it, and counters of its events.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinBindings/CSkinUIElementsHandlerBase.h"
#include "Orvex/AppEngine/SkinBindings/CWindowController.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Support/CRecordingSkinUI.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace SkinBindingsTest
{

struct CModelFixture
{
    Orvex::AppEngine::CSkinModel model{nullptr, nullptr};

    ~CModelFixture() { model.Clear(); }

    // As a reference from the skin would: the ids are built from then on.
    void Reference(std::initializer_list<const char*> ids)
    {
        for (const char* id : ids)
            model.GetRequiredObjects().AddExposedPattern(id);
    }
    Orvex::AppEngine::ISkinModelExposure& Exposure() { return model.GetRequiredObjects(); }

    template <typename T>
    T* Find(const std::string& id)
    {
        Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id.c_str());
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    Orvex::Core::IEventProvider* FindEvent(const std::string& id)
    {
        Orvex::Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id.c_str());
        return object != nullptr ? static_cast<Orvex::Core::IEventProvider*>(
                                       object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::IEventProvider))
                                 : nullptr;
    }
    // A parameter's value; fails the test when it is missing.
    double Value(const std::string& id)
    {
        auto* param = Find<Orvex::DataModel::IConstCaptureParam>(id);
        EXPECT_NE(param, nullptr) << id;
        return param != nullptr ? param->GetValue() : -1.0;
    }
    std::string Text(const std::string& id)
    {
        auto* text = Find<Orvex::DataModel::IConstCaptureString>(id);
        EXPECT_NE(text, nullptr) << id;
        return text != nullptr ? std::string(text->GetValue()) : std::string("<missing>");
    }
    bool Has(const std::string& id) { return model.GetObjectsDictionary().GetObject(id.c_str()) != nullptr; }
};

// An elements handler with nothing of a builder: the window steps only.
class CBareElementsHandler final : public Orvex::AppEngine::CSkinUIElementsHandlerBase
{
public:
    using CSkinUIElementsHandlerBase::CSkinUIElementsHandlerBase;

protected:
    bool ApplyGroupAttributes(Orvex::Layout::IGroupLayoutCell&,
                              const Orvex::Containers::IConstNamedAttributes&) override
    {
        return true;
    }
    bool ApplyLayoutOptions(Orvex::Layout::IGroupLayoutCell&, const Orvex::Containers::IConstNamedAttributes&) override
    {
        return true;
    }
    int LoadImageAttribute(const Orvex::Containers::IConstNamedAttributes&, const std::vector<const char*>&,
                           Orvex::Graphics::ISharedBitmap*&, Orvex::Graphics::ISharedBitmap*&) override
    {
        return 0;
    }
};

// The skin model with an element's handler over it, the element's
// attributes (id "x") and the steps as the WIDGET and WINDOW handlers run
// them.
struct CElementModelFixture
{
    CElementModelFixture() { attributes.SetAttribute("id", "x"); }
    ~CElementModelFixture() { models.model.Clear(); }

    Orvex::AppEngine::CWindowController* ExposeWindow(Orvex::GUI::IWindow* window)
    {
        Orvex::AppEngine::CWindowController* controller = handler.MakeWindowController(window);
        EXPECT_TRUE(handler.ExposeWindowProperties(*controller, attributes));
        return controller;
    }
    bool ExposeWidget(Orvex::GUI::IWidgetBase& widget, double pixelScale = 1.0)
    {
        return handler.ExposeWidgetProperties(widget, attributes, pixelScale);
    }

    CModelFixture models;
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::Testing::CRecordingSkinUI skinUI{models.model};
    CBareElementsHandler handler{&log, &parser, skinUI, nullptr};
    Orvex::Containers::CNamedAttributes attributes;
};

// Counts the notifications of one provider; disconnects when it goes (before
// the model that owns the provider).
class CNotificationCount final : public Orvex::Core::ICommand
{
public:
    explicit CNotificationCount(Orvex::Core::IEventProvider* provider) : m_provider(provider)
    {
        EXPECT_NE(provider, nullptr);
        if (m_provider != nullptr)
            m_provider->Connect(*this);
    }
    ~CNotificationCount() override
    {
        if (m_provider != nullptr)
            m_provider->DisconnectAll(this);
    }
    CNotificationCount(const CNotificationCount&) = delete;
    CNotificationCount& operator=(const CNotificationCount&) = delete;

    void Execute() override { ++count; }
    // The count since the last call.
    int Take()
    {
        const int taken = count;
        count = 0;
        return taken;
    }

    int count = 0;

private:
    Orvex::Core::IEventProvider* m_provider;
};

} // namespace SkinBindingsTest
