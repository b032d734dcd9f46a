/* The library as a C program sees it: its header alone, its exports alone. No driver is
 * registered in this process, so every connect fails at the open. */
#include <stdio.h>
#include <string.h>

#include "qvsamapi.h"

static int failures = 0;

static void Check(int ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

int main(void) {
    SAMHANDLE handle = 0xA5A5A5A5u;
    uint32_t protocol = 0xA5A5A5A5u;
    ZOR_IO_REQUEST header = {SCARD_PROTOCOL_T0, 8};
    uint8_t command[5] = {0x00, 0xA4, 0x04, 0x00, 0x00};
    uint8_t reply[32];
    uint32_t replyLength = sizeof reply;
    uint32_t state = 0xA5A5A5A5u;

    Check(sizeof(ZOR_IO_REQUEST) == 8, "the send header is 8 bytes");
    Check(ZorConnectToSAM("zorvane qv480zn-0", SCARD_SHARE_EXCLUSIVE, 3, &handle, &protocol) ==
              SCARD_E_READER_UNSUPPORTED,
          "a lower-case prefix is not supported");
    Check(ZorConnectToSAM("ZORVANE QV480ZN-4", SCARD_SHARE_EXCLUSIVE, 3, &handle, &protocol) ==
              SCARD_E_INVALID_PARAMETER,
          "slot 4 does not exist");
    Check(ZorConnectToSAM("ZORVANE QV480ZN-0", 2, 3, &handle, &protocol) ==
              SCARD_E_READER_UNSUPPORTED,
          "only exclusive sharing");
    Check(ZorConnectToSAM("ZORVANE QV480ZN-0", SCARD_SHARE_EXCLUSIVE, 3, NULL, &protocol) ==
              SCARD_E_INVALID_PARAMETER,
          "a null handle pointer");
    Check(ZorConnectToSAM("ZORVANE QV480ZN-0", SCARD_SHARE_EXCLUSIVE, 3, &handle, &protocol) ==
              SCARD_F_COMM_ERROR,
          "no slot driver to open");
    Check(handle == 0xA5A5A5A5u && protocol == 0xA5A5A5A5u, "nothing written on failure");

    Check(ZorTransmitToSAM(SAMHANDLE_TAG | 0, &header, command, sizeof command, NULL, reply,
                           &replyLength) == SCARD_E_INVALID_HANDLE,
          "transmit without a connect");
    Check(replyLength == sizeof reply, "reply length untouched");
    Check(ZorGetSAMStatus(SAMHANDLE_TAG | 1, &state, NULL, NULL, NULL) == SCARD_E_INVALID_HANDLE,
          "status without a connect");
    Check(state == 0xA5A5A5A5u, "state untouched");
    Check(ZorDisconnectToSAM(SAMHANDLE_TAG | 2, SCARD_LEAVE_CARD) == SCARD_E_INVALID_HANDLE,
          "disconnect without a connect");

    if (failures == 0) printf("samlib C test: all checks passed\n");
    return failures == 0 ? 0 : 1;
}
