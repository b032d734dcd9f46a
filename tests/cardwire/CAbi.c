/* A plain C caller of the card library: the whole road of the console on the default bench. */
#include <stdio.h>
#include <string.h>

#include "cardwire.h"

_Static_assert(sizeof(CW_IO_REQUEST) == 8, "SCARD_IO_REQUEST is 8 bytes");

#define CHECK(condition)                                                      \
    do {                                                                      \
        if (!(condition)) {                                                   \
            snprintf(message, capacity, "line %d: %s", __LINE__, #condition); \
            return 1;                                                         \
        }                                                                     \
    } while (0)

int cardwire_c_road(char* message, size_t capacity) {
    CWCONTEXT context = 0;
    CHECK(CwEstablishContext(0, NULL, NULL, &context) == CW_S_SUCCESS);

    uint32_t length = 0;
    CHECK(CwListReaders(context, NULL, NULL, &length) == CW_S_SUCCESS);
    char names[128];
    CHECK(length <= sizeof names);
    CHECK(CwListReaders(context, NULL, names, &length) == CW_S_SUCCESS);
    CHECK(strcmp(names, "ZORVANE QV480ZN 0") == 0);
    CHECK(strcmp(names + strlen(names) + 1, "ZORVANE VANTU340 1") == 0);

    CW_READERSTATE state;
    memset(&state, 0, sizeof state);
    state.szReader = names;
    CHECK(CwGetStatusChange(context, CW_INFINITE, &state, 1) == CW_S_SUCCESS);
    CHECK((state.dwEventState & CW_STATE_PRESENT) != 0);
    CHECK(state.cbAtr > 2 && state.rgbAtr[0] == 0x3B);

    CWHANDLE card = 0;
    uint32_t protocol = 0;
    CHECK(CwConnect(context, names, CW_SHARE_SHARED, 3, &card, &protocol) == CW_S_SUCCESS);
    CHECK(protocol == CW_PROTOCOL_T1);

    CW_IO_REQUEST pci = {protocol, 8};
    const uint8_t command[5] = {0x00, 0x86, 0x00, 0x00, 0x08};
    uint8_t response[1024];
    uint32_t responseLength = sizeof response;
    CHECK(CwTransmit(card, &pci, command, 5, &pci, response, &responseLength) == CW_S_SUCCESS);
    CHECK(responseLength == 10);
    CHECK(response[8] == 0x90 && response[9] == 0x00);

    uint8_t type[20];
    uint32_t typeLength = 16;
    CHECK(CwGetReaderType(card, type, &typeLength) == CW_S_SUCCESS);
    CHECK(typeLength == 7 && memcmp(type, "QV480ZN", 7) == 0);

    CHECK(CwDisconnect(card, CW_EJECT_CARD) == CW_S_SUCCESS);
    CHECK(CwTransmit(card, &pci, command, 5, &pci, response, &responseLength) ==
          CW_E_INVALID_HANDLE);
    CHECK(CwReleaseContext(context) == CW_S_SUCCESS);
    return 0;
}
