// The stripe reader library through its exports, over a driver that answers every request with
// whatever the input says (any reply and byte count, an error, or pending until the input
// completes or fails it). Every status must be one the header lists, a read must not succeed
// on a request that did not, the record is written only on success and within its tracks, and
// once every handle is closed no handle or event of the device I/O table is left.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "FuzzDriver.h"
#include "FuzzInput.h"
#include "LifelongDriver.h"
#include "Stdout.h"
#include "vantumsr.h"
#include "win32driver.h"

namespace {

FuzzDriver& Driver() {
    return testsupport::LifelongDriver<FuzzDriver>("\\\\.\\VANTUMSR");
}

bool OneOf(uint32_t code, std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes)
        if (c == code) return true;
    return false;
}

// Checks a record after a call: untouched (all 0xCC) unless the call succeeded; on success
// each length fits its track.
void CheckRecord(const MSR_Data& data, uint32_t code) {
    if (code != SCARD_S_SUCCESS) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&data);
        for (size_t i = 0; i < sizeof data; ++i) FUZZ_CHECK(bytes[i] == 0xCC);
        return;
    }
    FUZZ_CHECK(data.Track1Length <= 255);
    FUZZ_CHECK(data.Track2Length <= 255);
    FUZZ_CHECK(data.Track3Length <= 255);
}

void Settle(MSRHANDLE handle);

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The library traces every call to standard output.
    static testsupport::QuietStdout quiet;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDriver& driver = Driver();
    const size_t handlesBefore = win32::OpenHandleCount();
    FuzzInput in(data, size);
    driver.Use(&in);

    // A reader name of any bytes, in a block of exactly its size.
    const std::string name = in.Until(0).substr(0, 40);
    std::unique_ptr<char[]> nameBlock(new char[name.size() + 1]);
    std::memcpy(nameBlock.get(), name.c_str(), name.size() + 1);
    MSRHANDLE handle = 0x5A5A5A5A;
    const uint32_t opened = ZorOpenMSR(nameBlock.get(), &handle);
    FUZZ_CHECK(
        OneOf(opened, {SCARD_S_SUCCESS, SCARD_E_INVALID_PARAMETER, SCARD_E_READER_UNAVAILABLE}));
    if (opened != SCARD_S_SUCCESS) {
        FUZZ_CHECK(handle == 0x5A5A5A5A);
        FUZZ_CHECK(win32::OpenHandleCount() == handlesBefore);
        driver.Use(nullptr);
        return 0;
    }
    FUZZ_CHECK((handle & ~0xFFu) == MSRHANDLE_TAG && (handle & 0xFFu) < 4);

    for (int step = 0; step < 24 && !in.Empty(); ++step) {
        MSR_Data record;
        std::memset(&record, 0xCC, sizeof record);
        driver.ResetAnswers();
        const uint8_t op = in.Byte();
        switch (op % 6) {
            case 0: {
                const uint32_t code = ZorReadMSR(handle, &record, 0);
                FUZZ_CHECK(OneOf(code, {SCARD_S_SUCCESS, ZOR_W_WAIT_FOR_SWIPE, SCARD_F_COMM_ERROR,
                                        ZOR_E_INSUFFICIENT_RESOURCE, ZOR_E_BAD_STATUS_BYTE,
                                        ZOR_E_READ_MSR_FAIL}));
                if (code == SCARD_S_SUCCESS) FUZZ_CHECK(!driver.AnyNotDone());
                CheckRecord(record, code);
                break;
            }
            case 1:
            case 2: {
                const uint32_t code = ZorWaitForMSR(handle, &record);
                FUZZ_CHECK(
                    OneOf(code, {SCARD_S_SUCCESS, ZOR_W_WAIT_FOR_SWIPE, ZOR_E_WAIT_FOR_MSR_FAIL,
                                 ZOR_E_BAD_STATUS_BYTE, ZOR_E_READ_MSR_FAIL, SCARD_F_COMM_ERROR}));
                if (code == SCARD_S_SUCCESS) FUZZ_CHECK(!driver.AnyNotDone());
                CheckRecord(record, code);
                break;
            }
            case 3: {
                const uint32_t code = ZorDisableMSR(handle);
                FUZZ_CHECK(
                    OneOf(code, {SCARD_S_SUCCESS, SCARD_F_COMM_ERROR, ZOR_E_BAD_STATUS_BYTE}));
                if (code == SCARD_S_SUCCESS) FUZZ_CHECK(!driver.AnyNotDone());
                break;
            }
            case 4:
                driver.Finish(in);
                break;
            default: {
                // Closed and opened again, as the console does between reads.
                FUZZ_CHECK(ZorCloseMSR(handle) == SCARD_S_SUCCESS);
                FUZZ_CHECK(ZorCloseMSR(handle) == SCARD_E_INVALID_HANDLE);
                FUZZ_CHECK(ZorReadMSR(handle, &record, 0) == SCARD_E_INVALID_HANDLE);
                FUZZ_CHECK(win32::OpenHandleCount() == handlesBefore);
                FUZZ_CHECK(win32::OpenEventCount() == 0);
                FUZZ_CHECK(driver.Pending().empty());
                MSRHANDLE again = 0;
                FUZZ_CHECK(ZorOpenMSR(nameBlock.get(), &again) == SCARD_S_SUCCESS);
                FUZZ_CHECK(again == handle);
                break;
            }
        }
        // No pointer, no record written anywhere.
        FUZZ_CHECK(ZorWaitForMSR(handle, nullptr) == SCARD_E_INVALID_PARAMETER);
    }
    Settle(handle);
    FUZZ_CHECK(win32::OpenHandleCount() == handlesBefore);
    FUZZ_CHECK(win32::OpenEventCount() == 0);
    FUZZ_CHECK(driver.Pending().empty());
    return 0;
}

namespace {

// Ends the input as the console does: a disable the driver accepts, then close; the next input
// starts with no read waiting.
void Settle(MSRHANDLE handle) {
    FuzzDriver& driver = Driver();
    driver.Use(nullptr);
    driver.SetFallback({0});
    FUZZ_CHECK(ZorDisableMSR(handle) == SCARD_S_SUCCESS);
    FUZZ_CHECK(ZorCloseMSR(handle) == SCARD_S_SUCCESS);
    MSR_Data record;
    FUZZ_CHECK(ZorWaitForMSR(handle, &record) == SCARD_E_INVALID_HANDLE);
}

}  // namespace
