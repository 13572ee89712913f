#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Orvex/DataModel/InfoText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include <cmath>

namespace Orvex::DataModel::Objects
{

namespace
{

// Whether a setter should store value over stored. A NaN is never stored (it
// would make every later comparison fail and poison the range); a stored NaN
// is replaced by any number so that a bad range can be mended.
bool ShouldReplace(double stored, double value)
{
    if (std::isnan(value))
        return false;
    return std::isnan(stored) || value < stored || value > stored;
}

// The converter of an info given none: one per kind, made at first use and
// never changed (an info hands it out read-only), so that an info whose
// converter is replaced at once (every parameter a model reads) makes none.
// Copies share it too; any other converter is cloned. Static objects, so
// that a plug-in module unloaded by its host takes them with it.
bool IsWholeType(int valueType)
{
    return valueType == kParamBoolean || valueType == kParamInteger || valueType == kParamTrigger;
}

IParamValueToText* SharedDefaultValueToText(int valueType)
{
    static CParamValueToText whole("%.0f", false, "{value}");
    static CParamValueToText real("%.2f", false, "{value}");
    return IsWholeType(valueType) ? &whole : &real;
}

bool IsSharedDefault(const IParamValueToText& valueToText)
{
    return &valueToText == SharedDefaultValueToText(kParamInteger) ||
           &valueToText == SharedDefaultValueToText(kParamReal);
}

// The source's converter for another info: the shared one as it is, else a
// clone the other owns.
IParamValueToText* CopyOf(const IParamValueToText& source)
{
    return IsSharedDefault(source) ? const_cast<IParamValueToText*>(&source) : source.Clone();
}

} // namespace

IParamValueToText* CParamInfo::CreateDefaultValueToText(int valueType)
{
    return new CParamValueToText(IsWholeType(valueType) ? "%.0f" : "%.2f", false, "{value}");
}

CParamInfo::CParamInfo(int valueType, double min, double max, double defaultValue, const char* name, const char* unit,
                       const char* comment, IParamValueToText* valueToText, IParamPositionMapper* positionMapper,
                       const Runtime::IClonableNamedObjectsFactory* metadata)
    : CObjectInfo(name, comment, metadata), m_valueType(valueType), m_unit(unit), m_min(min),
      m_max(max), m_default(defaultValue), m_linearMapper(valueType, min, max),
      m_valueToText(valueToText != nullptr ? valueToText : SharedDefaultValueToText(valueType),
                    valueToText != nullptr ? 1 : 0),
      m_positionMapper(positionMapper != nullptr ? positionMapper : &m_linearMapper, positionMapper != nullptr ? 1 : 0)
{
}

CParamInfo::CParamInfo(const CParamInfo& other) : CParamInfo(static_cast<const IConstParamInfo&>(other)) {}

CParamInfo::CParamInfo(const IConstParamInfo& other)
    : CObjectInfo(static_cast<const IConstObjectInfo&>(other)), m_valueType(other.GetValueType()),
      m_min(other.GetMin()), m_max(other.GetMax()),
      m_default(other.GetDefault()), m_linearMapper(m_valueType, m_min, m_max),
      m_valueToText(CopyOf(other.GetValueToText()), IsSharedDefault(other.GetValueToText()) ? 0 : 1),
      m_positionMapper(&m_linearMapper, 0)
{
    CopyUnit(other);
    if (IParamPositionMapper* custom = CloneCustomMapper(other))
        m_positionMapper.Set(custom, 1);
}

CParamInfo::~CParamInfo()
{
    m_positionMapper.Release();
    m_valueToText.Release();
}

CParamInfo& CParamInfo::operator=(const CParamInfo& source)
{
    CopyFrom(static_cast<const IConstParamInfo&>(source));
    return *this;
}

CParamInfo& CParamInfo::operator=(const IConstParamInfo& source)
{
    CopyFrom(source);
    return *this;
}

int CParamInfo::GetValueType() const
{
    return m_valueType;
}

const char* CParamInfo::GetUnit() const
{
    return InfoText::OrEmpty(m_unit.Get());
}

const IParamValueToText& CParamInfo::GetValueToText() const
{
    return *m_valueToText.Get();
}

const IParamPositionMapper& CParamInfo::GetPositionMapper() const
{
    return *m_positionMapper.Get();
}

double CParamInfo::GetMin() const
{
    return m_min;
}

double CParamInfo::GetDefault() const
{
    return m_default;
}

double CParamInfo::GetMax() const
{
    return m_max;
}

void CParamInfo::SetValueType(int valueType)
{
    if (valueType == m_valueType)
        return;
    m_valueType = valueType;
    m_linearMapper.SetValueType(valueType);
    Notify();
}

void CParamInfo::SetUnit(const char* unit)
{
    m_unit.Set(unit);
    Notify();
}

void CParamInfo::SetMin(double value)
{
    if (!ShouldReplace(m_min, value))
        return;
    m_min = value;
    m_linearMapper.SetMin(value);
    Notify();
}

void CParamInfo::SetDefault(double value)
{
    if (!ShouldReplace(m_default, value))
        return;
    m_default = value;
    Notify();
}

void CParamInfo::SetMax(double value)
{
    if (!ShouldReplace(m_max, value))
        return;
    m_max = value;
    m_linearMapper.SetMax(value);
    Notify();
}

void CParamInfo::SetValueToText(IParamValueToText* valueToText, bool owned)
{
    // The info promises a converter at all times.
    if (valueToText == nullptr)
        return;
    m_valueToText.Set(valueToText, owned ? 1 : 0);
    Notify();
}

void CParamInfo::SetPositionMapper(IParamPositionMapper* positionMapper, bool owned)
{
    if (positionMapper == nullptr)
        return;
    // The embedded mapper is never deleted, whatever flag the caller gives.
    if (positionMapper == &m_linearMapper)
        owned = false;
    m_positionMapper.Set(positionMapper, owned ? 1 : 0);
    Notify();
}

void CParamInfo::UseLinearPositionMapper()
{
    m_positionMapper.Set(&m_linearMapper, 0);
    Notify();
}

bool CParamInfo::IsUsingLinearPositionMapper() const
{
    return m_positionMapper.Get() == &m_linearMapper;
}

void CParamInfo::CopyFrom(const IConstObjectInfo& source)
{
    CObjectInfo::CopyFrom(source);
}

void CParamInfo::CopyFrom(const IConstParamInfo& source)
{
    CopyObjectInfo(source);
    CopyParamFields(source);
    Notify();
}

void CParamInfo::AssignFrom(const IConstParamInfo& source)
{
    CopyNames(source);
    CopyParamFields(source);
    Notify();
}

void CParamInfo::CopyParamFields(const IConstParamInfo& source)
{
    m_default = source.GetDefault();
    m_max = source.GetMax();
    m_linearMapper.SetMax(m_max);
    m_min = source.GetMin();
    m_linearMapper.SetMin(m_min);
    m_valueType = source.GetValueType();
    m_linearMapper.SetValueType(m_valueType);
    CopyUnit(source);
    // Clones first: the source may be this info, whose strategies the Set
    // calls would delete.
    IParamValueToText* valueToText = CopyOf(source.GetValueToText());
    IParamPositionMapper* positionMapper = CloneCustomMapper(source);
    m_valueToText.Set(valueToText, IsSharedDefault(*valueToText) ? 0 : 1);
    if (positionMapper != nullptr)
        m_positionMapper.Set(positionMapper, 1);
    else
        m_positionMapper.Set(&m_linearMapper, 0);
}

void CParamInfo::CopyUnit(const IConstParamInfo& source)
{
    const auto* info = dynamic_cast<const CParamInfo*>(&source);
    m_unit.CopyFrom(info != nullptr ? &info->m_unit : nullptr, source.GetUnit());
}

IParamPositionMapper* CParamInfo::CloneCustomMapper(const IConstParamInfo& source)
{
    // A source on its embedded linear mapper hands over no mapper: a clone of
    // it would keep the source's range and ignore the copy's later changes.
    const auto* info = dynamic_cast<const CParamInfo*>(&source);
    if (info != nullptr && info->IsUsingLinearPositionMapper())
        return nullptr;
    return source.GetPositionMapper().Clone();
}

} // namespace Orvex::DataModel::Objects
