#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <cstddef>
#include <string>
#include <vector>

// What the saved-state benchmarks read back: a document written by
// write(IWriteDataStream&) with the context, as XML text (attribute mode) or
// as the memory object's binary form.
namespace HalvaneBench
{

// Why the state is saved: a preset.
struct CPresetContext : Orvex::Containers::CNamedAttributes
{
    CPresetContext() { SetAttribute("ApplicativeContext", "Preset"); }
};

template <typename TWrite>
std::string SavedXmlText(const Orvex::Containers::CNamedAttributes& context, TWrite write)
{
    Orvex::Serialization::CXmlDataObject saved("Preset", Orvex::Serialization::CXmlBaseDataObject::kAttributeMode);
    saved.SetAttributes(&context);
    write(saved);
    char* text = nullptr;
    saved.ToText(text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

template <typename TWrite>
std::vector<unsigned char> SavedBinaryBytes(const Orvex::Containers::CNamedAttributes& context, TWrite write)
{
    Orvex::Serialization::CMemDataObject saved(&context);
    write(saved);
    std::vector<unsigned char> bytes(saved.GetBinarySize());
    std::size_t written = bytes.size();
    saved.WriteBinary(bytes.data(), written);
    bytes.resize(written);
    return bytes;
}

// read(const IReadDataStream&) over the document that the text or the bytes
// hold, with the context; returns what read returns.
template <typename TRead>
auto ReadXmlText(const std::string& text, const Orvex::Containers::CNamedAttributes& context, TRead read)
{
    Orvex::Serialization::CXmlDataObject document("Preset", Orvex::Serialization::CXmlBaseDataObject::kAttributeMode);
    document.Parse(text.c_str(), text.size());
    document.SetAttributes(&context);
    return read(static_cast<const Orvex::Serialization::IReadDataStream&>(document));
}

template <typename TRead>
auto ReadBinaryBytes(const std::vector<unsigned char>& bytes, const Orvex::Containers::CNamedAttributes& context,
                     TRead read)
{
    Orvex::Serialization::CMemDataObject object(&context);
    std::size_t size = bytes.size();
    object.ReadBinary(bytes.data(), size);
    return read(static_cast<const Orvex::Serialization::IReadDataStream&>(object));
}

} // namespace HalvaneBench
