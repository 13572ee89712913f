/*
 * Supplies what the object tests build on: an attribute list from name and value pairs, a model
 * that finds objects by id, and a fixture around the headless dialog and message-box sinks. A test
 * adds its objects to the model and connects an action to it, and the action then looks its
 * objects up through GetObject. The sinks belong to the one window system of the process, so the
 * fixture empties them before and after each test.
 */
#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/CObjectsGroup.h"
#include "Orvex/DataModel/Objects/CCaptureCurve.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CCaptureSurface.h"
#include "Orvex/Math/CConstantBinaryFunction.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::GUIActions
{

namespace win = Platform::Windowing;

inline Orvex::Containers::CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Orvex::Containers::CNamedAttributes attributes;
    for (const auto& [name, value] : values)
        attributes.SetAttribute(name, value);
    return attributes;
}

// A model whose objects the test registers by id (not owned), with a timer
// service the test may set.
class CObjectModel : public Orvex::AppEngine::IAppModelConnect
{
public:
    CObjectModel() : m_builder(nullptr, nullptr, nullptr) {}

    // The result is the wrapper made by Add, not the registered object itself.
    Orvex::Runtime::IDynamicObject* GetObject(const char* id) override { return m_objects.GetObject(id); }
    Orvex::System::IThreadInvoker* GetThreadInvoker() override { return nullptr; }
    Orvex::System::ITimerProvider* GetTimerProvider() override { return timers; }

    // The static type of the argument picks the overload, and with it the builder call that gives
    // the wrapper its kind. The wrapper refers to the caller's object without owning it, so that
    // object must stay alive for as long as it is used through the model.
    void Add(const char* id, Orvex::DataModel::ICaptureParam& object)
    {
        m_objects.AddObject(id, m_builder.CreateParamObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureString& object)
    {
        m_objects.AddObject(id, m_builder.CreateStringObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureCurve& object)
    {
        m_objects.AddObject(id, m_builder.CreateCurveObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureSurface& object)
    {
        m_objects.AddObject(id, m_builder.CreateSurfaceObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::ICaptureCustomProperty& object)
    {
        m_objects.AddObject(id, m_builder.CreateCustomPropertyObject(&object, false, 0), 1);
    }
    void Add(const char* id, Orvex::DataModel::IObjectsGroup& object)
    {
        m_objects.AddObject(id, m_builder.CreateObjectsGroupObject(&object, false, 0), 1);
    }
    // Accepts a string that can only be read and wraps it with a builder call of its own, separate
    // from that for writable strings.
    void Add(const char* id, const Orvex::DataModel::IConstCaptureString& object)
    {
        m_objects.AddObject(id, m_builder.CreateConstStringObject(&object, false, 0), 1);
    }

    // Null unless a test sets it, and not owned. It has to be set before an action that polls is
    // connected.
    Orvex::System::ITimerProvider* timers = nullptr;

private:
    Orvex::DataModel::CDynamicObjectBuilder m_builder;
    Orvex::Runtime::CDynamicObjectsDictionary m_objects;
};

inline void SetUpParam(Orvex::DataModel::Objects::CCaptureParam& param, double min, double max, double value)
{
    // The range comes first, so that the value is set under the new limits and not under the
    // parameter's default ones.
    param.GetEditableInfo().SetMin(min);
    param.GetEditableInfo().SetMax(max);
    param.SetValue(value);
}

// The headless back end's dialog and message-box sinks, emptied around each
// test.
class CHeadlessSinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win::IWindowBackend* backend = win::WindowSystem::Instance().Backend();
        ASSERT_NE(backend, nullptr);
        // The cast gives null if the back end is not the headless one, and the assertions below
        // then keep the test body from running.
        dialogs = dynamic_cast<win::HeadlessFileDialogSink*>(&backend->FileDialogs());
        boxes = dynamic_cast<win::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        ASSERT_NE(dialogs, nullptr);
        ASSERT_NE(boxes, nullptr);
        dialogs->Clear();
        boxes->Clear();
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has failed, when either pointer may still be null.
        if (dialogs != nullptr)
            dialogs->Clear();
        if (boxes != nullptr)
            boxes->Clear();
    }

    // Has to be called before the action runs, since the sink replies while the dialog is being
    // shown.
    void AnswerFile(const std::string& path)
    {
        win::FileDialogAnswer answer;
        answer.outcome = win::FileDialogOutcome::Chosen;
        answer.path = path;
        dialogs->SetAnswer(answer);
    }

    // The title and text of every box shown, in order.
    std::vector<std::pair<std::string, std::string>> Boxes() const
    {
        // Title and text are copied into a list of pairs, so that a test can compare every box in
        // a single expectation.
        std::vector<std::pair<std::string, std::string>> shown;
        for (const auto& box : boxes->Shown())
            shown.emplace_back(box.title, box.text);
        return shown;
    }

    // Borrowed from the back end; the fixture does not delete them.
    win::HeadlessFileDialogSink* dialogs = nullptr;
    win::HeadlessMessageBoxSink* boxes = nullptr;
};

} // namespace OrvexTest::GUIActions
