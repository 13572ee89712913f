/*
 * Checks the in-memory stream in two forms: one that grows as it is written, and a view confined
 * to bytes the caller supplies. RunSteps plays a table of operations on one stream and compares
 * the result and the cursor after each, so a row depends on the rows before it and cannot be moved
 * alone. Content looks at the final bytes directly rather than through a read. The other tests
 * cover refused arguments, the interfaces the stream answers to and its reference count.
 */
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Steinberg;

std::string Content(const MemoryStream& stream)
{
    // Passing the size keeps embedded zeros, where a conversion from a bare pointer would stop at
    // the first one.
    return std::string(stream.getData(), static_cast<std::size_t>(stream.getSize()));
}

// One operation on a stream and what it must answer.
struct Step
{
    enum Kind
    {
        Write,
        Read,
        Seek,
        Resize
    };
    Kind kind;
    std::string text; // written, or expected from a read
    int64 position; // seek position, read count or new size
    // Only Seek rows use this; the others leave it 0.
    int32 mode;
    tresult result;
    // Compared after refused operations too, which shows that a failure leaves the cursor where it
    // was.
    int64 cursorAfter;
};

void RunSteps(MemoryStream& stream, const std::vector<Step>& steps)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Step& step = steps[i];
        switch (step.kind)
        {
        case Step::Write:
        {
            // Starts at -1 so that a call which never sets the count is noticed; a failed write
            // has to report 0.
            int32 written = -1;
            std::string bytes = step.text;
            EXPECT_EQ(step.result, stream.write(bytes.data(), static_cast<int32>(bytes.size()), &written));
            EXPECT_EQ(step.result == kResultOk ? static_cast<int32>(bytes.size()) : 0, written);
            break;
        }
        case Step::Read:
        {
            // The buffer has the requested size, so a Read row needs a non-negative position. The
            // expected text may be shorter, as only the reported count is compared.
            std::string buffer(static_cast<std::size_t>(step.position), '\0');
            int32 read = -1;
            EXPECT_EQ(step.result, stream.read(buffer.data(), static_cast<int32>(step.position), &read));
            EXPECT_EQ(step.text, buffer.substr(0, static_cast<std::size_t>(read)));
            break;
        }
        case Step::Seek:
            EXPECT_EQ(step.result, stream.seek(step.position, step.mode));
            break;
        case Step::Resize:
            EXPECT_EQ(step.result, stream.setStreamSize(step.position));
            break;
        }
        int64 cursor = -1;
        EXPECT_EQ(kResultOk, stream.tell(&cursor));
        EXPECT_EQ(step.cursorAfter, cursor);
    }
}

TEST(Vst3MemoryStreamTests, WritesSeeksReadsAndResizesFollowTheCursor)
{
    MemoryStream stream;
    // The cursor may stand past the end: from 6, a seek of 2 gives 8, and the write of one byte
    // there moves it to 9. Shrinking to 4 keeps the cursor at 9. Growing again to 6 must show two
    // zeros, not the "E!" that stood there before the cut.
    RunSteps(stream, {
                    {Step::Write, "state", 0, 0, kResultOk, 5},
                    {Step::Seek, "", 0, IBStream::kIBSeekSet, kResultOk, 0},
                    {Step::Read, "sta", 3, 0, kResultOk, 3},
                    {Step::Read, "te", 10, 0, kResultOk, 5}, // past the end: what remains
                    {Step::Read, "", 4, 0, kResultOk, 5},
                    {Step::Seek, "", -2, IBStream::kIBSeekEnd, kResultOk, 3},
                    {Step::Write, "TE!", 0, 0, kResultOk, 6}, // overwrites and grows
                    {Step::Seek, "", 2, IBStream::kIBSeekCur, kResultOk, 8},
                    {Step::Write, "x", 0, 0, kResultOk, 9}, // the gap reads as zeros
                    {Step::Seek, "", -1, IBStream::kIBSeekSet, kInvalidArgument, 9},
                    {Step::Seek, "", 0, 7, kInvalidArgument, 9},
                    {Step::Resize, "", 4, 0, kResultOk, 9},
                    {Step::Seek, "", 0, IBStream::kIBSeekSet, kResultOk, 0},
                    {Step::Read, "staT", 9, 0, kResultOk, 4},
                    {Step::Resize, "", -1, 0, kInvalidArgument, 4},
                    {Step::Resize, "", 6, 0, kResultOk, 4},
                    {Step::Read, std::string(2, '\0'), 5, 0, kResultOk, 6},
                });
    // Without the explicit 6 the literal would end at its first zero and compare as "staT".
    EXPECT_EQ(std::string("staT\0\0", 6), Content(stream));
    int64 size = 0;
    EXPECT_EQ(kResultOk, stream.getStreamSize(size));
    EXPECT_EQ(6, size);
}

TEST(Vst3MemoryStreamTests, ViewStaysInsideTheCallersBytes)
{
    char bytes[4] = {'a', 'b', 'c', 'd'};
    MemoryStream stream(bytes, sizeof(bytes));
    RunSteps(stream, {
                    {Step::Read, "ab", 2, 0, kResultOk, 2},
                    {Step::Write, "XY", 0, 0, kResultOk, 4},
                    {Step::Write, "Z", 0, 0, kResultFalse, 4}, // no room
                    {Step::Resize, "", 8, 0, kResultFalse, 4},
                    {Step::Seek, "", 0, IBStream::kIBSeekSet, kResultOk, 0},
                    {Step::Read, "abXY", 8, 0, kResultOk, 4},
                });
    // The array itself has changed: the view writes through to the caller's bytes, which therefore
    // have to outlive it.
    EXPECT_EQ(std::string("abXY"), std::string(bytes, 4));
}

TEST(Vst3MemoryStreamTests, BadArgumentsAreRefusedBeforeAnyAccess)
{
    MemoryStream stream;
    int32 count = -1;
    EXPECT_EQ(kInvalidArgument, stream.write(nullptr, 4, &count));
    EXPECT_EQ(0, count);
    char byte = 0;
    // The count argument may be omitted, in writes and in reads.
    EXPECT_EQ(kInvalidArgument, stream.write(&byte, -1));
    EXPECT_EQ(kInvalidArgument, stream.read(&byte, -1));
    EXPECT_EQ(kInvalidArgument, stream.read(nullptr, 1));
    EXPECT_EQ(kInvalidArgument, stream.tell(nullptr));
    // Past the largest size a stream may have: refused, nothing allocated.
    EXPECT_EQ(kInvalidArgument, stream.seek(MemoryStream::kMaxSize + 1, IBStream::kIBSeekSet));
    // The limit itself is a legal cursor position, but no byte fits there. The size staying 0
    // shows that neither the seek nor the failed write extended the stream.
    ASSERT_EQ(kResultOk, stream.seek(MemoryStream::kMaxSize, IBStream::kIBSeekSet));
    EXPECT_EQ(kOutOfMemory, stream.write(&byte, 1));
    EXPECT_EQ(0, stream.getSize());
    EXPECT_EQ(kInvalidArgument, stream.setStreamSize(MemoryStream::kMaxSize + 1));
}

TEST(Vst3MemoryStreamTests, AnswersBothStreamInterfaces)
{
    MemoryStream stream;
    void* found = nullptr;
    // Each answer is compared after a cast, because base subobjects can sit at different addresses
    // and a caller casts the void pointer straight back to the interface it asked for.
    ASSERT_EQ(kResultOk, stream.queryInterface(ISizeableStream::iid.toTUID(), &found));
    EXPECT_EQ(static_cast<ISizeableStream*>(&stream), found);
    ASSERT_EQ(kResultOk, stream.queryInterface(IBStream::iid.toTUID(), &found));
    EXPECT_EQ(static_cast<IBStream*>(&stream), found);
    EXPECT_EQ(kNoInterface, stream.queryInterface(IPluginBase::iid.toTUID(), &found));
    // The pointer still held the IBStream answer, so null here proves that a failed query clears
    // it.
    EXPECT_EQ(nullptr, found);
    // The two references taken above; an unbalanced release stops at 0.
    EXPECT_EQ(2u, stream.release());
    EXPECT_EQ(1u, stream.release());
    EXPECT_EQ(0u, stream.release());
    EXPECT_EQ(0u, stream.release());
}

} // namespace
