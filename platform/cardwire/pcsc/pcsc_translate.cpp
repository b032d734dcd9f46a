#include "pcsc_translate.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace cardwire::pcsc {

namespace {

// Bytes of the native block that belong to names before the first empty one, and whether
// the last of them lacks its terminating zero (a list cut short).
struct NameRun {
    size_t length;
    bool unterminated;
};

NameRun ScanNames(const char* names, size_t namesLength) {
    size_t at = 0;
    while (names != nullptr && at < namesLength && names[at] != '\0') {
        const void* end = std::memchr(names + at, '\0', namesLength - at);
        if (end == nullptr) {
            return {namesLength, true};
        }
        at = static_cast<size_t>(static_cast<const char*>(end) - names) + 1;
    }
    return {at, false};
}

}  // namespace

size_t ReaderListSize(const char* names, size_t namesLength) {
    const NameRun run = ScanNames(names, namesLength);
    return run.length + (run.unterminated ? 1 : 0) + 1;
}

uint32_t PutReaderList(const char* names, size_t namesLength, char* readers,
                       uint32_t* readersLength) {
    if (readersLength == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    const NameRun run = ScanNames(names, namesLength);
    const size_t size = run.length + (run.unterminated ? 1 : 0) + 1;
    if (size > UINT32_MAX) {
        return CW_E_INSUFFICIENT_BUFFER;
    }
    if (readers == nullptr) {
        *readersLength = static_cast<uint32_t>(size);
        return CW_S_SUCCESS;
    }
    if (*readersLength < size) {
        return CW_E_INSUFFICIENT_BUFFER;
    }
    if (run.length > 0) {
        std::memcpy(readers, names, run.length);
    }
    size_t at = run.length;
    if (run.unterminated) {
        readers[at++] = '\0';
    }
    readers[at] = '\0';
    *readersLength = static_cast<uint32_t>(size);
    return CW_S_SUCCESS;
}

uint32_t CheckReaderStates(const CW_READERSTATE* states, uint32_t count) {
    if (count == 0) {
        return CW_S_SUCCESS;
    }
    if (states == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    if (count > kMaxStateRecords) {
        return CW_E_INVALID_VALUE;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // A record the console never filled (no reader listed) has no name.
        if (states[i].szReader == nullptr) {
            return CW_E_UNKNOWN_READER;
        }
    }
    return CW_S_SUCCESS;
}

void PutReaderState(const NativeState& from, CW_READERSTATE* to) {
    to->dwEventState = static_cast<uint32_t>(from.eventState);
    const size_t held = from.atr == nullptr ? 0 : from.atrCapacity;
    const size_t length =
        static_cast<size_t>(std::min<uint64_t>({from.atrLength, held, sizeof(to->rgbAtr)}));
    if (length > 0) {
        std::memcpy(to->rgbAtr, from.atr, length);
    }
    std::memset(to->rgbAtr + length, 0, sizeof(to->rgbAtr) - length);
    to->cbAtr = static_cast<uint32_t>(length);
}

std::string_view ReaderTypeFromName(std::string_view readerName) {
    std::string_view name = readerName;
    for (int group = 0; group < 2; ++group) {
        const size_t n = name.size();
        const bool hexPair = n >= 3 && name[n - 3] == ' ' &&
                             std::isxdigit(static_cast<unsigned char>(name[n - 2])) &&
                             std::isxdigit(static_cast<unsigned char>(name[n - 1]));
        if (!hexPair) {
            return readerName;  // not a pcsc-lite name: the name itself
        }
        name.remove_suffix(3);
    }
    return name.empty() ? readerName : name;
}

std::string_view AttributeText(const uint8_t* attribute, size_t length) {
    if (attribute == nullptr) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(attribute);
    const void* zero = std::memchr(text, '\0', length);
    return {text,
            zero == nullptr ? length : static_cast<size_t>(static_cast<const char*>(zero) - text)};
}

uint32_t PutReaderType(std::string_view type, uint8_t* text, uint32_t* textLength) {
    if (text == nullptr || textLength == nullptr) {
        return CW_E_INVALID_PARAMETER;
    }
    const size_t length = std::min<size_t>(type.size(), *textLength);
    if (length > 0) {
        std::memcpy(text, type.data(), length);
    }
    *textLength = static_cast<uint32_t>(length);
    return CW_S_SUCCESS;
}

}  // namespace cardwire::pcsc
