#include "ProcessorCard.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace sim {
namespace {

using namespace std::string_view_literals;

constexpr uint32_t kT0 = 1;
constexpr uint32_t kT1 = 2;

constexpr uint16_t kOk = 0x9000;
constexpr uint16_t kBytesLeft = 0x6100;
constexpr uint16_t kEndOfFile = 0x6282;
constexpr uint16_t kWrongLength = 0x6700;
constexpr uint16_t kNotAllowed = 0x6985;  // GET RESPONSE with nothing to give
constexpr uint16_t kNoCurrentEf = 0x6986;
constexpr uint16_t kNotSupported = 0x6A81;
constexpr uint16_t kFileNotFound = 0x6A82;
constexpr uint16_t kWrongP1P2 = 0x6A86;
constexpr uint16_t kWrongOffset = 0x6B00;
constexpr uint16_t kExactLength = 0x6C00;
constexpr uint16_t kUnknownIns = 0x6D00;
constexpr uint16_t kUnknownCla = 0x6E00;
constexpr uint16_t kNoDiagnosis = 0x6F00;

constexpr size_t kChallengeLength = 8;
constexpr size_t kMaxNameLength = 16;

struct ModelRow {
    const char* name;
    uint32_t protocols;
    std::string_view atr;  // without TCK: computed when T=1 is offered
    std::string_view number;
};

// Historical bytes: category 00, card capabilities, then the status 00 90 00.
constexpr ModelRow kModels[] = {
    {kT0CardModel, kT0, "\x3B\x68\x00\x00\x00\x73\xC8\x40\x12\x00\x90\x00"sv,
     "\x5A\x56\x30\x00\x00\x01\x23\x45"sv},
    {kT1CardModel, kT1, "\x3B\xE8\x00\x00\x81\x31\xFE\x45\x00\x73\xC8\x40\x13\x00\x90\x00"sv,
     "\x5A\x56\x31\x00\x00\x06\x78\x90"sv},
    {kDualCardModel, kT0 | kT1, "\x3B\xE8\x00\x00\x80\x11\xFE\x00\x73\xC8\x40\x14\x00\x90\x00"sv,
     "\x5A\x56\x32\x00\x00\x0A\xBC\xDE"sv},
    {kSamCardModel, kT0, "\x3B\x68\x00\x00\x00\x73\xC8\x40\x21\x00\x90\x00"sv,
     "\x5A\x56\x53\x00\x00\x00\x00\x01"sv},
};

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<uint8_t> AtrOf(const ModelRow& row) {
    std::vector<uint8_t> atr = Bytes(row.atr);
    if (row.protocols & kT1) {
        uint8_t tck = 0;
        for (size_t i = 1; i < atr.size(); ++i) tck ^= atr[i];
        atr.push_back(tck);
    }
    return atr;
}

std::shared_ptr<ProcessorCard> Make(const char* name, uint32_t seed) {
    for (const ModelRow& row : kModels) {
        if (std::string_view(row.name) == name) {
            return std::make_shared<ProcessorCard>(row.name, AtrOf(row), row.protocols,
                                                   Bytes(row.number), seed);
        }
    }
    return nullptr;
}

// The low byte of 61 xx and 6C xx: 00 stands for 256.
uint16_t Count(size_t n) {
    return static_cast<uint16_t>(std::min<size_t>(n, 256) & 0xFF);
}

// A reply of fixed length: under T=0 P3 must be exact, under T=1 Le must not be shorter.
bool Fits(size_t size, const Apdu& apdu, uint32_t protocol) {
    return protocol == kT0 ? apdu.ne == size : apdu.ne >= size;
}

}  // namespace

ProcessorCard::ProcessorCard(std::string model, std::vector<uint8_t> atr, uint32_t protocols,
                             std::vector<uint8_t> number, uint32_t seed)
    : model_(std::move(model)),
      atr_(std::move(atr)),
      protocols_(protocols),
      number_(std::move(number)),
      random_(seed) {}

void ProcessorCard::Reset() {
    pending_.clear();
    files_.Reset();
}

std::vector<uint8_t> ProcessorCard::Transmit(const std::vector<uint8_t>& command,
                                             uint32_t protocol) {
    Reply reply = Process(command, protocol);
    reply.data.push_back(static_cast<uint8_t>(reply.sw >> 8));
    reply.data.push_back(static_cast<uint8_t>(reply.sw));
    return reply.data;
}

ProcessorCard::Reply ProcessorCard::Process(const std::vector<uint8_t>& command,
                                            uint32_t protocol) {
    struct CommandRow {
        uint8_t ins;
        bool outgoing;  // only gives data: P3 is Le under T=0
        Reply (ProcessorCard::*handler)(const Apdu&, uint32_t);
    };
    static constexpr CommandRow kCommands[] = {
        {0xA4, false, &ProcessorCard::Select},      {0xB0, true, &ProcessorCard::ReadBinary},
        {0x84, true, &ProcessorCard::GetChallenge}, {0x86, true, &ProcessorCard::CardNumber},
        {0xC0, true, &ProcessorCard::GetResponse},
    };

    if ((protocol != kT0 && protocol != kT1) || (protocols_ & protocol) == 0) {
        return {{}, kNoDiagnosis};
    }
    // Data waiting for GET RESPONSE is lost to any other command.
    if (command.size() < 2 || command[0] != 0x00 || command[1] != 0xC0) pending_.clear();
    if (command.size() < 4) return {{}, kWrongLength};
    if (command[0] != 0x00) return {{}, kUnknownCla};
    const CommandRow* row = nullptr;
    for (const CommandRow& candidate : kCommands) {
        if (candidate.ins == command[1]) row = &candidate;
    }
    if (row == nullptr) return {{}, kUnknownIns};

    Apdu apdu;
    const bool parsed =
        protocol == kT0 ? ParseTpdu(command, row->outgoing, &apdu) : ParseApdu(command, &apdu);
    if (!parsed) return {{}, kWrongLength};
    if (row->outgoing && (!apdu.hasLe || !apdu.data.empty())) return {{}, kWrongLength};

    Reply reply = (this->*row->handler)(apdu, protocol);
    if (row->outgoing || reply.data.empty()) return reply;
    if (protocol == kT0) {
        pending_ = std::move(reply.data);
        return {{}, static_cast<uint16_t>(kBytesLeft | Count(pending_.size()))};
    }
    if (!apdu.hasLe) return {{}, reply.sw};
    if (reply.data.size() > apdu.ne) reply.data.resize(apdu.ne);
    return reply;
}

ProcessorCard::Reply ProcessorCard::Select(const Apdu& apdu, uint32_t) {
    if (apdu.p2 != 0x00 && apdu.p2 != 0x04 && apdu.p2 != 0x0C) return {{}, kWrongP1P2};
    const CardFile* file = nullptr;
    if (apdu.p1 == 0x00) {
        if (apdu.data.empty()) {
            file = files_.SelectById(FileSystem::kMf);
        } else if (apdu.data.size() == 2) {
            file = files_.SelectById(static_cast<uint16_t>((apdu.data[0] << 8) | apdu.data[1]));
        } else {
            return {{}, kWrongLength};
        }
    } else if (apdu.p1 == 0x04) {
        if (apdu.data.empty() || apdu.data.size() > kMaxNameLength) return {{}, kWrongLength};
        file = files_.SelectByName(apdu.data);
    } else {
        return {{}, kWrongP1P2};
    }
    if (file == nullptr) return {{}, kFileNotFound};
    if (apdu.p2 == 0x0C) return {{}, kOk};
    return {FileSystem::Fcp(*file), kOk};
}

ProcessorCard::Reply ProcessorCard::ReadBinary(const Apdu& apdu, uint32_t protocol) {
    if (apdu.p1 & 0x80) return {{}, kNotSupported};  // short EF identifiers
    const CardFile* ef = files_.CurrentEf();
    if (ef == nullptr) return {{}, kNoCurrentEf};
    const size_t offset = (size_t{apdu.p1} << 8) | apdu.p2;
    const size_t size = ef->content.size();
    if (offset >= size) return {{}, kWrongOffset};
    const size_t available = size - offset;
    if (protocol == kT0 && apdu.ne > available) {
        return {{}, static_cast<uint16_t>(kExactLength | Count(available))};
    }
    const size_t n = std::min<size_t>(apdu.ne, available);
    const auto begin = ef->content.begin() + static_cast<ptrdiff_t>(offset);
    Reply reply{{begin, begin + static_cast<ptrdiff_t>(n)}, kOk};
    if (n < apdu.ne && !apdu.leZero) reply.sw = kEndOfFile;
    return reply;
}

ProcessorCard::Reply ProcessorCard::GetChallenge(const Apdu& apdu, uint32_t protocol) {
    if (apdu.p1 != 0 || apdu.p2 != 0) return {{}, kWrongP1P2};
    if (!Fits(kChallengeLength, apdu, protocol)) {
        return {{}, static_cast<uint16_t>(kExactLength | kChallengeLength)};
    }
    Reply reply{std::vector<uint8_t>(kChallengeLength), kOk};
    for (uint8_t& byte : reply.data) byte = static_cast<uint8_t>(random_() >> 24);
    return reply;
}

ProcessorCard::Reply ProcessorCard::CardNumber(const Apdu& apdu, uint32_t protocol) {
    if (apdu.p1 != 0 || apdu.p2 != 0) return {{}, kWrongP1P2};
    if (!Fits(number_.size(), apdu, protocol)) {
        return {{}, static_cast<uint16_t>(kExactLength | Count(number_.size()))};
    }
    return {number_, kOk};
}

ProcessorCard::Reply ProcessorCard::GetResponse(const Apdu& apdu, uint32_t protocol) {
    if (apdu.p1 != 0 || apdu.p2 != 0) return {{}, kWrongP1P2};
    if (pending_.empty()) return {{}, kNotAllowed};
    if (protocol == kT0 && apdu.ne > pending_.size()) {
        return {{}, static_cast<uint16_t>(kExactLength | Count(pending_.size()))};
    }
    const size_t n = std::min<size_t>(apdu.ne, pending_.size());
    Reply reply{{pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(n)}, kOk};
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(n));
    if (!pending_.empty()) reply.sw = static_cast<uint16_t>(kBytesLeft | Count(pending_.size()));
    return reply;
}

std::shared_ptr<ProcessorCard> MakeT0Card(uint32_t seed) {
    return Make(kT0CardModel, seed);
}
std::shared_ptr<ProcessorCard> MakeT1Card(uint32_t seed) {
    return Make(kT1CardModel, seed);
}
std::shared_ptr<ProcessorCard> MakeDualCard(uint32_t seed) {
    return Make(kDualCardModel, seed);
}
std::shared_ptr<ProcessorCard> MakeSamCard(uint32_t seed) {
    return Make(kSamCardModel, seed);
}

}  // namespace sim
