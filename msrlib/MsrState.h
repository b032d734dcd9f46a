// The library's process-wide state and the small routines that manage its handles.
#pragma once

#include <cstdint>

#include "CDevice.h"
#include "vantumsr.h"

// One channel to the stripe reader driver, shared by all four device numbers.
extern CDevice MSRDevice;
// 0 = free, else the handle given out for that device number.
extern uint32_t MSRHandleSlots[4];
// 1 = a read of that device number waits for a swipe.
extern uint32_t ReadPending[4];

inline constexpr uint32_t kDeviceCount = 4;

// The device number 0..3 from the name's last character, or -1 (traced).
int GetReaderDeviceNo(const char* readerName);
MSRHANDLE MakeHandle(int deviceNo);
// The device number of a handle given out and not yet closed, or -1.
int CheckHandle(MSRHANDLE handle);
bool AllHandlesReleased();
