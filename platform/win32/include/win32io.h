/* Device I/O calls with the Windows names, argument orders and results, over an in-process
 * table of drivers by device path (win32driver.h). Thread-safe. */
#ifndef WIN32IO_H
#define WIN32IO_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(WIN32IO_BUILD)
#define WIN32IO_API __attribute__((visibility("default")))
#else
#define WIN32IO_API
#endif

typedef uint32_t DWORD;
typedef int32_t BOOL;
/* 32 bits, as on the platform the libraries were written for: an OVERLAPPED is five words. */
typedef uint32_t HANDLE;

typedef struct {
    DWORD Internal;     /* status of the request */
    DWORD InternalHigh; /* bytes transferred */
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED;

#ifdef __cplusplus
static_assert(sizeof(OVERLAPPED) == 20, "OVERLAPPED is five 32-bit words");
#endif

#define TRUE 1
#define FALSE 0
#define INVALID_HANDLE_VALUE ((HANDLE)0xFFFFFFFFu)
#define INFINITE 0xFFFFFFFFu

#define CREATE_NEW 1u
#define CREATE_ALWAYS 2u
#define OPEN_EXISTING 3u
#define FILE_FLAG_OVERLAPPED 0x40000000u
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000u

#define WAIT_OBJECT_0 0u
#define WAIT_TIMEOUT 258u
#define WAIT_FAILED 0xFFFFFFFFu

#define ERROR_SUCCESS 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_GEN_FAILURE 31u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_BUSY 170u
#define ERROR_MORE_DATA 234u
#define ERROR_OPERATION_ABORTED 995u
#define ERROR_IO_INCOMPLETE 996u
#define ERROR_IO_PENDING 997u
#define ERROR_DEVICE_NOT_CONNECTED 1167u
#define ERROR_NOT_FOUND 1168u

/* STATUS_PENDING as kept in OVERLAPPED.Internal while a request runs. */
#define STATUS_PENDING 0x00000103u
/* Internal of a cancelled request; GetOverlappedResult reports ERROR_OPERATION_ABORTED. */
#define STATUS_CANCELLED 0xC0000120u

WIN32IO_API HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode,
                               const void* securityAttributes, DWORD creationDisposition,
                               DWORD flagsAndAttributes, HANDLE templateFile);
WIN32IO_API BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer,
                                 DWORD inBufferSize, void* outBuffer, DWORD outBufferSize,
                                 DWORD* bytesReturned, OVERLAPPED* overlapped);
WIN32IO_API HANDLE CreateEventA(const void* eventAttributes, BOOL manualReset, BOOL initialState,
                                const char* name);
WIN32IO_API BOOL SetEvent(HANDLE event);
WIN32IO_API BOOL ResetEvent(HANDLE event);
WIN32IO_API DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
WIN32IO_API BOOL GetOverlappedResult(HANDLE device, OVERLAPPED* overlapped, DWORD* bytesTransferred,
                                     BOOL wait);
WIN32IO_API BOOL CancelIo(HANDLE device);
/* Cancels one request of the handle (all of them when overlapped is null). */
WIN32IO_API BOOL CancelIoEx(HANDLE device, OVERLAPPED* overlapped);
WIN32IO_API BOOL CloseHandle(HANDLE handle);
WIN32IO_API BOOL DeleteFileA(const char* fileName);
WIN32IO_API DWORD GetLastError(void);
WIN32IO_API void SetLastError(DWORD error);

#ifdef __cplusplus
}
#endif

#endif
