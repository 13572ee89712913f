// The base of the VST3 binary interface: numeric types, results, interface
// identifiers (FUID), FUnknown, streams, the plug-in base and the class
// factories, with what a module exports. Written from the published interface
// facts for x86-64 Linux: PLUGIN_API is empty, records have natural alignment,
// an identifier of words l1..l4 is their 16 bytes with each word's most
// significant byte first, compared bytewise. Every interface lists its
// operations after FUnknown's three, in the published order: the order is the
// binary interface.
#pragma once

#include <cstddef>
#include <cstdint>

#ifndef PLUGIN_API
#define PLUGIN_API
#endif

namespace Steinberg
{

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using CString = const char8*;
using FIDString = const char8*;
using TUID = char[16];
using String128 = TChar[128];

enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = kResultOk,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6
};

// A 16-byte class or interface identifier. Its text is 32 upper-case
// hexadecimal digits, the four words in order ("%08X%08X%08X%08X").
class FUID
{
public:
    constexpr FUID() : data{} {}
    constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
        : data{Byte(l1, 24), Byte(l1, 16), Byte(l1, 8), Byte(l1, 0), Byte(l2, 24), Byte(l2, 16),
               Byte(l2, 8),  Byte(l2, 0),  Byte(l3, 24), Byte(l3, 16), Byte(l3, 8), Byte(l3, 0),
               Byte(l4, 24), Byte(l4, 16), Byte(l4, 8),  Byte(l4, 0)}
    {
    }

    // A null uid gives the invalid (all zero) identifier.
    static FUID fromTUID(const TUID uid);

    // False for the all-zero identifier.
    bool isValid() const;
    bool operator==(const FUID& other) const;
    bool operator!=(const FUID& other) const { return !(*this == other); }
    bool operator<(const FUID& other) const;
    // True when the 16 bytes at uid are this identifier; false for null.
    bool equals(const TUID uid) const;

    uint32 getLong1() const { return Word(0); }
    uint32 getLong2() const { return Word(4); }
    uint32 getLong3() const { return Word(8); }
    uint32 getLong4() const { return Word(12); }

    const TUID& toTUID() const { return data; }
    void toTUID(TUID result) const;

    // Exactly 32 hexadecimal digits (either case) and nothing more; anything
    // else leaves the identifier unchanged and answers false.
    bool fromString(const char8* text);
    // Writes 32 digits and a NUL: text must hold 33 characters.
    void toString(char8* text) const;

    TUID data;

private:
    static constexpr char Byte(uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFFu); }
    uint32 Word(int offset) const;
};

class FUnknown
{
public:
    // Answers kResultOk with an added reference in obj, or kNoInterface with
    // obj set to null.
    virtual tresult PLUGIN_API queryInterface(const TUID iid, void** obj) = 0;
    virtual uint32 PLUGIN_API addRef() = 0;
    virtual uint32 PLUGIN_API release() = 0;

    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

protected:
    ~FUnknown() = default;
};

// Byte streams for states and presets.
class IBStream : public FUnknown
{
public:
    enum IStreamSeekMode : int32
    {
        kIBSeekSet = 0,
        kIBSeekCur = 1,
        kIBSeekEnd = 2
    };

    virtual tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
    virtual tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
    virtual tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
    virtual tresult PLUGIN_API tell(int64* pos) = 0;

    static constexpr FUID iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

protected:
    ~IBStream() = default;
};

class ISizeableStream : public FUnknown
{
public:
    virtual tresult PLUGIN_API getStreamSize(int64& size) = 0;
    virtual tresult PLUGIN_API setStreamSize(int64 size) = 0;

    static constexpr FUID iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};

protected:
    ~ISizeableStream() = default;
};

class IPluginBase : public FUnknown
{
public:
    virtual tresult PLUGIN_API initialize(FUnknown* context) = 0;
    virtual tresult PLUGIN_API terminate() = 0;

    static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};

protected:
    ~IPluginBase() = default;
};

// Factories ---------------------------------------------------------------------

struct PFactoryInfo
{
    enum FactoryFlags : int32
    {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4
    };
    enum
    {
        kURLSize = 256,
        kEmailSize = 128,
        kNameSize = 64
    };

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

struct PClassInfo
{
    enum ClassCardinality : int32
    {
        kManyInstances = 0x7FFFFFFF
    };
    enum
    {
        kCategorySize = 32,
        kNameSize = 64
    };

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

struct PClassInfo2
{
    enum
    {
        kVendorSize = 64,
        kVersionSize = 64,
        kSubCategoriesSize = 128
    };

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

struct PClassInfoW
{
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[PClassInfo2::kSubCategoriesSize];
    char16 vendor[PClassInfo2::kVendorSize];
    char16 version[PClassInfo2::kVersionSize];
    char16 sdkVersion[PClassInfo2::kVersionSize];
};

class IPluginFactory : public FUnknown
{
public:
    virtual tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 PLUGIN_API countClasses() = 0;
    virtual tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;

    static constexpr FUID iid{0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F};

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory
{
public:
    virtual tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

    static constexpr FUID iid{0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB};

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2
{
public:
    virtual tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult PLUGIN_API setHostContext(FUnknown* context) = 0;

    static constexpr FUID iid{0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931};

protected:
    ~IPluginFactory3() = default;
};

// What a module exports, by these names: "GetPluginFactory", "ModuleEntry"
// (with the module's handle) and "ModuleExit".
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryFunc = bool (*)(void* sharedLibraryHandle);
using ModuleExitFunc = bool (*)();

// Copies text into a fixed field of count characters (NUL included), cut so
// that the field always ends with a NUL. A null text gives an empty field.
void CopyToField(char8* field, std::size_t count, const char8* text);
void CopyToField(char16* field, std::size_t count, const char16* text);
// The same, widening ASCII or UTF-8 text to UTF-16 (code points above U+FFFF
// become surrogate pairs, never split by the cut).
void CopyToField(char16* field, std::size_t count, const char8* text);

static_assert(sizeof(PFactoryInfo) == 452);
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(sizeof(FUID) == 16);

} // namespace Steinberg
