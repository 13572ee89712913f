/*
 * Drives a drag data object from a recording source and checks what a caller gets through its data
 * requests, its enumerators and the clipboard built on it. A request makes the source write a
 * type's bytes; the object keeps them, so later requests and listings meet the stored entry. The
 * generic container is then tested alone, with counted objects whose reference totals show who
 * holds a medium. The last tests pass well-formed and broken text and file-list blocks to the
 * format helpers through the in-memory clipboard.
 */
#include "Orvex/GUI/Win32DragDataObject.h"

#include "DataObjectTestDoubles.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/GUI/CGenericDataObjectContainer.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/GUI/Win32DataObjectClipboard.h"
#include "Orvex/GUI/Win32DataObjectFormatsIter.h"
#include "Orvex/System/ClipboardFormats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using namespace Platform::Windowing;
using Orvex::GUI::CGenericDataObjectContainer;
using Orvex::GUI::Win32DataObjectClipboard;
using Orvex::GUI::Win32DragDataObject;
using Bytes = std::vector<std::uint8_t>;

// The enumeration tests expect these names to turn into kClipboardUnicodeText and
// kClipboardFileList, so the spelling has to match the format table exactly.
constexpr const char* kText = "Orvex::Win32::CF_UNICODETEXT";
constexpr const char* kFiles = "Orvex::Win32::CF_HDROP";

// Copies the code units in the machine's byte order and adds no terminator, so a NUL has to be
// part of the text. For example, "hi" with its NUL is three units and gives 6 bytes.
Bytes Utf16(const std::u16string& text)
{
    Bytes bytes(text.size() * 2);
    std::memcpy(bytes.data(), text.data(), bytes.size());
    return bytes;
}

// A file-list header (list offset, wide flag) followed by `list`.
Bytes FileList(std::uint32_t offset, std::uint32_t wide, const Bytes& list)
{
    // The offset fills bytes 0 to 3 and the wide flag bytes 16 to 19; the bytes between stay zero.
    // The list is placed at byte 20 whatever the offset says, so a test can aim the offset
    // elsewhere: 24 skips the first four bytes of the list.
    Bytes block(20, 0);
    std::memcpy(block.data(), &offset, 4);
    std::memcpy(block.data() + 16, &wide, 4);
    block.insert(block.end(), list.begin(), list.end());
    return block;
}

// The data object's own reference is given back by the test's.
struct DataObjectPtr
{
    // A new data object starts with one reference, the one the destructor releases. The tests
    // declare the source first, so it is destroyed after this pointer has let go.
    explicit DataObjectPtr(Orvex::GUI::IDragDropSource* source) : object(new Win32DragDataObject(source)) {}
    ~DataObjectPtr() { object->Release(); }
    Win32DragDataObject* operator->() const { return object; }
    Win32DragDataObject* object;
};

std::string ReadAll(Orvex::Core::IConstBuffer* buffer)
{
    // Takes ownership, so the callers can pass the result of GetData straight in. The marker text
    // keeps a null buffer apart from an empty one.
    std::unique_ptr<Orvex::Core::IConstBuffer> owned(buffer);
    if (!owned)
    {
        return "<null>";
    }
    // The size is passed because UTF-16 data has zero bytes inside it, at which a plain C string
    // would stop.
    return std::string(static_cast<const char*>(owned->GetData()), owned->GetSize());
}

TEST(DragDataObject, ProducesEachFormatOnceOnFirstDemand)
{
    RecordingDragSource source;
    source.types = {kText};
    source.bytes[kText] = Utf16(std::u16string(u"hi\0", 3));
    DataObjectPtr data(&source);
    const FORMATETC text = Win32DragDataObject::StandardFormat(kClipboardUnicodeText);
    // The second round must be served from what the first one stored, which is why the count below
    // is 1 and not 2.
    for (int i = 0; i < 2; ++i)
    {
        STGMEDIUM medium;
        ASSERT_EQ(data->GetData(&text, &medium), S_OK);
        ASSERT_EQ(medium.tymed, TYMED_HGLOBAL);
        EXPECT_EQ(*medium.hGlobal, source.bytes[kText]);
        // The caller's medium is released before the next request, so the stored block must not
        // depend on it.
        ReleaseStgMedium(medium);
    }
    EXPECT_EQ(source.writes[kText], 1);
}

TEST(DragDataObject, AnswersRequestsItCannotServeWithoutAskingTheSource)
{
    RecordingDragSource source;
    source.types = {kText, "Halvane test type"};
    // The text can be written, so the stream request below is refused for its medium type and not
    // for missing data.
    source.bytes[kText] = Bytes{0, 0};
    DataObjectPtr data(&source);
    const std::uint32_t custom = Orvex::System::FormatIdFromName("Halvane test type");
    ASSERT_NE(custom, 0u);

    struct Case
    {
        const char* what;
        std::uint32_t format;
        std::uint32_t tymed;
        HResult get;
        HResult query;
    };
    // The custom type shows how the two calls differ: a query looks at what is offered and
    // succeeds, while GetData needs the bytes and fails because the source has none for it.
    const Case cases[] = {
        {"a stream only", kClipboardUnicodeText, TYMED_ISTREAM, DV_E_TYMED, DV_E_TYMED},
        {"a type it offers but cannot write", custom, TYMED_HGLOBAL, DV_E_CLIPFORMAT, S_OK},
        {"a type it does not offer", kClipboardFileList, TYMED_HGLOBAL, DV_E_CLIPFORMAT, DV_E_CLIPFORMAT},
        {"a format without a name", 0xBEEF, TYMED_HGLOBAL, DV_E_CLIPFORMAT, DV_E_CLIPFORMAT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        source.writes.clear();
        FORMATETC format = Win32DragDataObject::StandardFormat(c.format);
        format.tymed = c.tymed;
        STGMEDIUM medium;
        EXPECT_EQ(data->GetData(&format, &medium), c.get);
        // A failed request must leave the medium empty, so that the caller has nothing to release.
        EXPECT_EQ(medium.tymed, TYMED_NULL);
        EXPECT_EQ(data->QueryGetData(&format), c.query);
        // Only the wrong medium type has to be turned down before the source is involved. The
        // other rows may lead to a write attempt.
        if (c.tymed == TYMED_ISTREAM)
        {
            EXPECT_TRUE(source.writes.empty());
        }
    }
    // A null format gives DV_E_FORMATETC here, whereas the container tested below answers
    // E_INVALIDARG.
    EXPECT_EQ(data->GetData(nullptr, nullptr), DV_E_FORMATETC);
    EXPECT_EQ(data->QueryGetData(nullptr), DV_E_FORMATETC);
    STGMEDIUM medium;
    EXPECT_EQ(data->GetDataHere(nullptr, &medium), STG_E_MEDIUMFULL);
    EXPECT_EQ(data->DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    void* object = nullptr;
    EXPECT_EQ(data->QueryInterface(InterfaceId::DropTarget, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // A successful query hands out a reference, which the Release below gives back; without it the
    // object would outlive the test's pointer.
    ASSERT_EQ(data->QueryInterface(InterfaceId::DataObject, &object), S_OK);
    static_cast<IDataObject*>(object)->Release();
}

TEST(DragDataObject, EnumeratesStoredEntriesThenTheSourcesTypes)
{
    RecordingDragSource source;
    source.types = {kText, kFiles};
    DataObjectPtr data(&source);
    FORMATETC stored = Win32DragDataObject::StandardFormat(Orvex::System::FormatIdFromName("Halvane stored"));
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = std::make_shared<const ClipboardBlock>(ClipboardBlock{1, 2, 3});
    // Passing true hands the medium over to the data object, so the test does not release it.
    ASSERT_EQ(data->SetData(&stored, &medium, true), S_OK);

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    FORMATETC got[5];
    // A value that Next cannot leave by chance, so the check proves that the count was written.
    std::uint32_t fetched = 99;
    // Five are asked for and three exist. A partial fill counts as success here; S_FALSE is
    // expected once nothing is left.
    EXPECT_EQ(formats->Next(5, got, &fetched), S_OK);
    ASSERT_EQ(fetched, 3u);
    EXPECT_EQ(got[0].cfFormat, stored.cfFormat);
    EXPECT_EQ(got[1].cfFormat, kClipboardUnicodeText);
    EXPECT_EQ(got[2].cfFormat, kClipboardFileList);
    // The source gives only names, so the remaining fields of the entry have to be filled in by
    // the enumerator.
    EXPECT_EQ(got[2].tymed, TYMED_HGLOBAL);
    EXPECT_EQ(got[2].lindex, -1);
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(formats->Reset(), S_OK);
    // Passes the stored entry and the text, which leaves the file list as the next one.
    EXPECT_EQ(formats->Skip(2), S_OK);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, kClipboardFileList) << "the clone starts where its original stands";
    // The clone has already moved on, and the original must still stand at the file list: the two
    // positions are independent.
    EXPECT_EQ(formats->Next(1, got, &fetched), S_OK);
    EXPECT_EQ(got[0].cfFormat, kClipboardFileList);
    clone->Release();
    formats->Release();

    // The entry stored above has not been removed, yet without a types iterator the new enumerator
    // is expected to list nothing, not even that entry.
    source.withTypes = false;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE) << "a source without a types iterator";
    formats->Release();
}

TEST(DragDataObject, AnEnumeratorKeepsItsDataObjectAlive)
{
    RecordingDragSource source;
    source.types = {kText};
    // Held by a plain pointer because the test gives up its own reference midway, which
    // DataObjectPtr would do a second time.
    auto* data = new Win32DragDataObject(&source);
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    // One reference from creation and one from the enumerator make two, so 1 remains after this
    // release.
    EXPECT_EQ(data->Release(), 1u) << "the enumerator's reference is left";
    FORMATETC got;
    std::uint32_t fetched = 0;
    EXPECT_EQ(formats->Next(1, &got, &fetched), S_OK);
    EXPECT_EQ(got.cfFormat, kClipboardUnicodeText);
    // Drops the enumerator and with it the last reference to the data object, so neither may be
    // used afterwards.
    formats->Release();
}

TEST(DragDataObject, ItsClipboardReadsAndListsWhatTheSourceOffers)
{
    RecordingDragSource source;
    source.types = {kText, kFiles};
    source.bytes[kText] = Utf16(std::u16string(u"ab") + u'\0');
    DataObjectPtr data(&source);
    {
        // The inner scope ends the clipboard and its iterator before the reference count is read
        // below.
        Win32DataObjectClipboard clipboard(data.object);
        EXPECT_TRUE(clipboard.HasFormat(kText));
        EXPECT_FALSE(clipboard.HasFormat("Halvane never offered"));
        EXPECT_FALSE(clipboard.HasFormat(nullptr));
        // Two letters and a NUL are six bytes, low byte first. The length is given because the
        // literal contains zeros.
        EXPECT_EQ(ReadAll(clipboard.GetData(kText)), std::string("a\0b\0\0\0", 6));
        EXPECT_EQ(ReadAll(clipboard.GetData(kFiles)), "<null>") << "the source cannot write it";
        EXPECT_FALSE(clipboard.Clear());
        EXPECT_EQ(clipboard.GetSequenceNumber(), 0xFFFFFFFFu);
        // Zero size, null data and a null name are each refused, with the other two arguments
        // valid.
        EXPECT_FALSE(clipboard.SetData("x", 0, kText));
        EXPECT_FALSE(clipboard.SetData(nullptr, 1, kText));
        EXPECT_FALSE(clipboard.SetData("x", 1, nullptr));

        std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> names(clipboard.CreateFormatsIterator());
        // A fresh iterator counts as done until First is called, so a loop has to begin with
        // First.
        EXPECT_TRUE(names->IsDone());
        std::vector<std::string> seen;
        for (names->First(); !names->IsDone(); names->Next())
        {
            seen.push_back(names->GetValue());
        }
        // The text written on demand is stored now, and listed before the types.
        EXPECT_EQ(seen, (std::vector<std::string>{kText, kText, kFiles}));
        // Stepping on from the end must leave the iterator at the end.
        names->Next();
        EXPECT_TRUE(names->IsDone());
        names->First();
        EXPECT_STREQ(names->GetValue(), kText);
        names->SetDone();
        EXPECT_TRUE(names->IsDone());
        // Past the end the value is an empty string and not null, so it can still be read as a C
        // string.
        EXPECT_STREQ(names->GetValue(), "");
    }
    // AddRef serves to read the count: 2 means that only the test's own reference was left. The
    // Release that follows takes this extra one back.
    EXPECT_EQ(data->AddRef(), 2u) << "the clipboard and its iterator gave their references back";
    data->Release();

    // Without a data object, reads find nothing, but GetFormats still returns an iterator, which
    // stays done even after First.
    Win32DataObjectClipboard empty(nullptr);
    EXPECT_FALSE(empty.HasFormat(kText));
    EXPECT_EQ(empty.GetData(kText), nullptr);
    std::unique_ptr<Orvex::Containers::IConstValueIterator<const char*>> none(empty.GetFormats());
    none->First();
    EXPECT_TRUE(none->IsDone());
}

// A reference-counted stand-in for a stream and for a medium's owner.
class CountedObject final : public IUnknown
{
public:
    HResult QueryInterface(InterfaceId, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return ++references; }
    // Does not delete at zero, because the objects live on the test's stack and their counts are
    // read afterwards.
    std::uint32_t Release() override { return --references; }
    std::uint32_t references = 1;
};

TEST(GenericDataObjectContainer, StoresReplacesAndHandsOutCopies)
{
    CountedObject stream;
    CountedObject owner;
    {
        CGenericDataObjectContainer store;
        FORMATETC format = Win32DragDataObject::StandardFormat(kClipboardUnicodeText);
        format.tymed = TYMED_ISTREAM;
        STGMEDIUM medium;
        medium.tymed = TYMED_ISTREAM;
        medium.pUnk = &stream;
        medium.pUnkForRelease = &owner;
        // With false the caller keeps its medium, so the container must take its own reference on
        // the stream and on the owner: each goes from 1 to 2.
        ASSERT_EQ(store.SetData(&format, &medium, false), S_OK);
        EXPECT_EQ(stream.references, 2u) << "kept as a copy";
        EXPECT_EQ(owner.references, 2u);

        STGMEDIUM out;
        EXPECT_EQ(store.GetData(&format, &out), S_OK);
        EXPECT_EQ(out.pUnk, &stream);
        EXPECT_EQ(stream.references, 3u);
        ReleaseStgMedium(out);
        EXPECT_EQ(stream.references, 2u);

        FORMATETC global = Win32DragDataObject::StandardFormat(kClipboardUnicodeText);
        // The format is stored, but only as a stream, so a request for global memory fails on the
        // medium type.
        EXPECT_EQ(store.GetData(&global, &out), DV_E_TYMED);
        EXPECT_EQ(store.QueryGetData(&global), DV_E_TYMED);

        // The same format, aspect and part: the entry is reused and its
        // medium released.
        STGMEDIUM block;
        block.tymed = TYMED_HGLOBAL;
        block.hGlobal = std::make_shared<const ClipboardBlock>(ClipboardBlock{7});
        ASSERT_EQ(store.SetData(&global, &block, true), S_OK);
        // Passing true empties the caller's medium, which leaves the container as the one to
        // release the block.
        EXPECT_EQ(block.tymed, TYMED_NULL) << "taken over";
        EXPECT_EQ(store.GetCount(), 1);
        EXPECT_EQ(stream.references, 1u);
        EXPECT_EQ(owner.references, 1u);
        ASSERT_EQ(store.GetData(&global, &out), S_OK);
        EXPECT_EQ(*out.hGlobal, ClipboardBlock{7});
        ReleaseStgMedium(out);

        // Puts a stream back in, so that the container still holds a reference when the scope ends
        // and its destructor has something to release.
        STGMEDIUM again;
        again.tymed = TYMED_ISTREAM;
        again.pUnk = &stream;
        ASSERT_EQ(store.SetData(&format, &again, false), S_OK);
        EXPECT_EQ(stream.references, 2u);
    }
    EXPECT_EQ(stream.references, 1u) << "the store releases its mediums";
    EXPECT_EQ(owner.references, 1u);
}

TEST(GenericDataObjectContainer, AnswersQueriesAndBadArguments)
{
    CGenericDataObjectContainer store;
    FORMATETC text = Win32DragDataObject::StandardFormat(kClipboardUnicodeText);
    STGMEDIUM medium;
    // On an empty container the two calls differ: the query answers DV_E_TYMED and GetData answers
    // DV_E_FORMATETC.
    EXPECT_EQ(store.QueryGetData(&text), DV_E_TYMED) << "empty";
    EXPECT_EQ(store.GetData(&text, &medium), DV_E_FORMATETC);
    EXPECT_EQ(store.GetData(nullptr, &medium), E_INVALIDARG);
    EXPECT_EQ(store.GetData(&text, nullptr), E_POINTER);
    EXPECT_EQ(store.SetData(nullptr, &medium, true), E_INVALIDARG);
    EXPECT_EQ(store.SetData(&text, nullptr, true), E_INVALIDARG);
    EXPECT_EQ(store.QueryGetData(nullptr), E_INVALIDARG);

    medium.tymed = TYMED_HGLOBAL;
    // An empty block will do, since the expected answers depend only on the format fields.
    medium.hGlobal = std::make_shared<const ClipboardBlock>();
    ASSERT_EQ(store.SetData(&text, &medium, true), S_OK);
    struct Case
    {
        std::uint32_t format;
        std::uint32_t aspect;
        std::uint32_t tymed;
        HResult answer;
    };
    // One shared medium type is enough, so a mask of global memory and stream matches. When format
    // and medium type are both wrong, the medium type decides the answer, as the third row shows
    // against the second. The aspect is reported when the other two fit.
    const Case cases[] = {
        {kClipboardUnicodeText, DVASPECT_CONTENT, TYMED_HGLOBAL | TYMED_ISTREAM, S_OK},
        {kClipboardFileList, DVASPECT_CONTENT, TYMED_HGLOBAL, DV_E_CLIPFORMAT},
        {kClipboardFileList, DVASPECT_CONTENT, TYMED_ISTREAM, DV_E_TYMED},
        {kClipboardUnicodeText, DVASPECT_ICON, TYMED_HGLOBAL, DV_E_DVASPECT},
    };
    for (const Case& c : cases)
    {
        FORMATETC format = Win32DragDataObject::StandardFormat(c.format);
        format.dwAspect = c.aspect;
        format.tymed = c.tymed;
        EXPECT_EQ(store.QueryGetData(&format), c.answer) << c.format << " " << c.aspect << " " << c.tymed;
    }
}

TEST(ClipboardFormatHelpers, AFileListHoldsThePathAndEndsWithAnEmptyEntry)
{
    BlockClipboard clipboard;
    ASSERT_TRUE(Orvex::GUI::WriteFileListData(clipboard, "/a/b"));
    const Bytes& block = clipboard.blocks[kFiles];
    // Header, four UTF-16 units, the path's NUL and the list's NUL.
    ASSERT_EQ(block.size(), 32u);
    // Bytes 0 and 16 are the low bytes of the list offset and of the wide flag.
    EXPECT_EQ(block[0], 20);
    EXPECT_EQ(block[16], 1);
    EXPECT_EQ(Bytes(block.begin() + 20, block.end()), Utf16(std::u16string(u"/a/b\0\0", 6)));
    Orvex::Core::CCharString path;
    ASSERT_TRUE(Orvex::GUI::ReadFileListData(clipboard, path));
    EXPECT_STREQ(path.GetData(), "/a/b");

    EXPECT_FALSE(Orvex::GUI::WriteFileListData(clipboard, nullptr));
    EXPECT_FALSE(Orvex::GUI::WriteFileListData(clipboard, ""));

    // The two UTF-8 bytes C3 A9 are one character and become the single unit 00E9, so the block is
    // two units and a NUL, 6 bytes.
    ASSERT_TRUE(Orvex::GUI::WriteUnicodeTextData(clipboard, "h\xC3\xA9"));
    EXPECT_EQ(clipboard.blocks[kText], Utf16(std::u16string(u"h\u00E9\0", 3)));
    Orvex::Core::CCharString text;
    ASSERT_TRUE(Orvex::GUI::ReadUnicodeTextData(clipboard, text));
    EXPECT_STREQ(text.GetData(), "h\xC3\xA9");
    EXPECT_FALSE(Orvex::GUI::WriteUnicodeTextData(clipboard, nullptr));
    // The refused writes above must not have removed the blocks written before them.
    EXPECT_TRUE(Orvex::GUI::HasFileListData(clipboard));
    EXPECT_TRUE(Orvex::GUI::HasUnicodeTextData(clipboard));
}

TEST(ClipboardFormatHelpers, ReadersStayInsideTheBlock)
{
    // The 19 units are 18 written out, including the separators and the final NUL, plus the
    // literal's own terminator. That makes 38 bytes, and 58 with the header.
    const Bytes threeFiles = Utf16(std::u16string(u"/one\0/two\0/three\0\0", 19));
    struct Case
    {
        const char* what;
        Bytes block;
        bool read;
        const char* path;
    };
    // Offsets count from the start of the block. Offset 21 makes every wide unit begin at an odd
    // byte, so the reader cannot count on alignment. Offset 38 is byte 18 of the list, the NUL
    // after "/two", so the path there is empty and the read fails. A wide path ends only at a
    // whole two-byte NUL inside the block, which neither "/abc" nor the half unit provides.
    const std::vector<Case> cases = {
        {"three wide paths: the first", FileList(20, 1, threeFiles), true, "/one"},
        {"an 8-bit list", FileList(20, 0, Bytes{'/', 'x', 0, 0}), true, "/x"},
        {"a list further in", FileList(24, 1, Bytes{9, 9, 9, 9, '/', 0, 'y', 0, 0, 0, 0, 0}), true, "/y"},
        {"an odd offset", FileList(21, 1, Bytes{0, '/', 0, 'z', 0, 0, 0}), true, "/z"},
        {"under 20 bytes", Bytes(19, 0), false, ""},
        {"a header alone", FileList(20, 1, Bytes{}), false, ""},
        {"an offset past the end", FileList(4000, 1, threeFiles), false, ""},
        {"an offset at the end", FileList(38, 1, threeFiles), false, ""},
        {"a wide path without NUL", FileList(20, 1, Utf16(u"/abc")), false, ""},
        {"a half unit before the end", FileList(20, 1, Bytes{'/', 0, 'a'}), false, ""},
        {"an 8-bit path without NUL", FileList(20, 0, Bytes{'/', 'a'}), false, ""},
        {"an empty list", FileList(20, 1, Bytes{0, 0, 0, 0}), false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BlockClipboard clipboard;
        // Set directly in the map, so malformed blocks reach the reader without passing through a
        // writer.
        clipboard.blocks[kFiles] = c.block;
        // A known starting text shows that a failed read leaves the caller's string alone.
        Orvex::Core::CCharString path("untouched");
        EXPECT_EQ(Orvex::GUI::ReadFileListData(clipboard, path), c.read);
        EXPECT_STREQ(path.GetData(), c.read ? c.path : "untouched");
    }
    BlockClipboard none;
    Orvex::Core::CCharString path;
    EXPECT_FALSE(Orvex::GUI::ReadFileListData(none, path));
}

TEST(ClipboardFormatHelpers, TextReadsUpToItsNulInsideTheBlock)
{
    struct Case
    {
        const char* what;
        Bytes block;
        bool read;
        const char* text;
    };
    // Zero bytes count as empty text, but a block with content needs a complete two-byte NUL: 'a',
    // 0, 0 is one unit and half of another, so it fails. The lone surrogate D800 has no UTF-8 form
    // and is replaced by U+FFFD, the bytes EF BF BD.
    const std::vector<Case> cases = {
        {"empty data: no text", Bytes{}, true, ""},
        {"text and NUL", Utf16(std::u16string(u"ok\0", 3)), true, "ok"},
        {"text after the NUL is not read", Utf16(std::u16string(u"a\0b", 3)), true, "a"},
        {"an unpaired surrogate", Utf16(std::u16string(u"\xD800\0", 2)), true, "\xEF\xBF\xBD"},
        {"no NUL", Utf16(u"abc"), false, ""},
        {"one odd byte", Bytes{0}, false, ""},
        {"a NUL cut in half", Bytes{'a', 0, 0}, false, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        BlockClipboard clipboard;
        clipboard.blocks[kText] = c.block;
        Orvex::Core::CCharString text("untouched");
        EXPECT_EQ(Orvex::GUI::ReadUnicodeTextData(clipboard, text), c.read);
        EXPECT_STREQ(text.GetData(), c.read ? c.text : "untouched");
    }
    // A format that is absent fails, unlike one that is present with no bytes, which reads as
    // empty text.
    BlockClipboard none;
    Orvex::Core::CCharString text;
    EXPECT_FALSE(Orvex::GUI::ReadUnicodeTextData(none, text));
}

} // namespace
} // namespace OrvexTest
