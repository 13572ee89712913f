/*
 * Clones the source curves into an n-ary operation, writes that one operation to the targets, then
 * drops the clones, so the operation is empty between updates.
 */
#include "Orvex/DataModel/Objects/CMultipleCaptureCurveLink.h"

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/IFunctionsOperationCreator.h"
#include "Orvex/Math/TFunctionsOperation.h"

#include <cstdint>

namespace Orvex::DataModel::Objects
{

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_operation(new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(0, 1))
{
}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink() = default;

void CMultipleCaptureCurveLink::SetOperation(const Math::IFunctionsOperationCreator* creator)
{
    if (creator == nullptr)
        return;
    m_operation.reset(creator->CreateOperation());
    m_operation->SetCount(0);
    // Ownership must be on before Update stores its clones, since nothing else here deletes them.
    m_operation->SetOwned(1);
    UpdateForOption();
}

void CMultipleCaptureCurveLink::Update(IConstCaptureCurve* source)
{
    const auto& sources = GetSources();
    m_operation->SetCount(static_cast<std::int32_t>(sources.size()));
    for (std::size_t i = 0; i < sources.size(); ++i)
        m_operation->SetFunction(static_cast<std::int32_t>(i), sources[i]->source->GetValue().Clone());
    for (ICaptureCurve* target : GetTargets())
    {
        // A target that is also the triggering source is skipped, so an update does not overwrite
        // its own origin.
        if (!IsSame(target, source))
            target->SetValue(*m_operation);
    }
    m_operation->SetCount(0);
}

} // namespace Orvex::DataModel::Objects
