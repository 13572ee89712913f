#include "Orvex/AppEngine/SkinModel/CSkinModel.h"

#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CSingleThreadInvoker.h"

#include <gtest/gtest.h>

namespace
{

using Orvex::AppEngine::CSkinModel;
using Orvex::AppEngine::CSkinModelExposure;
namespace Objects = Orvex::DataModel::Objects;
namespace TypeGUID = Orvex::Runtime::GUIDs::TypeGUID;

// A source model named dsp with gain (exposed) and mix (not exposed).
struct SSource
{
    explicit SSource(Orvex::System::IThreadInvoker* invoker) : gain(nullptr), mix(nullptr), model(nullptr, invoker)
    {
        model.SetName("dsp");
        model.AddObject("gain", static_cast<Orvex::DataModel::ICaptureParam*>(&gain), nullptr, 0);
        model.AddObject("mix", static_cast<Orvex::DataModel::ICaptureParam*>(&mix), nullptr, 0);
        model.AddExposedObject("gain", nullptr);
    }

    // The objects outlive the model, which disconnects their links.
    Objects::CMTCaptureParam gain;
    Objects::CMTCaptureParam mix;
    CSkinModel model;
};

TEST(SkinModelExposureFunctions, SameThreadExposureSharesTheExposedObjectsUnderFullIds)
{
    SSource source(nullptr);
    CSkinModel target(nullptr, nullptr);
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjects(target, source.model, nullptr));
    EXPECT_EQ(target.FindObject("dsp.gain"), source.model.FindObject("gain"));
    EXPECT_EQ(target.FindObject("dsp.mix"), nullptr);

    CSkinModel filtered(nullptr, nullptr);
    CSkinModelExposure include;
    include.AddExposedPattern("dsp.*");
    CSkinModelExposure exclude;
    exclude.AddExposedPattern("dsp.mix");
    EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsFiltered(filtered, source.model, &include, &exclude));
    EXPECT_EQ(filtered.FindObject("dsp.mix"), nullptr);
    EXPECT_NE(filtered.FindObject("dsp.mix.value_changed"), nullptr);
    EXPECT_EQ(filtered.FindObject("dsp.gain.max"), source.model.FindObject("gain.max"));
}

TEST(SkinModelExposureFunctions, ProxiesAcrossThreadsAreOwnedByTheTargetAlsoWhenRefused)
{
    Orvex::System::CSingleThreadInvoker sourceThread(0.5f);
    SSource source(&sourceThread);
    Objects::CMTCaptureParam taken(nullptr);
    {
        CSkinModel target(nullptr, nullptr);
        ASSERT_TRUE(target.AddObject("dsp.gain", static_cast<Orvex::DataModel::ICaptureParam*>(&taken), nullptr, 0));
        // The proxy of gain is refused (its id is taken): the model keeps it
        // until Clear, and nobody else deletes it.
        EXPECT_FALSE(Orvex::AppEngine::ExposeNamedObjectsMT(target, source.model, nullptr));
        EXPECT_NE(target.FindObject("dsp"), nullptr);
        auto* kept = static_cast<Orvex::DataModel::ICaptureParam*>(
            target.FindObject("dsp.gain")->GetObject(TypeGUID::ICaptureParam));
        EXPECT_EQ(kept, &taken);

        CSkinModel second(nullptr, nullptr);
        EXPECT_TRUE(Orvex::AppEngine::ExposeNamedObjectsMT(second, source.model, nullptr));
        ASSERT_NE(second.FindObject("dsp.gain"), nullptr);
        EXPECT_NE(second.FindObject("dsp.gain.info"), nullptr);
        EXPECT_NE(second.FindObject("dsp.gain.value_changed"), nullptr);
        EXPECT_EQ(second.FindObject("dsp.mix"), nullptr);
        second.Clear();
        EXPECT_EQ(second.FindObject("dsp.gain"), nullptr);
    }
}

} // namespace
