/* vantumsr: the magnetic stripe reader of a self-service card reader.
 *
 * Calling order: ZorOpenMSR once per reader; ZorReadMSR; while it answers ZOR_W_WAIT_FOR_SWIPE,
 * ZorWaitForMSR at intervals until it answers something else, or ZorDisableMSR to give up;
 * finally ZorCloseMSR. Call from one thread at a time. Every function writes a trace line
 * "[function]text" to standard output at its entry and at most outcomes. The ordinals are
 * those of the original import table; an ELF library has none. */
#ifndef VANTUMSR_H
#define VANTUMSR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VANTUMSR_BUILD)
#define VANTUMSR_API __attribute__((visibility("default")))
#else
#define VANTUMSR_API
#endif

/* MSRHANDLE_TAG with the device number (0..3) in the low byte; opaque to the caller. */
typedef uint32_t MSRHANDLE;
#define MSRHANDLE_TAG 0x10030300u

/* One swipe, owned by the caller; written only when a read succeeds, and then only the first
 * TrackNLength bytes of each TrackNData (0..255). */
typedef struct {
    uint8_t Track1Data[256];
    uint32_t Track1Length;
    uint8_t Track2Data[256];
    uint32_t Track2Length;
    uint8_t Track3Data[256];
    uint32_t Track3Length;
} MSR_Data;

#ifdef __cplusplus
static_assert(sizeof(MSR_Data) == 780, "MSR_Data is 780 bytes");
#else
_Static_assert(sizeof(MSR_Data) == 780, "MSR_Data is 780 bytes");
#endif

/* Status values. The SAM slot library's header defines some of these names too, with the same
 * values. */
#ifndef SCARD_S_SUCCESS
#define SCARD_S_SUCCESS 0x00000000u
#endif
#ifndef SCARD_E_INVALID_HANDLE
#define SCARD_E_INVALID_HANDLE 0x80100003u /* the handle is not one given out */
#endif
#ifndef SCARD_E_INVALID_PARAMETER
#define SCARD_E_INVALID_PARAMETER 0x80100004u /* null pointer, or no device number 0..3 */
#endif
#ifndef SCARD_F_COMM_ERROR
#define SCARD_F_COMM_ERROR 0x80100013u /* the read or disable request failed */
#endif
#ifndef SCARD_E_READER_UNAVAILABLE
#define SCARD_E_READER_UNAVAILABLE 0x80100017u /* the stripe reader driver did not open */
#endif
#ifndef ZOR_E_INSUFFICIENT_RESOURCE
#define ZOR_E_INSUFFICIENT_RESOURCE 0x80100032u /* no event for the read request */
#endif
#ifndef ZOR_E_BAD_STATUS_BYTE
#define ZOR_E_BAD_STATUS_BYTE 0x80100033u /* the reply's status byte is an error */
#endif
#ifndef ZOR_E_READ_MSR_FAIL
#define ZOR_E_READ_MSR_FAIL 0x80100034u /* the stripe could not be read (status 0xFF) */
#endif
#ifndef ZOR_E_WAIT_FOR_MSR_FAIL
#define ZOR_E_WAIT_FOR_MSR_FAIL 0x80100035u /* no read waiting, or the poll failed */
#endif
#ifndef ZOR_W_WAIT_FOR_SWIPE
#define ZOR_W_WAIT_FOR_SWIPE 0x8010006Au /* no swipe yet: poll with ZorWaitForMSR */
#endif

/* Ordinal 1. Opens the stripe reader of the reader whose name ends in '0'..'3' and writes its
 * handle. A device number already open answers SCARD_S_SUCCESS without writing the handle
 * (the earlier one has the same value). SCARD_E_INVALID_PARAMETER, SCARD_E_READER_UNAVAILABLE. */
VANTUMSR_API uint32_t ZorOpenMSR(const char* readerName, MSRHANDLE* handle);

/* Ordinal 2. Starts a read and waits up to timeoutSeconds (0: only looks) for a swipe; on
 * success fills *data. ZOR_W_WAIT_FOR_SWIPE: the read waits, poll it. SCARD_E_INVALID_HANDLE,
 * SCARD_E_INVALID_PARAMETER, SCARD_F_COMM_ERROR, ZOR_E_INSUFFICIENT_RESOURCE,
 * ZOR_E_BAD_STATUS_BYTE, ZOR_E_READ_MSR_FAIL. */
VANTUMSR_API uint32_t ZorReadMSR(MSRHANDLE handle, MSR_Data* data, uint32_t timeoutSeconds);

/* Ordinal 3. Polls a waiting read; on a swipe fills *data. ZOR_W_WAIT_FOR_SWIPE while none came.
 * SCARD_E_INVALID_HANDLE, SCARD_E_INVALID_PARAMETER, ZOR_E_WAIT_FOR_MSR_FAIL,
 * ZOR_E_BAD_STATUS_BYTE, ZOR_E_READ_MSR_FAIL, SCARD_F_COMM_ERROR (a malformed reply). */
VANTUMSR_API uint32_t ZorWaitForMSR(MSRHANDLE handle, MSR_Data* data);

/* Ordinal 4. Disables reading; a waiting read ends. SCARD_E_INVALID_HANDLE, SCARD_F_COMM_ERROR,
 * ZOR_E_BAD_STATUS_BYTE. */
VANTUMSR_API uint32_t ZorDisableMSR(MSRHANDLE handle);

/* Ordinal 5. Frees the handle; the last one closes the driver. SCARD_E_INVALID_HANDLE. */
VANTUMSR_API uint32_t ZorCloseMSR(MSRHANDLE handle);

#ifdef __cplusplus
}
#endif

#endif
