/* A C program built against the installed headers and libraries alone, as a developer builds
 * one: both headers in one unit, both libraries linked. No driver runs in this process, so the
 * stripe reader is unavailable and the SAM slot does not open. */
#include <stdio.h>

#include "qvsamapi.h"
#include "vantumsr.h"

int main(void) {
    int failures = 0;
    MSRHANDLE msr = 0;
    if (ZorOpenMSR("ZORVANE VANTU340 1", &msr) != SCARD_E_READER_UNAVAILABLE) {
        fprintf(stderr, "ZorOpenMSR without its driver\n");
        ++failures;
    }
    SAMHANDLE sam = 0;
    uint32_t protocol = 0;
    if (ZorConnectToSAM("ZORVANE QV480ZN-0", SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T0, &sam,
                        &protocol) != SCARD_F_COMM_ERROR) {
        fprintf(stderr, "ZorConnectToSAM without its driver\n");
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
