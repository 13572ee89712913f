// libFuzzer entry for the shared text form of values: every parser over
// outside text, and the round trip of whatever a parser accepts.
#include "Orvex/Serialization/ValueText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

namespace ValueText = Orvex::Serialization::ValueText;

// Uses abort rather than assert, so a failed check ends the run even in a build with NDEBUG
// defined, and libFuzzer keeps the input.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// NaN never equals itself, so two NaNs are matched explicitly. The plain comparison also treats
// 0.0 and -0.0 as the same.
template <typename T>
bool SameReal(T a, T b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Compares values, not spelling: the printed text may differ from the input as long as it parses
// to the same value. Text that a parser refuses is skipped.
void Numbers(const char* text)
{
    std::int32_t i = 0;
    if (ValueText::ParseInt(text, i))
    {
        std::int32_t back = 0;
        Check(ValueText::ParseInt(ValueText::FormatInt(i).GetString(), back) && back == i);
    }
    std::int64_t l = 0;
    if (ValueText::ParseInt64(text, l))
    {
        std::int64_t back = 0;
        Check(ValueText::ParseInt64(ValueText::FormatInt64(l).GetString(), back) && back == l);
    }
    double d = 0.0;
    if (ValueText::ParseDouble(text, d))
    {
        double back = 0.0;
        Check(ValueText::ParseDouble(ValueText::FormatDouble(d).GetString(), back) && SameReal(back, d));
    }
    float f = 0.0f;
    if (ValueText::ParseFloat(text, f))
    {
        float back = 0.0f;
        Check(ValueText::ParseFloat(ValueText::FormatFloat(f).GetString(), back) && SameReal(back, f));
    }
    bool b = false;
    if (ValueText::ParseBool(text, b))
    {
        // Starts as the opposite of b, so a parser that reports success without storing a result
        // fails the check.
        bool back = !b;
        Check(ValueText::ParseBool(ValueText::FormatBool(b).GetString(), back) && back == b);
    }
}

void Bytes(const char* text)
{
    unsigned char* raw = nullptr;
    std::size_t size = 0;
    const bool decoded = ValueText::ParseBytes(text, raw, size);
    std::unique_ptr<unsigned char[]> data(raw);

    // An arbitrary marker: a refused text must leave the caller's count untouched.
    std::size_t counted = 12345;
    Check(ValueText::ParseBytes(text, nullptr, counted) == decoded);
    if (!decoded)
    {
        Check(counted == 12345);
        return;
    }
    Check(data != nullptr && counted == size);

    // The spare byte is not announced: for three decoded bytes the array holds four, but room says
    // 3 and must still be 3 afterwards.
    std::unique_ptr<unsigned char[]> copy(new unsigned char[size + 1]);
    std::size_t room = size;
    Check(ValueText::ParseBytes(text, copy.get(), room) && room == size);
    Check(size == 0 || std::memcmp(copy.get(), data.get(), size) == 0);

    unsigned char* again = nullptr;
    std::size_t againSize = 0;
    Check(ValueText::ParseBytes(ValueText::FormatBytes(data.get(), size).GetString(), again, againSize));
    std::unique_ptr<unsigned char[]> ownedAgain(again);
    Check(againSize == size && (size == 0 || std::memcmp(again, data.get(), size) == 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The fuzzer's bytes have no terminator, so the string supplies one. A zero byte inside the
    // input ends the text early: the bytes '1', 0, '2' are parsed as "1".
    const std::string text(reinterpret_cast<const char*>(data), size);
    Numbers(text.c_str());
    Bytes(text.c_str());
    return 0;
}
