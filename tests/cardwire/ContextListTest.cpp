// Contexts and the reader list.
#include <cstring>

#include "CardwireFixture.h"

namespace {

using ContextTest = CardwireTest;

TEST_F(ContextTest, ContextsAreDistinctAndReleaseInvalidatesThem) {
    CWCONTEXT second = 0;
    ASSERT_EQ(CwEstablishContext(2, nullptr, nullptr, &second), CW_S_SUCCESS);
    EXPECT_NE(second, context);
    EXPECT_EQ(CwReleaseContext(second), CW_S_SUCCESS);
    EXPECT_EQ(CwReleaseContext(second), CW_E_INVALID_HANDLE);
    uint32_t length = 0;
    EXPECT_EQ(CwListReaders(second, nullptr, nullptr, &length), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwListReaders(0, nullptr, nullptr, &length), CW_E_INVALID_HANDLE);
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_S_SUCCESS);
}

TEST_F(ContextTest, EstablishRefusesBadArguments) {
    EXPECT_EQ(CwEstablishContext(0, nullptr, nullptr, nullptr), CW_E_INVALID_PARAMETER);
    CWCONTEXT other = 0x1234;
    EXPECT_EQ(CwEstablishContext(3, nullptr, nullptr, &other), CW_E_INVALID_VALUE);
    EXPECT_EQ(other, 0x1234u);
}

TEST_F(ContextTest, ReleasingAContextFreesItsCardHandles) {
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(Connect(sim::Bench::kDesktopReader, &card, &protocol), CW_S_SUCCESS);
    ASSERT_EQ(CwReleaseContext(context), CW_S_SUCCESS);
    EXPECT_EQ(Send(card, protocol, "00 86 00 00 08"), "error 80100003");
    ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), CW_S_SUCCESS);
}

// The block the list call fills, split into its names (the final empty one is not kept).
std::vector<std::string> Names(const char* block, uint32_t length) {
    std::vector<std::string> names;
    const char* p = block;
    while (*p != '\0') {
        names.emplace_back(p);
        p += names.back().size() + 1;
    }
    EXPECT_EQ(static_cast<uint32_t>(p - block + 1), length);
    return names;
}

TEST_F(ContextTest, ListGivesTheSizeThenTheNames) {
    for (int count : {1, 2, 41}) {
        SCOPED_TRACE(count);
        std::vector<std::string> expected;
        size_t size = 1;
        for (int i = 0; i < count; ++i) {
            expected.push_back("ZORVANE QV480ZN " + std::to_string(i));
            size += expected.back().size() + 1;
        }
        bench.SetReaders(expected);
        uint32_t length = 0;
        ASSERT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_S_SUCCESS);
        EXPECT_EQ(length, size);
        std::vector<char> block(length + 8, 'x');
        ASSERT_EQ(CwListReaders(context, nullptr, block.data(), &length), CW_S_SUCCESS);
        EXPECT_EQ(length, size);
        EXPECT_EQ(Names(block.data(), length), expected);
        EXPECT_EQ(block[length], 'x');  // nothing past the list
    }
}

TEST_F(ContextTest, ListIntoTooSmallABufferWritesNothing) {
    uint32_t length = 0;
    ASSERT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_S_SUCCESS);
    std::vector<char> block(length, 'x');
    uint32_t small = length - 1;
    EXPECT_EQ(CwListReaders(context, nullptr, block.data(), &small), CW_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(small, length - 1);
    EXPECT_EQ(std::string(block.data(), block.size()), std::string(length, 'x'));
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, nullptr), CW_E_INVALID_PARAMETER);
}

TEST_F(ContextTest, NoReaderIsAFailure) {
    bench.Reset(sim::Bench::Layout::Empty);
    uint32_t length = 77;
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_E_NO_READERS_AVAILABLE);
    EXPECT_EQ(length, 77u);
}

TEST_F(ContextTest, DefaultBenchListsItsTwoReaders) {
    char block[64] = {};
    uint32_t length = sizeof block;
    ASSERT_EQ(CwListReaders(context, nullptr, block, &length), CW_S_SUCCESS);
    EXPECT_EQ(Names(block, length),
              (std::vector<std::string>{"ZORVANE QV480ZN 0", "ZORVANE VANTU340 1"}));
}

TEST_F(ContextTest, ArmedFailureIsReturnedOnceAndCounted) {
    bench.FailNext("CwListReaders", CW_E_NO_SERVICE);
    uint32_t length = 0;
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_E_NO_SERVICE);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_S_SUCCESS);
    EXPECT_EQ(bench.CallCount("CwListReaders"), 2u);
}

}  // namespace
