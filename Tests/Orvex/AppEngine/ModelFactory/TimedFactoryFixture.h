#pragma once

// A model factory over a skin model that has a timer ticked by hand and a
// clock stepped by hand, and that reports failed lookups in the factory's log;
// with typed access to what a document built and a way to add the plug-in
// side objects a document refers to.
#include "ModelFactoryTestSupport.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Support/TimerTestDoubles.h"

#include <string>
#include <vector>

namespace ModelFactoryTest
{

struct CTimedFactoryFixture
{
    // The clock first: the objects built later start their watches on it.
    OrvexTest::CFakeClock clock;
    OrvexTest::CManualTimerProvider timers;
    Orvex::CoreUtilities::CMemMessageLog log;
    Orvex::AppEngine::CSkinParser parser{&log};
    Orvex::AppEngine::CSkinModel model{&timers, nullptr, nullptr, &log};
    Orvex::AppEngine::CSkinModelFactory factory{&log, &parser, &model, nullptr};

    // A fixture of the family folder, read with the pre-parse.
    bool Parse(const char* file) { return factory.ParseModel(DataFile(file).c_str(), true); }

    // The object under id as T, or null; nothing is logged.
    template <typename T>
    T* Get(const char* id)
    {
        auto* objects = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&model.GetObjectsDictionary());
        return objects != nullptr ? objects->GetObject<T>(id, false) : nullptr;
    }

    // A writable parameter in [min, max] registered before the document is
    // read, as the plug-in's own objects are; the model owns it.
    Orvex::DataModel::Objects::CCaptureParam* AddParam(const char* id, double min, double max, double value)
    {
        auto* param = new Orvex::DataModel::Objects::CCaptureParam();
        param->GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, min, max, min);
        param->SetValue(value);
        model.AddObject(id, param, nullptr, 1);
        return param;
    }

    // The error lines only, without their "E: " mark.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors = ModelFactoryTest::Errors(log);
        for (std::string& error : errors)
            error.erase(0, 3);
        return errors;
    }

    // The clock moves on by the period, then every timer ticks once.
    void Tick(int milliseconds)
    {
        OrvexTest::CFakeClock::AdvanceMs(milliseconds);
        timers.TickAll();
    }
};

} // namespace ModelFactoryTest
