/*
 * Holds a matrix of observations with the analysis and the map derived from it; only the
 * observations and the number of variables are compared and saved. A caller empties the value with
 * Reset, adds rows, then calls Update, which refreshes both derived parts. Copying and loading a
 * matrix end in the same Update. GetObject answers only to the class GUID, which is what makes the
 * cast in IsEqual valid.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"

#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Orvex::AppEngine::ModelActions
{

namespace
{
constexpr const char* kVariablesCount = "variables_count";
constexpr const char* kValuesCount = "values_count";
constexpr const char* kBinaryData = "binary_data";

bool IsClassKey(const char* key)
{
    return key != nullptr && std::strcmp(key, CPCADataPropertyValue::GetStaticTypeGUID()) == 0;
}
} // namespace

CPCADataPropertyValue::CPCADataPropertyValue() : m_components(0), m_map(m_components) {}

CPCADataPropertyValue::CPCADataPropertyValue(const CPCADataPropertyValue& other)
    : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(), IDynamicPropertyValue(),
      m_components(other.m_components), m_map(m_components)
{
    // The map is tied to this object's own components, so nothing is taken from the other map. The
    // dirty mark makes Update analyse the copied observations again.
    m_components.MarkDirty();
    Update();
}

CPCADataPropertyValue::~CPCADataPropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CPCADataPropertyValue::Clone() const
{
    return new CPCADataPropertyValue(*this);
}

bool CPCADataPropertyValue::IsEqual(const IDynamicPropertyValue& other) const
{
    const auto* value = static_cast<const CPCADataPropertyValue*>(other.GetObject(GetStaticTypeGUID()));
    if (value == nullptr)
        return false;
    if (value == this)
        return true;
    const Eigen::MatrixXd& mine = m_components.GetObservations();
    const Eigen::MatrixXd& theirs = value->m_components.GetObservations();
    // The sizes are compared first because Eigen's == needs matrices of equal dimensions.
    return GetVariablesCount() == value->GetVariablesCount() && mine.rows() == theirs.rows() &&
           mine.cols() == theirs.cols() && mine == theirs;
}

const void* CPCADataPropertyValue::GetObject(const char* key) const
{
    return IsClassKey(key) ? this : nullptr;
}

void* CPCADataPropertyValue::GetObject(const char* key)
{
    return IsClassKey(key) ? this : nullptr;
}

bool CPCADataPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Eigen::MatrixXd& data = m_components.GetObservations();
    // Eigen keeps a MatrixXd column by column: 3 values of 2 variables take 48 bytes, the first
    // variable's 3 doubles before the second's.
    const auto bytes = static_cast<std::size_t>(data.size()) * sizeof(double);
    return stream.WriteInt64(kVariablesCount, GetVariablesCount()) &&
           stream.WriteInt64(kValuesCount, static_cast<std::int64_t>(data.rows())) &&
           stream.WriteBytes(kBinaryData, data.data(), bytes);
}

bool CPCADataPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    std::int64_t variables = GetVariablesCount();
    std::int64_t values = GetValuesCount();
    const bool readVariables = stream.ReadInt64(kVariablesCount, variables);
    const bool readValues = stream.ReadInt64(kValuesCount, values);
    // With neither count in the stream, the load succeeds and leaves the present data as it is.
    if (!readVariables && !readValues)
        return true;

    constexpr auto kMaxVariables = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max());
    std::uint64_t cells = 0;
    std::uint64_t bytes = 0;
    // Signs are tested first, since a negative count cast to unsigned would turn huge. The
    // variables must also fit the int that Reset takes. For example, 3 variables with 4 values
    // give 12 cells and 96 bytes.
    if (variables < 0 || values < 0 || variables > kMaxVariables ||
        __builtin_mul_overflow(static_cast<std::uint64_t>(variables), static_cast<std::uint64_t>(values), &cells) ||
        __builtin_mul_overflow(cells, sizeof(double), &bytes) ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
    {
        Reset(0);
        return false;
    }
    // An empty matrix needs no bytes, but its number of variables is still kept.
    if (variables == 0 || values == 0)
    {
        Reset(static_cast<int>(variables));
        Update();
        return true;
    }

    // The size first, so that a count the bytes do not back allocates nothing.
    std::size_t stored = 0;
    if (!stream.ReadBytes(kBinaryData, nullptr, stored) || stored != bytes)
    {
        Reset(0);
        return false;
    }
    Reset(static_cast<int>(variables));
    Eigen::MatrixXd& data = m_components.GetObservations();
    data.resize(static_cast<Eigen::Index>(values), static_cast<Eigen::Index>(variables));
    // The length is checked again after the real read, and a single NaN or infinity rejects the
    // whole matrix.
    if (!stream.ReadBytes(kBinaryData, data.data(), stored) || stored != bytes || !data.allFinite())
    {
        Reset(0);
        return false;
    }
    // The matrix was filled directly, and Update analyses only what is marked dirty.
    m_components.MarkDirty();
    Update();
    return true;
}

void CPCADataPropertyValue::Reset(int variablesCount)
{
    m_components.SetDimension(variablesCount);
    m_components.Clear();
    // Rebuilt at once, so that the map does not go on describing the observations just removed.
    m_map.Build();
}

void CPCADataPropertyValue::Update()
{
    // An empty matrix is not analysed, but the map is rebuilt in either case.
    if (m_components.IsDirty() && m_components.GetObservations().size() > 0)
        m_components.Compute();
    m_map.Build();
}

} // namespace Orvex::AppEngine::ModelActions

template struct Orvex::Runtime::TStaticFactory<Orvex::AppEngine::ModelActions::CPCADataPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
