/* qvsamapi: access to the SAMs in the four SAM slots of the QV480 desktop reader.
 *
 * A SAM slot's reader name is exactly 17 characters: "ZORVANE QV480ZN", one character that is
 * not examined, and the slot digit '0' to '3'. Every function returns a 32-bit status (0 is
 * success) and writes its results only through its pointer arguments. The caller owns every
 * buffer. Not thread-safe: call from one thread at a time. Nothing is written to stdout. */
#ifndef QVSAMAPI_H
#define QVSAMAPI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QVSAMAPI_BUILD)
#define QVSAMAPI_API __attribute__((visibility("default")))
#else
#define QVSAMAPI_API
#endif

/* Opaque to the caller: SAMHANDLE_TAG with the slot (0 to 3) in the low byte. */
typedef uint32_t SAMHANDLE;
#define SAMHANDLE_TAG 0x10020100u

/* The PC/SC protocol request header: the protocol and the header length (always 8). */
typedef struct {
    uint32_t dwProtocol;
    uint32_t cbPciLength;
} ZOR_IO_REQUEST;

#ifdef __cplusplus
static_assert(sizeof(ZOR_IO_REQUEST) == 8, "ZOR_IO_REQUEST is two 32-bit words");
#endif

/* The stripe reader library's header defines some of these names too, with the same values. */
#ifndef SCARD_S_SUCCESS
#define SCARD_S_SUCCESS 0x00000000u
#endif
#ifndef SCARD_E_INVALID_HANDLE
#define SCARD_E_INVALID_HANDLE 0x80100003u
#endif
#ifndef SCARD_E_INVALID_PARAMETER
#define SCARD_E_INVALID_PARAMETER 0x80100004u
#endif
#ifndef SCARD_E_INSUFFICIENT_BUFFER
#define SCARD_E_INSUFFICIENT_BUFFER 0x80100008u
#endif
#ifndef SCARD_E_PROTO_MISMATCH
#define SCARD_E_PROTO_MISMATCH 0x8010000Fu
#endif
#ifndef SCARD_F_COMM_ERROR
#define SCARD_F_COMM_ERROR 0x80100013u
#endif
#ifndef SCARD_E_READER_UNSUPPORTED
#define SCARD_E_READER_UNSUPPORTED 0x8010001Au
#endif
#ifndef ZOR_E_INSUFFICIENT_RESOURCE
#define ZOR_E_INSUFFICIENT_RESOURCE 0x80100032u
#endif

#ifndef SCARD_SHARE_EXCLUSIVE
#define SCARD_SHARE_EXCLUSIVE 1u
#endif
#ifndef SCARD_PROTOCOL_T0
#define SCARD_PROTOCOL_T0 1u
#endif
#ifndef SCARD_PROTOCOL_T1
#define SCARD_PROTOCOL_T1 2u
#endif

#ifndef SCARD_LEAVE_CARD
#define SCARD_LEAVE_CARD 0u
#endif
#ifndef SCARD_RESET_CARD
#define SCARD_RESET_CARD 1u
#endif
#ifndef SCARD_UNPOWER_CARD
#define SCARD_UNPOWER_CARD 2u
#endif
#ifndef SCARD_EJECT_CARD
#define SCARD_EJECT_CARD 3u
#endif

/* The longest command that fits one request to the slot driver. */
#define ZOR_SAM_MAX_COMMAND 1015u

/* Ordinal 1. Powers the SAM of the slot named by readerName (cold reset) and selects its
 * protocol from preferredProtocols (SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1). Only
 * SCARD_SHARE_EXCLUSIVE is accepted. A slot that is still connected is warm-reset and
 * connected again; its earlier handle stays the same value.
 * Returns SCARD_S_SUCCESS, SCARD_E_INVALID_PARAMETER (null pointer, wrong length, no slot digit
 * 0 to 3), SCARD_E_READER_UNSUPPORTED (other prefix, share mode not 1), SCARD_F_COMM_ERROR,
 * SCARD_E_PROTO_MISMATCH, ZOR_E_INSUFFICIENT_RESOURCE. */
QVSAMAPI_API uint32_t ZorConnectToSAM(const char* readerName, uint32_t shareMode,
                                      uint32_t preferredProtocols, SAMHANDLE* samHandle,
                                      uint32_t* activeProtocol);

/* Ordinal 2. Frees the handle, then: SCARD_LEAVE_CARD sends nothing, SCARD_RESET_CARD
 * cold-resets, SCARD_UNPOWER_CARD and SCARD_EJECT_CARD power down, any other value warm-resets.
 * The handle is invalid afterwards even when the power request fails.
 * Returns SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_F_COMM_ERROR,
 * ZOR_E_INSUFFICIENT_RESOURCE. */
QVSAMAPI_API uint32_t ZorDisconnectToSAM(SAMHANDLE samHandle, uint32_t disposition);

/* Ordinal 3. Sends one command APDU (at most ZOR_SAM_MAX_COMMAND bytes) with the caller's
 * send header. *replyLength: in, the capacity of reply, which must hold the whole driver reply
 * (the response plus 8 bytes); out, the response length. recvHeader is not used.
 * Returns SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_E_INVALID_PARAMETER (null pointer,
 * command too long), SCARD_E_INSUFFICIENT_BUFFER, SCARD_F_COMM_ERROR (also a malformed reply),
 * ZOR_E_INSUFFICIENT_RESOURCE. */
QVSAMAPI_API uint32_t ZorTransmitToSAM(SAMHANDLE samHandle, const ZOR_IO_REQUEST* sendHeader,
                                       const uint8_t* command, uint32_t commandLength,
                                       ZOR_IO_REQUEST* recvHeader, uint8_t* reply,
                                       uint32_t* replyLength);

/* Ordinal 4. Reads the slot's state (the smart card driver interface's values: 1 absent,
 * 2 present, 3 swallowed, 4 powered, 5 negotiable, 6 specific), its current protocol and its
 * ATR (*atrLength: in, capacity; out, length). Every pointer may be null; the three driver
 * requests are sent all the same, in that order, and each value is stored as soon as its request
 * has answered: a failure of the protocol or ATR request leaves the values before it stored.
 * When the ATR does not fit, state and protocol are stored and SCARD_E_INSUFFICIENT_BUFFER is
 * returned.
 * Returns SCARD_S_SUCCESS, SCARD_E_INVALID_HANDLE, SCARD_E_INSUFFICIENT_BUFFER,
 * SCARD_F_COMM_ERROR, ZOR_E_INSUFFICIENT_RESOURCE. */
QVSAMAPI_API uint32_t ZorGetSAMStatus(SAMHANDLE samHandle, uint32_t* state, uint32_t* protocol,
                                      uint8_t* atr, uint32_t* atrLength);

#ifdef __cplusplus
}
#endif

#endif
