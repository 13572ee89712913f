#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include "Orvex/DataModel/Support/CTestMetadataStore.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest::Persistence
{

namespace GUIDs = Orvex::Runtime::GUIDs;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::ICaptureString;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::IConstCaptureString;
using Orvex::DataModel::IConstObjectInfo;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using OrvexTest::DataModelSupport::CTestMetadataStore;

// Appends a name to a shared log each time it runs.
class CLogCommand : public Orvex::Core::ICommand
{
public:
    CLogCommand(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Execute() override { m_log.push_back(m_name); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A model parameter published as a dynamic object by the dynamic object
// builder, as a model publishes it. Its metadata is the given store (shared,
// so the test keeps reaching the live items through `metadata`).
class CModelParam
{
public:
    explicit CModelParam(const std::string& name, double value = 0.0, double defaultValue = 0.0)
        : m_built(
              Orvex::DataModel::CDynamicObjectBuilder(nullptr, nullptr, nullptr).BuildParamObject(&param, false, 0)),
          object(*m_built)
    {
        param.SetClamp(false);
        param.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, defaultValue);
        param.GetEditableInfo().SetName(name.c_str());
        param.LockedSetValue(value);
        param.GetEditableInfo().SetMetadata(&metadata);
    }
    ~CModelParam()
    {
        if (m_logCommand)
            param.GetValueChangedEvent().DisconnectAll(m_logCommand.get());
    }
    CModelParam(const CModelParam&) = delete;
    CModelParam& operator=(const CModelParam&) = delete;

    // Records the name in the log at every value change.
    void LogChanges(std::vector<std::string>& log)
    {
        m_logCommand = std::make_unique<CLogCommand>(log, param.GetInfo().GetName());
        param.GetValueChangedEvent().Connect(*m_logCommand);
    }

    CTestMetadataStore metadata;
    CCaptureParam param;

private:
    std::unique_ptr<Orvex::Runtime::CDynamicObject> m_built;

public:
    Orvex::Runtime::CDynamicObject& object;

private:
    std::unique_ptr<CLogCommand> m_logCommand;
};

// Context attributes with "ApplicativeContext" set (unset for null).
inline Orvex::Containers::CNamedAttributes ContextAttributes(const char* context)
{
    Orvex::Containers::CNamedAttributes attributes;
    if (context != nullptr)
        attributes.SetAttribute("ApplicativeContext", context);
    return attributes;
}

// Runs a function over the stream of a sub-node.
class CLambdaDeSerializer : public Orvex::Serialization::IDeSerialize
{
public:
    explicit CLambdaDeSerializer(std::function<bool(const Orvex::Serialization::IReadDataStream&)> read)
        : m_read(std::move(read))
    {
    }
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override { return m_read(stream); }

private:
    std::function<bool(const Orvex::Serialization::IReadDataStream&)> m_read;
};

} // namespace OrvexTest::Persistence
