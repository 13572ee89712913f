/*
 * Describes an output with nothing beyond what DataModel::CObjectInfo holds, typed as an
 * IOutputInfo. Copy assignment forwards to that base alone, so a field added here must be copied
 * there too.
 */
#pragma once

#include "Orvex/Audio/DSP/IOutputInfo.h"
#include "Orvex/DataModel/CObjectInfo.h"

namespace Orvex::Audio::DSP
{

class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    using DataModel::CObjectInfo::operator=;

    explicit COutputInfo(const char* name = nullptr) : DataModel::CObjectInfo(name) {}
    COutputInfo(const COutputInfo& other) = default;
    COutputInfo& operator=(const COutputInfo& other)
    {
        DataModel::CObjectInfo::operator=(other);
        return *this;
    }
};

} // namespace Orvex::Audio::DSP
