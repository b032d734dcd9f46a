// The console's text conversions: bytes to the log panels' hexadecimal text, and typed
// hexadecimal pairs and decimal text to numbers. No state, no windows.
#pragma once

#include <cstdint>
#include <string>

// Two upper-case digits and one blank per byte: exactly 3 * count characters.
std::string BytesToHexText(const uint8_t* bytes, int32_t count);

// Two characters 0-9 / A-F (capitals only) to one byte. `text` must hold at least two readable
// characters or a terminator within the first two; the second is not read when the first fails.
bool HexPairToByte(const char* text, uint8_t* value);

// `count` characters 0-9 to a value; false (output untouched) for an empty text or any other
// character. No overflow check: the callers' fields hold at most five characters.
bool DecTextToInt(const char* text, uint32_t count, int32_t* value);
