#pragma once

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>

namespace Orvex::Serialization
{

// Reads the list form of TStdContainerSerializer back into an existing list:
// existing elements are read in place, missing ones created (and prepared by
// the optional initialiser before they are read), surplus ones erased. The
// list and the initialiser are not owned and must outlive the deserializer.
template <typename T>
class TStdContainerDeSerializer : public virtual IDeSerialize
{
public:
    using Initializer = Core::TIArgCommand<T&>;

    TStdContainerDeSerializer(std::list<T>& list, const char* prefix, Initializer* initializer = nullptr)
        : m_list(&list), m_names(prefix), m_initializer(initializer)
    {
    }

    // True once DeSerializeFrom has run, whatever its result: tells the owner
    // whether the list was reached at all.
    bool WasRead() const { return m_read; }

    // True when every read succeeded, else the stream's incremental flag.
    // Fails at once, with the list unchanged, when a non-incremental stream
    // lacks the count, when the saved count is negative, or when a complete
    // stream's count names more elements than it holds. An incremental stream
    // may leave elements out: new ones are appended as created (and
    // initialised), existing ones stay as they are; it may grow the list by
    // CStdContainerNames::kMaxIncrementalGrowth elements at most.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        m_read = true;
        const bool incremental = stream.IsIncremental();
        const std::size_t oldSize = m_list->size();

        std::int32_t savedCount = 0;
        std::size_t count = oldSize;
        if (stream.ReadInt(m_names.CountName().GetString(), savedCount))
        {
            if (savedCount < 0)
                return false;
            count = static_cast<std::size_t>(savedCount);
        }
        else if (!incremental)
        {
            return false;
        }

        // A saved count is outside input: before creating elements for it, a
        // complete stream must hold its last element.
        if (count > oldSize)
        {
            const bool backed = incremental
                                    ? count - oldSize <= CStdContainerNames::kMaxIncrementalGrowth
                                    : TStdContainerElement<T>::Probe(stream, m_names.ItemName(count - 1).GetString());
            if (!backed)
                return false;
        }

        bool result = true;
        std::size_t index = 0;
        for (auto it = m_list->begin(); it != m_list->end() && index < count; ++it, ++index)
            result = TStdContainerElement<T>::Read(stream, m_names.ItemName(index).GetString(), *it) && result;

        for (index = oldSize; index < count; ++index)
        {
            T element{};
            if (m_initializer != nullptr)
                m_initializer->Execute(element);
            result = TStdContainerElement<T>::Read(stream, m_names.ItemName(index).GetString(), element) && result;
            // Once a read of a full stream failed no later element is kept, so
            // stop here rather than walk the rest of a count.
            if (!result && !incremental)
                break;
            m_list->push_back(std::move(element));
        }

        if (count < oldSize)
            m_list->erase(std::next(m_list->begin(), static_cast<std::ptrdiff_t>(count)), m_list->end());

        return result || incremental;
    }

private:
    std::list<T>* m_list;
    CStdContainerNames m_names;
    Initializer* m_initializer;
    bool m_read = false;
};

} // namespace Orvex::Serialization
