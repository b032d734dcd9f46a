// One channel to a kernel-mode driver opened by its device path. Compiled into both libraries:
// the stripe build (CDEVICE_TRACE defined) writes trace lines and has GetOverlapData; the SAM
// build is silent and has SynchIOExpectData.
#pragma once

#include <cstdint>

#include "win32io.h"

enum DeviceResult : int32_t {
    DEVICE_SUCCESS = 0,
    DEVICE_OPEN_FAIL = 1,
    DEVICE_NO_DATA = 5,
    DEVICE_IO_FAIL = 18,
    DEVICE_TIMEOUT = 22,
    DEVICE_INSUFFICIENT_RESOURCE = 23,
};

class CDevice {
  public:
    CDevice();
    ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    DeviceResult Open(const char* path);
    DeviceResult SynchIO(DWORD controlCode);
    DeviceResult AsynchIO(DWORD controlCode, DWORD timeoutMs);
#ifdef CDEVICE_TRACE
    DeviceResult GetOverlapData();
#else
    DeviceResult SynchIOExpectData(DWORD controlCode);
#endif
    DeviceResult Close();

    // Read and written directly by the libraries.
    HANDLE DeviceHandle;
    OVERLAPPED Overlapped;
    uint8_t InBuffer[1024];
    DWORD InLength;
    uint8_t OutBuffer[1024];
    DWORD BytesReturned;

  private:
    // Event of the request AsynchIO left pending; released once the request is over.
    HANDLE PendingEvent = 0;
    void ReleasePendingEvent();
    bool RequestFits() const;  // InLength within InBuffer
    void AbandonRequest(OVERLAPPED* record);
};
