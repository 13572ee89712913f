#include "Orvex/System/CSortedDirectoryWalker.h"

#include "Orvex/System/CDirectoryWalker.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Orvex
{
namespace System
{

namespace
{

int CompareBytes(const char* a, const char* b, std::size_t count)
{
    // memcmp compares as unsigned char.
    return count > 0 ? std::memcmp(a, b, count) : 0;
}

// A stable merge sort that needs nothing of the order but an answer per pair.
// The base order of mode 1 is not transitive for every set of names (a name
// without '.' is compared whole against names compared by base), and the
// standard sorts may misbehave with such an order; this one only ever
// compares elements inside its bounds.
template <typename T, typename Less>
void StableMergeSort(std::vector<T>& items, Less less)
{
    const std::size_t count = items.size();
    if (count < 2)
        return;
    std::vector<T> buffer(count);
    for (std::size_t width = 1; width < count; width *= 2)
    {
        for (std::size_t left = 0; left < count; left += 2 * width)
        {
            const std::size_t middle = std::min(left + width, count);
            const std::size_t right = std::min(left + 2 * width, count);
            std::size_t i = left;
            std::size_t j = middle;
            std::size_t out = left;
            while (i < middle && j < right)
            {
                // Take from the right run only when it strictly comes first,
                // which keeps equal elements in their order.
                if (less(items[j], items[i]))
                    buffer[out++] = std::move(items[j++]);
                else
                    buffer[out++] = std::move(items[i++]);
            }
            while (i < middle)
                buffer[out++] = std::move(items[i++]);
            while (j < right)
                buffer[out++] = std::move(items[j++]);
        }
        items.swap(buffer);
    }
}

} // namespace

CSortedDirectoryWalker::CSortedDirectoryWalker(const char* folderPath, int sortMode)
    : m_folderPath(folderPath), m_sortMode(sortMode)
{
}

CSortedDirectoryWalker::~CSortedDirectoryWalker() = default;

bool CSortedDirectoryWalker::Precedes(const char* a, const char* b, int sortMode)
{
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    if (sortMode != 1)
        return std::strcmp(a, b) < 0;

    const char* const dotA = std::strrchr(a, '.');
    const char* const dotB = std::strrchr(b, '.');
    if (dotA == nullptr || dotB == nullptr)
        return std::strcmp(a, b) < 0;
    const std::size_t baseA = static_cast<std::size_t>(dotA - a);
    const std::size_t baseB = static_cast<std::size_t>(dotB - b);
    const int order = CompareBytes(a, b, std::min(baseA, baseB));
    return order < 0 || (order == 0 && baseA < baseB);
}

bool CSortedDirectoryWalker::IsDone() const
{
    return m_position >= m_entries.size();
}

void CSortedDirectoryWalker::SetDone()
{
    m_position = m_entries.size();
}

void CSortedDirectoryWalker::First()
{
    m_entries.clear();
    CDirectoryWalker walker(m_folderPath.GetString());
    for (walker.First(); !walker.IsDone(); walker.Next())
    {
        Entry entry;
        entry.name = walker.GetValue();
        entry.isFolder = walker.IsFolder();
        entry.isLink = walker.IsSymbolicLink();
        m_entries.push_back(std::move(entry));
    }
    const int mode = m_sortMode;
    StableMergeSort(m_entries, [mode](const Entry& a, const Entry& b) {
        return Precedes(a.name.GetString(), b.name.GetString(), mode);
    });
    m_position = 0;
}

void CSortedDirectoryWalker::Next()
{
    if (!IsDone())
        ++m_position;
}

const char* CSortedDirectoryWalker::GetValue() const
{
    return IsDone() ? "" : m_entries[m_position].name.GetString();
}

bool CSortedDirectoryWalker::IsFolder() const
{
    return !IsDone() && m_entries[m_position].isFolder;
}

bool CSortedDirectoryWalker::IsSymbolicLink() const
{
    return !IsDone() && m_entries[m_position].isLink;
}

} // namespace System
} // namespace Orvex
