/* The library as a C caller sees it: only its header, only the library. No driver is
 * registered in this process, so the reader is unavailable. */
#include <stddef.h>
#include <stdio.h>

#include "CCheck.h"
#include "vantumsr.h"

int main(void) {
    MSR_Data data;
    MSRHANDLE handle = 0x12345678u;

    CHECK(sizeof(MSR_Data) == 780);
    CHECK(offsetof(MSR_Data, Track1Length) == 256);
    CHECK(offsetof(MSR_Data, Track2Data) == 260);
    CHECK(offsetof(MSR_Data, Track2Length) == 516);
    CHECK(offsetof(MSR_Data, Track3Data) == 520);
    CHECK(offsetof(MSR_Data, Track3Length) == 776);

    CHECK(ZorOpenMSR(NULL, &handle) == SCARD_E_INVALID_PARAMETER);
    CHECK(ZorOpenMSR("READER 1", NULL) == SCARD_E_INVALID_PARAMETER);
    CHECK(ZorOpenMSR("READER 7", &handle) == SCARD_E_INVALID_PARAMETER);
    CHECK(ZorOpenMSR("READER 1", &handle) == SCARD_E_READER_UNAVAILABLE);
    CHECK(handle == 0x12345678u);

    CHECK(ZorReadMSR(MSRHANDLE_TAG | 1u, &data, 0) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorWaitForMSR(MSRHANDLE_TAG | 1u, &data) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorDisableMSR(MSRHANDLE_TAG | 1u) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorCloseMSR(MSRHANDLE_TAG | 1u) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorCloseMSR(MSRHANDLE_TAG | 4u) == SCARD_E_INVALID_HANDLE);

    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
