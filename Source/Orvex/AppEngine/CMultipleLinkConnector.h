#pragma once

#include "Orvex/AppEngine/CModelAttributeReaders.h"
#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/AppEngine/TConnectCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/DataModel/TMultipleCaptureObjectLink.h"

#include <string>

namespace Orvex::DataModel::Objects
{
class CMultipleCaptureParamLink;
}

namespace Orvex::AppEngine
{

// Wires a many-to-many link from its element's attributes: trigger and capture
// flags, then one deferred connect command per id of "from" and then of "to",
// so every source of an element is attached before its first target. Ids are
// split at ';' untrimmed; an empty piece still queues a command, whose failed
// look-up fails the build. The same for parameter, curve and string links.
class CMultipleLinkConnector
{
public:
    // False when "from" or "to" is missing or empty (logged by the readers,
    // nothing queued) or when the enabled state's parameter fails. Failed look-ups later in the link phase do not
    // change the result.
    template <typename TSource, typename TTarget>
    static bool Connect(CModelAttributeReaders& readers, IModelBuildContext& context,
                        IConstAppObjectsDictionary* dictionary, const Containers::IConstNamedAttributes& attributes,
                        DataModel::TMultipleCaptureObjectLink<TSource, TTarget>& link)
    {
        using Link = DataModel::TMultipleCaptureObjectLink<TSource, TTarget>;
        link.SetTriggerOnModify(attributes.IsValueEqual("trigger_condition", "modify"));
        link.SetCaptureForwarding(!attributes.IsFalse("capture_enabled"));

        std::string from;
        std::string to;
        if (!readers.ReadLinkEnds(attributes, from, to))
            return false;
        QueueEach<Link, TSource>(context, dictionary, link, &Link::AddSource, from);
        QueueEach<Link, TTarget>(context, dictionary, link, &Link::AddTarget, to);
        return context.SetupEnable(attributes, link);
    }

    // "trigger_min" and "trigger_max" each switch on their own threshold only
    // when present.
    static void SetupParamThresholds(const Containers::IConstNamedAttributes& attributes,
                                     DataModel::Objects::CMultipleCaptureParamLink& link);

private:
    template <typename TLink, typename T>
    static void QueueEach(IModelBuildContext& context, IConstAppObjectsDictionary* dictionary, TLink& link,
                          void (TLink::*method)(T*), const std::string& ids)
    {
        const Core::CCharString source(ids.c_str());
        Core::CCharString piece;
        Core::CStringTokenizer tokenizer(piece, source, ';');
        for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
            context.AddConnectCommand(new TConnectCommand<TLink, T>(dictionary, &link, method, piece.GetString()));
    }
};

} // namespace Orvex::AppEngine
