// What the library tests share: stdout capture, expected trace blocks, record helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Stdout.h"
#include "vantumsr.h"

namespace msrtest {

inline std::string Lines(std::initializer_list<std::vector<std::string>> blocks) {
    std::string text;
    for (const auto& block : blocks) {
        for (const std::string& line : block) text += line + "\n";
    }
    return text;
}

using testsupport::Captured;
using testsupport::Quietly;

// Leaves the library as loaded: no read waiting, no handle open on any of the four readers.
inline void CloseEveryReader() {
    Quietly([] {
        for (char digit = '0'; digit <= '3'; ++digit) {
            MSRHANDLE handle = 0;  // not written when the test left it open
            std::string name = std::string("MSR ") + digit;
            ZorOpenMSR(name.c_str(), &handle);
            ZorDisableMSR(MSRHANDLE_TAG | static_cast<uint32_t>(digit - '0'));
        }
        for (uint32_t no = 0; no < 4; ++no) ZorCloseMSR(MSRHANDLE_TAG | no);
    });
}

inline std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline MSR_Data Untouched() {
    MSR_Data data;
    std::memset(&data, 0xEE, sizeof data);
    return data;
}

inline bool SameRecord(const MSR_Data& a, const MSR_Data& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline constexpr uint32_t kDisableCode = 0x00312710;
inline constexpr uint32_t kReadCode = 0x00312714;
inline constexpr uint32_t kWaitCode = 0x00312718;

// Trace blocks, CDevice's own lines included.
inline const std::vector<std::string> kOpenFirst = {
    "[ZorOpenMSR]Enter",    "[ZorOpenMSR]GetReaderDeviceNo Success",
    "[CDevice::Open]Enter", "[CDevice::Open]CreateFile Success",
    "[CDevice::Open]Leave", "[ZorOpenMSR]Device Open Success",
    "[ZorOpenMSR]Leave"};
inline const std::vector<std::string> kOpenShared = {"[ZorOpenMSR]Enter",
                                                     "[ZorOpenMSR]GetReaderDeviceNo Success",
                                                     "[CDevice::Open]Enter",
                                                     "[CDevice::Open]Device Has Been Open",
                                                     "[ZorOpenMSR]Device Open Success",
                                                     "[ZorOpenMSR]Leave"};
inline const std::vector<std::string> kReadEnter = {"[ZorReadMSR]Enter"};
inline const std::vector<std::string> kReadTimedOut = {
    "[ZorReadMSR]Enter",
    "[CDevice::AsynchIO]Enter",
    "[CDevice::AsynchIO]DeviceIoControl Return ERROR_IO_PENDING",
    "[CDevice::AsynchIO]WaitForSingleObject Return TIMEOUT",
    "[CDevice::AsynchIO]Leave",
    "[ZorReadMSR]AsynchIO Return Timeout",
    "[ZorReadMSR]Leave"};
inline const std::vector<std::string> kReadAnsweredAtOnce = {
    "[ZorReadMSR]Enter", "[CDevice::AsynchIO]Enter", "[CDevice::AsynchIO]Leave"};
inline const std::vector<std::string> kReadAnsweredAfterWait = {
    "[ZorReadMSR]Enter", "[CDevice::AsynchIO]Enter",
    "[CDevice::AsynchIO]DeviceIoControl Return ERROR_IO_PENDING",
    "[CDevice::AsynchIO]WaitForSingleObject Success", "[CDevice::AsynchIO]Leave"};
inline const std::vector<std::string> kPollAnswered = {
    "[ZorReadMSR]Enter", "[CDevice::SynchIO]Enter", "[CDevice::SynchIO]DeviceIoControl Success",
    "[CDevice::SynchIO]Leave"};
inline const std::vector<std::string> kParsed = {
    "[ZorReadMSR]AsynchIO Success", "[ZorReadMSR]Read MSR Data Success", "[ZorReadMSR]Leave"};
inline const std::vector<std::string> kDisabled = {"[ZorDisableMSR]Enter",
                                                   "[CDevice::SynchIO]Enter",
                                                   "[CDevice::SynchIO]DeviceIoControl Success",
                                                   "[CDevice::SynchIO]Leave",
                                                   "[ZorDisableMSR]SynchIO Success",
                                                   "[ZorDisableMSR]ZorDisableMSR Success",
                                                   "[ZorDisableMSR]Leave"};
inline const std::vector<std::string> kCloseLast = {
    "[ZorCloseMSR]Enter",    "[ZorCloseMSR]All Handles are Release",
    "[CDevice::Close]Enter", "[CDevice::Close]Device Close",
    "[CDevice::Close]Leave", "[ZorCloseMSR]Leave"};

}  // namespace msrtest
