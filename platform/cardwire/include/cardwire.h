/* cardwire: the card library the console drives every main-slot operation through.
 *
 * C ABI. Handles and counts are 32 bits wide; every call returns a 32-bit status, 0 on
 * success, failures in the PC/SC family 0x801000xx. The maker's library is imported by
 * ordinal; ordinals mean nothing in ELF, so each function names its ordinal here.
 *
 * Backends (a setting of this stand-in only): CARDWIRE_BACKEND=bench (the default) runs on
 * the virtual bench, CARDWIRE_BACKEND=pcsc on pcsc-lite.
 */
#ifndef CARDWIRE_H
#define CARDWIRE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(CARDWIRE_BUILD)
#define CARDWIRE_API __attribute__((visibility("default")))
#else
#define CARDWIRE_API
#endif

typedef uint32_t CWCONTEXT; /* context handle */
typedef uint32_t CWHANDLE;  /* card handle */

/* PC/SC reader-state record. 56 bytes where pointers are 32 bits. */
typedef struct {
    const char* szReader;
    uint32_t pvUserData;
    uint32_t dwCurrentState;
    uint32_t dwEventState;
    uint32_t cbAtr;
    uint8_t rgbAtr[36];
} CW_READERSTATE;

/* PC/SC protocol header: protocol (1 = T=0, 2 = T=1) and header length (8). */
typedef struct {
    uint32_t dwProtocol;
    uint32_t cbPciLength;
} CW_IO_REQUEST;

#ifdef __cplusplus
static_assert(sizeof(CW_IO_REQUEST) == 8, "SCARD_IO_REQUEST is 8 bytes");
static_assert(offsetof(CW_READERSTATE, rgbAtr) == sizeof(void*) + 16, "reader state layout");
static_assert(sizeof(void*) != 4 || sizeof(CW_READERSTATE) == 56, "56 bytes on 32 bits");
#endif

#define CW_STATE_UNAWARE 0x0000u
#define CW_STATE_CHANGED 0x0002u
#define CW_STATE_UNKNOWN 0x0004u
#define CW_STATE_UNAVAILABLE 0x0008u
#define CW_STATE_EMPTY 0x0010u
#define CW_STATE_PRESENT 0x0020u
#define CW_STATE_INUSE 0x0100u

#define CW_SHARE_EXCLUSIVE 1u
#define CW_SHARE_SHARED 2u
#define CW_PROTOCOL_T0 1u
#define CW_PROTOCOL_T1 2u
#define CW_PROTOCOL_MEMORY 0x10u /* a synchronous memory card */
#define CW_LEAVE_CARD 0u
#define CW_RESET_CARD 1u
#define CW_UNPOWER_CARD 2u
#define CW_EJECT_CARD 3u
#define CW_INFINITE 0xFFFFFFFFu

/* Status values (PC/SC names). */
#define CW_S_SUCCESS 0x00000000u
#define CW_F_INTERNAL_ERROR 0x80100001u
#define CW_E_CANCELLED 0x80100002u
#define CW_E_INVALID_HANDLE 0x80100003u
#define CW_E_INVALID_PARAMETER 0x80100004u
#define CW_E_NO_MEMORY 0x80100006u
#define CW_E_INSUFFICIENT_BUFFER 0x80100008u
#define CW_E_UNKNOWN_READER 0x80100009u
#define CW_E_TIMEOUT 0x8010000Au
#define CW_E_SHARING_VIOLATION 0x8010000Bu
#define CW_E_NO_SMARTCARD 0x8010000Cu
#define CW_E_PROTO_MISMATCH 0x8010000Fu
#define CW_E_NOT_READY 0x80100010u
#define CW_E_INVALID_VALUE 0x80100011u
#define CW_F_COMM_ERROR 0x80100013u
#define CW_E_NOT_TRANSACTED 0x80100016u
#define CW_E_READER_UNAVAILABLE 0x80100017u
#define CW_E_CARD_UNSUPPORTED 0x8010001Cu
#define CW_E_NO_SERVICE 0x8010001Du
#define CW_E_SERVICE_STOPPED 0x8010001Eu
#define CW_E_UNSUPPORTED_FEATURE 0x80100022u
#define CW_E_NO_READERS_AVAILABLE 0x8010002Eu
#define CW_W_UNRESPONSIVE_CARD 0x80100066u
#define CW_W_UNPOWERED_CARD 0x80100067u
#define CW_W_RESET_CARD 0x80100068u
#define CW_W_REMOVED_CARD 0x80100069u
#define CW_W_SECURITY_VIOLATION 0x8010006Au
#define CW_W_WRONG_CHV 0x8010006Bu
#define CW_W_CHV_BLOCKED 0x8010006Cu

/* ---- Reader and card calls ---- */

/* 110: scope (0); two reserved pointers (null); the context written. */
CARDWIRE_API uint32_t CwEstablishContext(uint32_t scope, const void* reserved1,
                                         const void* reserved2, CWCONTEXT* context);
/* 111 */
CARDWIRE_API uint32_t CwReleaseContext(CWCONTEXT context);
/* 114: groups (null = all); the buffer (null = ask for the size); in: its size, out: the
 * size used. The list is zero-terminated names ended by an empty name. */
CARDWIRE_API uint32_t CwListReaders(CWCONTEXT context, const char* groups, char* readers,
                                    uint32_t* readersLength);
/* 141: returns at once for a record whose current state differs from the reader's. */
CARDWIRE_API uint32_t CwGetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                                        uint32_t count);
/* 144 */
CARDWIRE_API uint32_t CwConnect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                                uint32_t preferredProtocols, CWHANDLE* card,
                                uint32_t* activeProtocol);
/* 147 */
CARDWIRE_API uint32_t CwDisconnect(CWHANDLE card, uint32_t disposition);
/* 153: in: the response capacity, out: the response length. */
CARDWIRE_API uint32_t CwTransmit(CWHANDLE card, const CW_IO_REQUEST* sendPci,
                                 const uint8_t* sendBuffer, uint32_t sendLength,
                                 CW_IO_REQUEST* recvPci, uint8_t* recvBuffer, uint32_t* recvLength);
/* 102: in: the text capacity, out: the number of text bytes (not zero-terminated). */
CARDWIRE_API uint32_t CwGetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength);

/* ---- SLE4432/4442 ---- */
/* 1: in: bytes asked for, out: bytes delivered. */
CARDWIRE_API uint32_t CwSLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                        uint32_t* length);
/* 2 */
CARDWIRE_API uint32_t CwSLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                         uint32_t length);
/* 4: the 4 bytes of the protection memory. */
CARDWIRE_API uint32_t CwSLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4);
/* 5 */
CARDWIRE_API uint32_t CwSLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                            uint32_t length);
/* 6: the 4 bytes of the security memory (error counter, PSC). */
CARDWIRE_API uint32_t CwSLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4);
/* 7 */
CARDWIRE_API uint32_t CwSLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                             uint32_t length);
/* 8: the three PSC bytes. */
CARDWIRE_API uint32_t CwSLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3);

/* ---- SLE4418/4428 ---- */
/* 21 */
CARDWIRE_API uint32_t CwSLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data,
                                                uint32_t address, uint32_t length);
/* 23 */
CARDWIRE_API uint32_t CwSLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                         uint32_t length);
/* 25 */
CARDWIRE_API uint32_t CwSLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data,
                                                   uint32_t address, uint32_t length);
/* 26: one protect-bit byte per data byte (1 = protected). */
CARDWIRE_API uint32_t CwSLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                               uint32_t address, uint32_t* length);
/* 27 */
CARDWIRE_API uint32_t CwSLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                        uint32_t* length);
/* 28: the two PSC bytes. */
CARDWIRE_API uint32_t CwSLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2);

/* ---- SLE4404 ---- */
/* 40 */
CARDWIRE_API uint32_t CwSLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                          uint32_t* length);
/* 41 */
CARDWIRE_API uint32_t CwSLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                        uint32_t* length);
/* 42 */
CARDWIRE_API uint32_t CwSLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2);
/* 43 */
CARDWIRE_API uint32_t CwSLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2,
                                                uint8_t code3, uint8_t code4);
/* 44 */
CARDWIRE_API uint32_t CwSLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length);
/* 45 */
CARDWIRE_API uint32_t CwSLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                           uint32_t length);
/* 47 */
CARDWIRE_API uint32_t CwSLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address,
                                         uint32_t length);

/* ---- SLE4406/4436/5536 ---- */
/* 70 */
CARDWIRE_API uint32_t CwSLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                          uint32_t* length);
/* 71: the five counter stage bytes. */
CARDWIRE_API uint32_t CwSLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5);
/* 72 */
CARDWIRE_API uint32_t CwSLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                           uint32_t length);
/* 73 */
CARDWIRE_API uint32_t CwSLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value);
/* 74 */
CARDWIRE_API uint32_t CwSLE4436ReloadCounter(CWHANDLE card, uint8_t address);
/* 75: the three transport code bytes. */
CARDWIRE_API uint32_t CwSLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                               uint8_t code3);

/* ---- I2C memory cards ---- */
/* 90 */
CARDWIRE_API uint32_t CwI2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                                uint32_t* length, uint8_t dummy, uint8_t addressBytes);
/* 91 */
CARDWIRE_API uint32_t CwI2CWrite(CWHANDLE card, uint8_t command, uint32_t address,
                                 const uint8_t* data, uint32_t length, uint8_t addressBytes);

#ifdef __cplusplus
}
#endif

#endif
