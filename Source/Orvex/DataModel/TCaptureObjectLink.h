#pragma once

#include "Orvex/DataModel/TBaseCaptureObjectLink.h"

namespace Orvex::DataModel
{

// A link that copies the source's value into the target as it is; the
// target decides whether the write is a change.
template <typename TSource, typename TTarget>
class TCaptureObjectLink : public TBaseCaptureObjectLink<TSource, TTarget>
{
public:
    explicit TCaptureObjectLink(TSource* source = nullptr, TTarget* target = nullptr)
        : TBaseCaptureObjectLink<TSource, TTarget>(source, target)
    {
    }

protected:
    void Update() override
    {
        TSource* source = this->GetSource();
        TTarget* target = this->GetTarget();
        if (source != nullptr && target != nullptr)
            target->SetValue(source->GetValue());
    }
};

} // namespace Orvex::DataModel
