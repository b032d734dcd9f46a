// I2C EEPROM, 24C02 and 24C64 class: device select, address bytes, page writes wrapping inside
// their page, the library's write split at the page boundaries.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "I2cCard.h"
#include "ResultText.h"

namespace {

using sim::Result;

using sim::I2cCard;
using sim::I2cChip;
using sim::k24C02;
using sim::k24C64;

std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

std::vector<uint8_t> Read(const I2cCard& card, uint32_t address, uint32_t length) {
    std::vector<uint8_t> buffer(length);
    EXPECT_EQ(card.Read(I2cCard::kReadCommand, address, buffer.data(), &length, 0x00,
                        card.Chip().addressBytes),
              Result::Ok);
    buffer.resize(length);
    return buffer;
}

std::vector<uint8_t> MemoryOf(const I2cCard& card) {
    return {card.Memory().begin(), card.Memory().end()};
}

TEST(MemoryCardI2c, TheBenchsCardIsTheTwoAddressByteChip) {
    const I2cCard card;
    EXPECT_EQ(card.Model(), "I2C EEPROM 24C64");
    EXPECT_EQ(card.Chip().addressBytes, 2);
    EXPECT_EQ(card.Memory().size(), 8192u);
    EXPECT_EQ(card.PageSize(), 32u);
    EXPECT_EQ(I2cCard(k24C02).Model(), "I2C EEPROM 24C02");

    // 256 bytes from 0 with the write select, dummy 00 and two address bytes, as the I2C page
    // sends a random read.
    std::vector<uint8_t> buffer(257, 0x5C);
    uint32_t length = 256;
    ASSERT_EQ(card.Read(0xA0, 0, buffer.data(), &length, 0x00, 2), Result::Ok);
    EXPECT_EQ(length, 256u);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 256),
              std::vector<uint8_t>(256, 0xFF));
    EXPECT_EQ(buffer[256], 0x5C);
}

TEST(MemoryCardI2c, WholeChipWrittenAndReadBack) {
    for (const I2cChip& chip : {k24C02, k24C64}) {
        SCOPED_TRACE(chip.model);
        I2cCard card(chip);
        EXPECT_EQ(card.Protocols(), 0x10u);
        const std::vector<uint8_t> data = Counting(chip.size, 0x80);
        ASSERT_EQ(card.Write(I2cCard::kWriteCommand, 0, data.data(), chip.size, chip.addressBytes),
                  Result::Ok);
        EXPECT_EQ(MemoryOf(card), data);
        for (uint8_t command : std::initializer_list<uint8_t>{0xA1, 0xA0}) {
            std::vector<uint8_t> buffer(chip.size);
            uint32_t length = chip.size;
            ASSERT_EQ(card.Read(command, 0, buffer.data(), &length, 0x00, chip.addressBytes),
                      Result::Ok);
            EXPECT_EQ(length, chip.size);
            EXPECT_EQ(buffer, data);
        }
    }
}

TEST(MemoryCardI2c, CommandsAddressBytesAndAddressesTheChipDoesNotTake) {
    const uint8_t data[4] = {1, 2, 3, 4};
    const struct {
        const I2cChip& chip;
        uint8_t readCommand;
        uint8_t writeCommand;
        uint8_t addressBytes;
        uint32_t address;
        Result readStatus;
        Result writeStatus;
    } cases[] = {
        {k24C02, 0xA1, 0xA0, 1, 0, Result::Ok, Result::Ok},
        {k24C02, 0xA0, 0xA0, 1, 252, Result::Ok, Result::Ok},         // random read: write select
        {k24C02, 0xA1, 0xA1, 1, 0, Result::Ok, Result::BadArgument},  // no write on A1
        {k24C02, 0x00, 0x00, 1, 0, Result::BadArgument, Result::BadArgument},
        {k24C02, 0xA3, 0xA2, 1, 0, Result::BadArgument, Result::BadArgument},  // other chip
        {k24C02, 0xA1, 0xA0, 0, 0, Result::BadArgument, Result::BadArgument},
        {k24C02, 0xA1, 0xA0, 2, 0, Result::BadArgument, Result::BadArgument},  // not its own
        {k24C02, 0xA1, 0xA0, 0xFF, 0, Result::BadArgument, Result::BadArgument},
        {k24C02, 0xA1, 0xA0, 1, 255, Result::Ok, Result::BadArgument},  // 4 bytes past 255
        {k24C02, 0xA1, 0xA0, 1, 256, Result::BadArgument, Result::BadArgument},
        {k24C64, 0xA1, 0xA0, 2, 0, Result::Ok, Result::Ok},
        {k24C64, 0xA0, 0xA0, 2, 0x1FFC, Result::Ok, Result::Ok},
        {k24C64, 0xA1, 0xA1, 2, 0, Result::Ok, Result::BadArgument},
        {k24C64, 0xA3, 0xA2, 2, 0, Result::BadArgument, Result::BadArgument},
        {k24C64, 0xA1, 0xA0, 1, 0, Result::BadArgument, Result::BadArgument},  // not its own
        {k24C64, 0xA1, 0xA0, 3, 0, Result::BadArgument, Result::BadArgument},
        {k24C64, 0xA1, 0xA0, 2, 0x1FFF, Result::Ok, Result::BadArgument},  // past the end
        {k24C64, 0xA1, 0xA0, 2, 0x2000, Result::BadArgument, Result::BadArgument},
        {k24C64, 0xA1, 0xA0, 2, 0xFFFF, Result::BadArgument, Result::BadArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.chip.model << std::hex << " commands " << int{c.readCommand} << "/"
                     << int{c.writeCommand} << " bytes " << int{c.addressBytes} << " address "
                     << c.address);
        I2cCard card(c.chip);
        uint8_t buffer[4] = {0x5C, 0x5C, 0x5C, 0x5C};
        uint32_t length = 4;
        EXPECT_EQ(card.Read(c.readCommand, c.address, buffer, &length, 0, c.addressBytes),
                  c.readStatus);
        if (c.readStatus != Result::Ok) {
            EXPECT_EQ(length, 4u);
            EXPECT_EQ(buffer[0], 0x5C);
        }
        EXPECT_EQ(card.Write(c.writeCommand, c.address, data, 4, c.addressBytes), c.writeStatus);
        const bool written = card.Memory()[c.address % c.chip.size] == data[0];
        EXPECT_EQ(written, c.writeStatus == Result::Ok);
    }
}

TEST(MemoryCardI2c, PageWriteWrapsWithinItsPage) {
    constexpr I2cChip k24C02Pages16 = {"24C02, pages of 16", 256, 1, 16};
    const struct {
        const I2cChip& chip;
        uint32_t address;
        uint32_t length;
        std::vector<uint32_t> landing;  // where data byte i ends up
    } cases[] = {
        {k24C02, 6, 4, {6, 7, 0, 1}},
        {k24C02, 13, 4, {13, 14, 15, 8}},
        {k24C02, 0, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
        {k24C02Pages16, 14, 4, {14, 15, 0, 1}},
        {k24C02Pages16, 250, 8, {250, 251, 252, 253, 254, 255, 240, 241}},
        {k24C64, 30, 4, {30, 31, 0, 1}},
        {k24C64, 40, 4, {40, 41, 42, 43}},
        {k24C64, 8190, 3, {8190, 8191, 8160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chip.model << " at " << c.address);
        I2cCard card(c.chip);
        EXPECT_EQ(card.PageSize(), c.chip.pageSize);
        const std::vector<uint8_t> data = Counting(c.length, 0x10);
        ASSERT_EQ(card.PageWrite(c.address, data.data(), c.length), Result::Ok);
        std::vector<uint8_t> expected(c.chip.size, 0xFF);
        for (size_t i = 0; i < c.landing.size(); ++i) {
            expected[c.landing[i]] = data[i];
        }
        EXPECT_EQ(MemoryOf(card), expected);
    }
}

TEST(MemoryCardI2c, OverlongPageWriteOverwritesThePageStart) {
    I2cCard card(k24C02);
    const std::vector<uint8_t> data = Counting(10, 0x40);
    ASSERT_EQ(card.PageWrite(0, data.data(), 10), Result::Ok);
    EXPECT_EQ(Read(card, 0, 9),
              (std::vector<uint8_t>{0x48, 0x49, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0xFF}));
}

TEST(MemoryCardI2c, LibraryWriteLandsWhereAddressed) {
    const struct {
        const I2cChip& chip;
        uint32_t address;
        uint32_t length;
    } cases[] = {
        {k24C02, 5, 37},
        {k24C64, 5, 37},
        {k24C64, 0x1E05, 256},  // across nine pages
        {k24C64, 0x1F00, 256},  // up to the last byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chip.model << " at " << c.address);
        I2cCard card(c.chip);
        const std::vector<uint8_t> data = Counting(c.length, 0x01);
        ASSERT_EQ(card.Write(I2cCard::kWriteCommand, c.address, data.data(), c.length,
                             c.chip.addressBytes),
                  Result::Ok);
        EXPECT_EQ(Read(card, c.address, c.length), data);
        EXPECT_EQ(card.Memory()[c.address - 1], 0xFF);
        if (c.address + c.length < c.chip.size) {
            EXPECT_EQ(card.Memory()[c.address + c.length], 0xFF);
        }
    }
}

TEST(MemoryCardI2c, DummyByteIsIgnoredAndReadsStayInTheBuffer) {
    I2cCard card(k24C02);
    const std::vector<uint8_t> data = Counting(16, 0xA0);
    ASSERT_EQ(card.Write(I2cCard::kWriteCommand, 240, data.data(), 16, 1), Result::Ok);
    for (uint8_t dummy : std::initializer_list<uint8_t>{0x00, 0x55, 0xFF}) {
        SCOPED_TRACE(testing::Message() << "dummy " << int{dummy});
        std::vector<uint8_t> buffer(24, 0x5C);
        uint32_t length = 20;
        ASSERT_EQ(card.Read(I2cCard::kReadCommand, 244, buffer.data(), &length, dummy, 1),
                  Result::Ok);
        EXPECT_EQ(length, 12u);  // up to the end of the memory
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + 12),
                  std::vector<uint8_t>(data.begin() + 4, data.end()));
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 12, buffer.end()),
                  std::vector<uint8_t>(12, 0x5C));
    }
}

TEST(MemoryCardI2c, NullPointersAndWritesPastTheEnd) {
    for (const I2cChip& chip : {k24C02, k24C64}) {
        SCOPED_TRACE(chip.model);
        I2cCard card(chip);
        const uint8_t bytes = chip.addressBytes;
        uint8_t buffer[2] = {};
        uint32_t length = 2;
        EXPECT_EQ(card.Read(I2cCard::kReadCommand, 0, nullptr, &length, 0, bytes),
                  Result::BadArgument);
        EXPECT_EQ(card.Read(I2cCard::kReadCommand, 0, buffer, nullptr, 0, bytes),
                  Result::BadArgument);
        EXPECT_EQ(card.Write(I2cCard::kWriteCommand, 0, nullptr, 1, bytes), Result::BadArgument);
        EXPECT_EQ(card.PageWrite(0, nullptr, 1), Result::BadArgument);
        EXPECT_EQ(card.PageWrite(chip.size, buffer, 1), Result::BadArgument);
        const std::vector<uint8_t> data(20, 0x00);
        EXPECT_EQ(card.Write(I2cCard::kWriteCommand, chip.size - 16, data.data(), 20, bytes),
                  Result::BadArgument);
        EXPECT_EQ(MemoryOf(card), std::vector<uint8_t>(chip.size, 0xFF));  // nothing written
    }
}

}  // namespace
