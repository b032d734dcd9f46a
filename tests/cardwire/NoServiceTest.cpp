// CARDWIRE_BACKEND names no backend (set by CTest): every call says no service runs.
#include <gtest/gtest.h>

#include "cardwire.h"

TEST(CardwireNoService, EveryCallFailsWithNoService) {
    CWCONTEXT context = 0x42;
    EXPECT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), CW_E_NO_SERVICE);
    EXPECT_EQ(context, 0x42u);
    uint32_t length = 0;
    EXPECT_EQ(CwListReaders(context, nullptr, nullptr, &length), CW_E_NO_SERVICE);
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    EXPECT_EQ(CwConnect(context, "ZORVANE QV480ZN 0", 2, 3, &card, &protocol), CW_E_NO_SERVICE);
    uint8_t buffer[16];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(CwGetReaderType(card, buffer, &size), CW_E_NO_SERVICE);
    EXPECT_EQ(CwSLE4442ReadMain(card, buffer, 0, &size), CW_E_NO_SERVICE);
    EXPECT_EQ(CwI2CWrite(card, 0xA0, 0, buffer, 1, 1), CW_E_NO_SERVICE);
    EXPECT_EQ(CwReleaseContext(context), CW_E_NO_SERVICE);
}
