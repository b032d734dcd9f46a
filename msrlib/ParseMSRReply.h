#pragma once

#include <cstdint>

#include "CDevice.h"
#include "vantumsr.h"

// Turns the track reply in the channel's OutBuffer into *data; writes the closing trace lines
// and returns the ReturnCode of the read.
uint32_t ParseMSRReply(const CDevice& device, MSR_Data* data);
