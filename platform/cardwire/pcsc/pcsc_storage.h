// The memory-card calls that the PC/SC storage-card commands can carry, over any APDU
// exchange: READ BINARY (FF B0), UPDATE BINARY (FF D6) and VERIFY (FF 20). Free of
// <winscard.h>, so it is tested against card models without pcscd.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cardwire.h"

namespace cardwire::pcsc {

// Sends one command APDU and fills the response (data and status word); the transport's
// PC/SC status.
using Exchange =
    std::function<uint32_t(const std::vector<uint8_t>& command, std::vector<uint8_t>* response)>;

// One short APDU moves at most 255 bytes: Le 00 would mean 256 to some readers and 0 to
// others, so it is never sent.
inline constexpr uint32_t kChunk = 255;
// P1 P2 address a 16-bit space.
inline constexpr uint32_t kAddressSpace = 0x10000;

// A status word other than 90 00 as a PC/SC status:
//   63 Cx        CW_W_WRONG_CHV           (wrong code, x tries left)
//   69 83        CW_W_CHV_BLOCKED         (no tries left)
//   69 82        CW_W_SECURITY_VIOLATION  (memory protected, or code not yet verified)
//   6D 00, 6E 00 CW_E_UNSUPPORTED_FEATURE (no storage-card commands: a processor card)
//   others       CW_F_COMM_ERROR
uint32_t StatusForSw(uint8_t sw1, uint8_t sw2);

// Reads *length bytes from address into buffer, *length set to the bytes read: fewer when
// the card ends its memory early (short data or 62 82). The buffer is written only on
// success.
uint32_t StorageRead(const Exchange& exchange, uint32_t address, uint8_t* buffer, uint32_t* length);
// Writes length bytes at address.
uint32_t StorageWrite(const Exchange& exchange, const uint8_t* data, uint32_t address,
                      uint32_t length);
// Presents a verification code of count bytes (FF 20 00 00 Lc code).
uint32_t StorageVerify(const Exchange& exchange, const uint8_t* code, uint32_t count);

}  // namespace cardwire::pcsc
