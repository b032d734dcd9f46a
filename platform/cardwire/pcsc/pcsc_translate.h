// Translations between pcsc-lite's records and the console's, as plain functions on plain
// data, so that they are tested (and fuzzed) without pcscd. Deliberately free of
// <winscard.h>: its DWORD and handle types share names with ours and differ in size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cardwire.h"

namespace cardwire::pcsc {

// The most records one status call takes; pcsc-lite itself refuses more than 16.
inline constexpr uint32_t kMaxStateRecords = 64;

// The console's reader-list block from pcsc-lite's multi-string: names up to and including
// the first empty one, every name zero-terminated, so a damaged native list still yields a
// well-formed block. readers null: only the size is written. A block too small for the list:
// CW_E_INSUFFICIENT_BUFFER, nothing written.
uint32_t PutReaderList(const char* names, size_t namesLength, char* readers,
                       uint32_t* readersLength);

// The bytes PutReaderList delivers for this native list (final empty name included).
size_t ReaderListSize(const char* names, size_t namesLength);

// Checks the console's records before they go to pcsc-lite: a null array with records to
// read, too many records, a record without a name.
uint32_t CheckReaderStates(const CW_READERSTATE* states, uint32_t count);

// pcsc-lite's answer for one record, as read from its SCARD_READERSTATE.
struct NativeState {
    uint64_t eventState;
    uint64_t atrLength;
    const uint8_t* atr;  // the record's ATR array
    size_t atrCapacity;  // its size (pcsc-lite's MAX_ATR_SIZE)
};

// Event state, ATR and its length into the console's record; the ATR is cut to what both
// arrays hold, so a bogus native length never reads or writes past either.
void PutReaderState(const NativeState& from, CW_READERSTATE* to);

// The reader type when the reader gives no attribute for it: pcsc-lite names a reader
// "<friendly name> <interface> <slot>" (two hex pairs); the friendly name is the type.
std::string_view ReaderTypeFromName(std::string_view readerName);

// A reader attribute text (zero-terminated or not) cut to the first zero byte; then copied
// into text, at most *textLength bytes, *textLength set to the bytes written.
uint32_t PutReaderType(std::string_view type, uint8_t* text, uint32_t* textLength);
std::string_view AttributeText(const uint8_t* attribute, size_t length);

}  // namespace cardwire::pcsc
