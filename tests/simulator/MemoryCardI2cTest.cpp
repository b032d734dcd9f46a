// I2C EEPROM: device select, address bytes, page writes wrapping inside their page, the
// library's write split at the page boundaries.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "I2cCard.h"
#include "cardwire.h"

namespace {

using sim::I2cCard;

std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<uint8_t> Read(const I2cCard& card, uint32_t address, uint32_t length) {
    std::vector<uint8_t> buffer(length);
    EXPECT_EQ(card.Read(I2cCard::kReadCommand, address, buffer.data(), &length, 0x00, 1),
              CW_S_SUCCESS);
    buffer.resize(length);
    return buffer;
}

TEST(MemoryCardI2c, WriteAndReadBackWithOneOrTwoAddressBytes) {
    for (uint8_t addressBytes : {1, 2}) {
        SCOPED_TRACE(testing::Message() << int{addressBytes} << " address bytes");
        I2cCard card;
        EXPECT_EQ(card.Model(), "I2C EEPROM");
        EXPECT_EQ(card.Protocols(), 0x10u);
        const std::vector<uint8_t> data = Counting(256, 0x80);
        ASSERT_EQ(card.Write(I2cCard::kWriteCommand, 0, data.data(), 256, addressBytes),
                  CW_S_SUCCESS);
        std::vector<uint8_t> buffer(256);
        uint32_t length = 256;
        ASSERT_EQ(card.Read(I2cCard::kReadCommand, 0, buffer.data(), &length, 0x00, addressBytes),
                  CW_S_SUCCESS);
        EXPECT_EQ(length, 256u);
        EXPECT_EQ(buffer, data);
    }
}

TEST(MemoryCardI2c, CommandsAndAddressBytesTheChipDoesNotTake) {
    const uint8_t data[4] = {1, 2, 3, 4};
    const struct {
        uint8_t readCommand;
        uint8_t writeCommand;
        uint8_t addressBytes;
        uint32_t address;
        uint32_t readStatus;
        uint32_t writeStatus;
    } cases[] = {
        {0xA1, 0xA0, 1, 0, CW_S_SUCCESS, CW_S_SUCCESS},
        {0xA1, 0xA0, 2, 252, CW_S_SUCCESS, CW_S_SUCCESS},
        {0xA0, 0xA1, 1, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},  // swapped
        {0x00, 0x00, 1, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
        {0xA3, 0xA2, 2, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},  // another device
        {0xA1, 0xA0, 0, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
        {0xA1, 0xA0, 3, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
        {0xA1, 0xA0, 0xFF, 0, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
        {0xA1, 0xA0, 1, 255, CW_S_SUCCESS, CW_E_INVALID_PARAMETER},  // 4 bytes run past 255
        {0xA1, 0xA0, 1, 256, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
        {0xA1, 0xA0, 2, 0x1234, CW_E_INVALID_PARAMETER, CW_E_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "commands " << int{c.readCommand} << "/" << int{c.writeCommand}
                     << " bytes " << int{c.addressBytes} << " address " << c.address);
        I2cCard card;
        uint8_t buffer[4] = {0x5C, 0x5C, 0x5C, 0x5C};
        uint32_t length = 4;
        EXPECT_EQ(card.Read(c.readCommand, c.address, buffer, &length, 0, c.addressBytes),
                  c.readStatus);
        if (c.readStatus != CW_S_SUCCESS) {
            EXPECT_EQ(length, 4u);
            EXPECT_EQ(buffer[0], 0x5C);
        }
        EXPECT_EQ(card.Write(c.writeCommand, c.address, data, 4, c.addressBytes), c.writeStatus);
        const bool written = card.Memory()[c.address % 256] == data[0];
        EXPECT_EQ(written, c.writeStatus == CW_S_SUCCESS);
    }
}

TEST(MemoryCardI2c, PageWriteWrapsWithinItsPage) {
    const struct {
        uint32_t pageSize;
        uint32_t address;
        uint32_t length;
        std::vector<uint32_t> landing;  // where data byte i ends up
    } cases[] = {
        {8, 6, 4, {6, 7, 0, 1}},
        {8, 13, 4, {13, 14, 15, 8}},
        {16, 14, 4, {14, 15, 0, 1}},
        {16, 250, 8, {250, 251, 252, 253, 254, 255, 240, 241}},
        {8, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.pageSize << " at " << c.address);
        I2cCard card(c.pageSize);
        EXPECT_EQ(card.PageSize(), c.pageSize);
        const std::vector<uint8_t> data = Counting(c.length, 0x10);
        ASSERT_EQ(card.PageWrite(c.address, data.data(), c.length), CW_S_SUCCESS);
        std::vector<uint8_t> expected(256, 0xFF);
        for (size_t i = 0; i < c.landing.size(); ++i) {
            expected[c.landing[i]] = data[i];
        }
        EXPECT_EQ(std::vector<uint8_t>(card.Memory().begin(), card.Memory().end()), expected);
    }
}

TEST(MemoryCardI2c, OverlongPageWriteOverwritesThePageStart) {
    I2cCard card(8);
    const std::vector<uint8_t> data = Counting(10, 0x40);
    ASSERT_EQ(card.PageWrite(0, data.data(), 10), CW_S_SUCCESS);
    EXPECT_EQ(Read(card, 0, 9),
              (std::vector<uint8_t>{0x48, 0x49, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF}));
}

TEST(MemoryCardI2c, LibraryWriteLandsWhereAddressed) {
    for (uint32_t pageSize : {8u, 16u}) {
        SCOPED_TRACE(testing::Message() << "page " << pageSize);
        I2cCard card(pageSize);
        const std::vector<uint8_t> data = Counting(37, 0x01);
        ASSERT_EQ(card.Write(I2cCard::kWriteCommand, 5, data.data(), 37, 1), CW_S_SUCCESS);
        EXPECT_EQ(Read(card, 5, 37), data);
        EXPECT_EQ(card.Memory()[4], 0xFF);
        EXPECT_EQ(card.Memory()[42], 0xFF);
    }
}

TEST(MemoryCardI2c, DummyByteIsIgnoredAndReadsStayInTheBuffer) {
    I2cCard card;
    const std::vector<uint8_t> data = Counting(16, 0xA0);
    ASSERT_EQ(card.Write(I2cCard::kWriteCommand, 240, data.data(), 16, 2), CW_S_SUCCESS);
    for (uint8_t dummy : {0x00, 0x55, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "dummy " << int{dummy});
        std::vector<uint8_t> buffer(24, 0x5C);
        uint32_t length = 20;
        ASSERT_EQ(card.Read(I2cCard::kReadCommand, 244, buffer.data(), &length, dummy, 1),
                  CW_S_SUCCESS);
        EXPECT_EQ(length, 12u);  // up to the end of the memory
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
                  std::vector<uint8_t>(data.begin() + 4, data.end()));
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 12, buffer.end()),
                  std::vector<uint8_t>(12, 0x5C));
    }
}

TEST(MemoryCardI2c, NullPointersAndWritesPastTheEnd) {
    I2cCard card;
    uint8_t buffer[2] = {};
    uint32_t length = 2;
    EXPECT_EQ(card.Read(I2cCard::kReadCommand, 0, nullptr, &length, 0, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(card.Read(I2cCard::kReadCommand, 0, buffer, nullptr, 0, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(card.Write(I2cCard::kWriteCommand, 0, nullptr, 1, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(card.PageWrite(0, nullptr, 1), CW_E_INVALID_PARAMETER);
    const std::vector<uint8_t> data(20, 0x00);
    EXPECT_EQ(card.Write(I2cCard::kWriteCommand, 240, data.data(), 20, 1), CW_E_INVALID_PARAMETER);
    EXPECT_EQ(card.Memory()[240], 0xFF);  // nothing written
}

}  // namespace
