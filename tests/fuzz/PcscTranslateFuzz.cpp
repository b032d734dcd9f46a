// The pcsc backend's translations of what pcsc-lite hands back: a reader multi-string of any
// shape, status records with any ATR length, reader names and attribute texts. Every block is
// sized exactly, so a read or write past one is caught.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "pcsc_translate.h"

namespace {

using namespace cardwire::pcsc;

constexpr size_t kNativeAtrSize = 33;  // pcsc-lite's MAX_ATR_SIZE

void CheckReaderList(const std::vector<uint8_t>& native) {
    std::unique_ptr<char[]> names(new char[native.size() + 1]);
    if (!native.empty()) std::memcpy(names.get(), native.data(), native.size());
    const size_t size = ReaderListSize(names.get(), native.size());
    FUZZ_CHECK(size >= 1);

    uint32_t length = 0;
    FUZZ_CHECK(PutReaderList(names.get(), native.size(), nullptr, &length) == CW_S_SUCCESS);
    FUZZ_CHECK(length == size);
    FUZZ_CHECK(PutReaderList(names.get(), native.size(), nullptr, nullptr) != CW_S_SUCCESS);

    // One byte short: refused, nothing written.
    if (size > 1) {
        std::vector<char> shortBlock(size - 1, '\x7F');
        uint32_t shortLength = static_cast<uint32_t>(size - 1);
        FUZZ_CHECK(PutReaderList(names.get(), native.size(), shortBlock.data(), &shortLength) ==
                   CW_E_INSUFFICIENT_BUFFER);
        for (char c : shortBlock) FUZZ_CHECK(c == '\x7F');
    }

    std::unique_ptr<char[]> block(new char[size]);
    uint32_t blockLength = static_cast<uint32_t>(size);
    FUZZ_CHECK(PutReaderList(names.get(), native.size(), block.get(), &blockLength) ==
               CW_S_SUCCESS);
    FUZZ_CHECK(blockLength == size);
    // Well formed: zero-terminated names, none empty, then one empty name at the very end.
    FUZZ_CHECK(block[size - 1] == '\0');
    size_t at = 0;
    while (block[at] != '\0') {
        const std::string_view name(block.get() + at);
        FUZZ_CHECK(at + name.size() < size - 1);
        // Every name is the native one at the same place.
        FUZZ_CHECK(std::memcmp(name.data(), native.data() + at, name.size()) == 0);
        at += name.size() + 1;
    }
    FUZZ_CHECK(at == size - 1);
}

void CheckReaderState(FuzzInput& in) {
    NativeState from{};
    from.eventState = static_cast<uint64_t>(in.U32()) << (in.Bool() ? 32 : 0);
    from.atrLength = in.Bool() ? in.U32() : static_cast<uint64_t>(in.U32()) << 32 | in.U32();
    std::unique_ptr<uint8_t[]> atr(new uint8_t[kNativeAtrSize]);
    const std::vector<uint8_t> bytes = in.Bytes(kNativeAtrSize);
    std::memset(atr.get(), 0xEE, kNativeAtrSize);
    if (!bytes.empty()) std::memcpy(atr.get(), bytes.data(), bytes.size());
    from.atr = in.Bool() ? nullptr : atr.get();
    from.atrCapacity = kNativeAtrSize;

    auto to = std::make_unique<CW_READERSTATE>();
    std::memset(to.get(), 0xCC, sizeof *to);
    PutReaderState(from, to.get());
    const size_t held = from.atr == nullptr ? 0 : kNativeAtrSize;
    const size_t expected = std::min<uint64_t>(from.atrLength, held);
    FUZZ_CHECK(to->cbAtr == expected);
    FUZZ_CHECK(to->dwEventState == static_cast<uint32_t>(from.eventState));
    if (expected > 0) FUZZ_CHECK(std::memcmp(to->rgbAtr, atr.get(), expected) == 0);
    for (size_t i = expected; i < sizeof to->rgbAtr; ++i) FUZZ_CHECK(to->rgbAtr[i] == 0);
}

void CheckNames(const std::vector<uint8_t>& raw, uint32_t capacity) {
    const std::string name(raw.begin(), raw.end());
    const std::string_view type = ReaderTypeFromName(name);
    FUZZ_CHECK(type.data() == name.data());
    FUZZ_CHECK(type.size() <= name.size());
    FUZZ_CHECK(!type.empty() || name.empty());

    std::unique_ptr<uint8_t[]> attribute(new uint8_t[raw.size() + 1]);
    if (!raw.empty()) std::memcpy(attribute.get(), raw.data(), raw.size());
    const std::string_view text = AttributeText(attribute.get(), raw.size());
    FUZZ_CHECK(text.size() <= raw.size());
    FUZZ_CHECK(std::memchr(text.data(), '\0', text.size()) == nullptr);
    FUZZ_CHECK(text.size() == raw.size() || raw[text.size()] == 0);
    FUZZ_CHECK(AttributeText(nullptr, raw.size()).empty());

    capacity %= 64;
    std::unique_ptr<uint8_t[]> out(new uint8_t[capacity + 1]);
    uint32_t length = capacity;
    FUZZ_CHECK(PutReaderType(text, out.get(), &length) == CW_S_SUCCESS);
    FUZZ_CHECK(length == std::min<size_t>(text.size(), capacity));
    FUZZ_CHECK(std::memcmp(out.get(), text.data(), length) == 0);
    FUZZ_CHECK(PutReaderType(text, nullptr, &length) != CW_S_SUCCESS);
}

void CheckStateRecords(FuzzInput& in) {
    const uint32_t count = in.Byte() % (kMaxStateRecords + 8);
    std::vector<CW_READERSTATE> states(count == 0 ? 1 : count);
    static const char name[] = "reader";
    bool allNamed = true;
    for (uint32_t i = 0; i < count; ++i) {
        states[i] = {};
        const bool named = in.Bool() || in.Empty();
        states[i].szReader = named ? name : nullptr;
        allNamed = allNamed && named;
    }
    const uint32_t result = CheckReaderStates(states.data(), count);
    if (count == 0 || (count <= kMaxStateRecords && allNamed))
        FUZZ_CHECK(result == CW_S_SUCCESS);
    else
        FUZZ_CHECK(result != CW_S_SUCCESS);
    FUZZ_CHECK(CheckReaderStates(nullptr, count) ==
               (count == 0 ? CW_S_SUCCESS : CW_E_INVALID_PARAMETER));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t what = in.Byte();
    switch (what % 4) {
        case 0:
            CheckReaderList(in.Rest());
            break;
        case 1:
            CheckReaderState(in);
            break;
        case 2: {
            const uint32_t capacity = in.Byte();
            CheckNames(in.Rest(), capacity);
            break;
        }
        default:
            CheckStateRecords(in);
            break;
    }
    return 0;
}
