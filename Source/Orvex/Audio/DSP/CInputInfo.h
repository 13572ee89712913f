/*
 * Makes a concrete input description out of CObjectInfo, which holds the name; assignment copies
 * just that base, as the class has no data of its own.
 */
#pragma once

#include "Orvex/Audio/DSP/IInputInfo.h"
#include "Orvex/DataModel/CObjectInfo.h"

namespace Orvex::Audio::DSP
{

class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    using DataModel::CObjectInfo::operator=;

    explicit CInputInfo(const char* name = nullptr) : DataModel::CObjectInfo(name) {}
    CInputInfo(const CInputInfo& other) = default;
    CInputInfo& operator=(const CInputInfo& other)
    {
        DataModel::CObjectInfo::operator=(other);
        return *this;
    }
};

} // namespace Orvex::Audio::DSP
