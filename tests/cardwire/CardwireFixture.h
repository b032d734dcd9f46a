// A fresh default bench and an established context for every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Bench.h"
#include "HexBytes.h"
#include "ProcessorCard.h"
#include "cardwire.h"

class CardwireTest : public testing::Test {
  protected:
    void SetUp() override {
        bench.Reset();
        ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), CW_S_SUCCESS);
        ASSERT_NE(context, 0u);
    }
    void TearDown() override { CwReleaseContext(context); }

    // Connects as the console does: shared, T=0 or T=1.
    uint32_t Connect(const char* reader, CWHANDLE* card, uint32_t* protocol,
                     uint32_t protocols = 3) {
        return CwConnect(context, reader, CW_SHARE_SHARED, protocols, card, protocol);
    }

    // One APDU on a connected card; the response as hex text, or the failure as "error XXXXXXXX".
    std::string Send(CWHANDLE card, uint32_t protocol, const std::string& command,
                     uint32_t capacity = 1024) {
        const std::vector<uint8_t> bytes = testhex::Bytes(command);
        CW_IO_REQUEST pci{protocol, sizeof(CW_IO_REQUEST)};
        std::vector<uint8_t> response(capacity);
        uint32_t length = capacity;
        const uint32_t code =
            CwTransmit(card, &pci, bytes.data(), static_cast<uint32_t>(bytes.size()), &pci,
                       response.data(), &length);
        if (code != CW_S_SUCCESS) {
            char text[32];
            snprintf(text, sizeof text, "error %08X", code);
            return text;
        }
        response.resize(length);
        return testhex::Text(response);
    }

    sim::Bench& bench = sim::Bench::Instance();
    CWCONTEXT context = 0;
};
