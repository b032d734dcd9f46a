// The 28 memory-card calls on the bench: the handle is resolved here, the chip's work is done
// by the memory-card calls of bench_memory.h on the card the handle reaches.
#include "Bench.h"
#include "bench_backend.h"

#if defined(CARDWIRE_BENCH_MEMORY) && __has_include("bench_memory.h")
#include "bench_memory.h"
#else
namespace cardwire::bench {
// Until the memory-card calls are built in, every one answers that it is not offered.
inline constexpr auto kNotBuilt = [](sim::Card&, auto&&...) -> uint32_t {
    return CW_E_UNSUPPORTED_FEATURE;
};
inline constexpr auto SLE4442ReadMain = kNotBuilt;
inline constexpr auto SLE4442WriteMain = kNotBuilt;
inline constexpr auto SLE4442ReadProtect = kNotBuilt;
inline constexpr auto SLE4442WriteProtect = kNotBuilt;
inline constexpr auto SLE4442ReadSecurity = kNotBuilt;
inline constexpr auto SLE4442WriteSecurity = kNotBuilt;
inline constexpr auto SLE4442Verify = kNotBuilt;
inline constexpr auto SLE4428WriteWithProtect = kNotBuilt;
inline constexpr auto SLE4428WriteMain = kNotBuilt;
inline constexpr auto SLE4428WriteProtectCompare = kNotBuilt;
inline constexpr auto SLE4428ReadWithProtect = kNotBuilt;
inline constexpr auto SLE4428ReadMain = kNotBuilt;
inline constexpr auto SLE4428Verify = kNotBuilt;
inline constexpr auto SLE4404ReadMemory = kNotBuilt;
inline constexpr auto SLE4404ReadUser = kNotBuilt;
inline constexpr auto SLE4404VerifyUserCode = kNotBuilt;
inline constexpr auto SLE4404VerifyMemoryCode = kNotBuilt;
inline constexpr auto SLE4404Erase = kNotBuilt;
inline constexpr auto SLE4404WriteMemory = kNotBuilt;
inline constexpr auto SLE4404WriteUser = kNotBuilt;
inline constexpr auto SLE4436ReadMemory = kNotBuilt;
inline constexpr auto SLE4436ReadCounter = kNotBuilt;
inline constexpr auto SLE4436WriteMemory = kNotBuilt;
inline constexpr auto SLE4436WriteCounter = kNotBuilt;
inline constexpr auto SLE4436ReloadCounter = kNotBuilt;
inline constexpr auto SLE4436VerifyTransport = kNotBuilt;
inline constexpr auto I2CRead = kNotBuilt;
inline constexpr auto I2CWrite = kNotBuilt;
}  // namespace cardwire::bench
#endif

namespace cardwire {

template <typename Call>
uint32_t BenchBackend::OnCard(const char* function, CWHANDLE card, Call call) {
    uint32_t code = 0;
    if (sim::Bench::Instance().EnterCall(function, &code)) return code;
    std::lock_guard lock(mutex_);
    Connection* connection = nullptr;
    std::shared_ptr<sim::Card> held;
    if ((code = Resolve(card, &connection, &held)) != CW_S_SUCCESS) return code;
    return call(*held);
}

uint32_t BenchBackend::SLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                       uint32_t* length) {
    return OnCard("CwSLE4442ReadMain", card, [&](sim::Card& held) {
        return bench::SLE4442ReadMain(held, buffer, address, length);
    });
}

uint32_t BenchBackend::SLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) {
    return OnCard("CwSLE4442WriteMain", card, [&](sim::Card& held) {
        return bench::SLE4442WriteMain(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) {
    return OnCard("CwSLE4442ReadProtect", card,
                  [&](sim::Card& held) { return bench::SLE4442ReadProtect(held, buffer4); });
}

uint32_t BenchBackend::SLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                           uint32_t length) {
    return OnCard("CwSLE4442WriteProtect", card, [&](sim::Card& held) {
        return bench::SLE4442WriteProtect(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) {
    return OnCard("CwSLE4442ReadSecurity", card,
                  [&](sim::Card& held) { return bench::SLE4442ReadSecurity(held, buffer4); });
}

uint32_t BenchBackend::SLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                            uint32_t length) {
    return OnCard("CwSLE4442WriteSecurity", card, [&](sim::Card& held) {
        return bench::SLE4442WriteSecurity(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    return OnCard("CwSLE4442Verify", card,
                  [&](sim::Card& held) { return bench::SLE4442Verify(held, psc1, psc2, psc3); });
}

uint32_t BenchBackend::SLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                               uint32_t length) {
    return OnCard("CwSLE4428WriteWithProtect", card, [&](sim::Card& held) {
        return bench::SLE4428WriteWithProtect(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) {
    return OnCard("CwSLE4428WriteMain", card, [&](sim::Card& held) {
        return bench::SLE4428WriteMain(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data,
                                                  uint32_t address, uint32_t length) {
    return OnCard("CwSLE4428WriteProtectCompare", card, [&](sim::Card& held) {
        return bench::SLE4428WriteProtectCompare(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                              uint32_t address, uint32_t* length) {
    return OnCard("CwSLE4428ReadWithProtect", card, [&](sim::Card& held) {
        return bench::SLE4428ReadWithProtect(held, data, protectBits, address, length);
    });
}

uint32_t BenchBackend::SLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                       uint32_t* length) {
    return OnCard("CwSLE4428ReadMain", card, [&](sim::Card& held) {
        return bench::SLE4428ReadMain(held, buffer, address, length);
    });
}

uint32_t BenchBackend::SLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) {
    return OnCard("CwSLE4428Verify", card,
                  [&](sim::Card& held) { return bench::SLE4428Verify(held, psc1, psc2); });
}

uint32_t BenchBackend::SLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                         uint32_t* length) {
    return OnCard("CwSLE4404ReadMemory", card, [&](sim::Card& held) {
        return bench::SLE4404ReadMemory(held, buffer, address, length);
    });
}

uint32_t BenchBackend::SLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                       uint32_t* length) {
    return OnCard("CwSLE4404ReadUser", card, [&](sim::Card& held) {
        return bench::SLE4404ReadUser(held, buffer, address, length);
    });
}

uint32_t BenchBackend::SLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) {
    return OnCard("CwSLE4404VerifyUserCode", card, [&](sim::Card& held) {
        return bench::SLE4404VerifyUserCode(held, code1, code2);
    });
}

uint32_t BenchBackend::SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2,
                                               uint8_t code3, uint8_t code4) {
    return OnCard("CwSLE4404VerifyMemoryCode", card, [&](sim::Card& held) {
        return bench::SLE4404VerifyMemoryCode(held, code1, code2, code3, code4);
    });
}

uint32_t BenchBackend::SLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) {
    return OnCard("CwSLE4404Erase", card,
                  [&](sim::Card& held) { return bench::SLE4404Erase(held, address, length); });
}

uint32_t BenchBackend::SLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                          uint32_t length) {
    return OnCard("CwSLE4404WriteMemory", card, [&](sim::Card& held) {
        return bench::SLE4404WriteMemory(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) {
    return OnCard("CwSLE4404WriteUser", card, [&](sim::Card& held) {
        return bench::SLE4404WriteUser(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                                         uint32_t* length) {
    return OnCard("CwSLE4436ReadMemory", card, [&](sim::Card& held) {
        return bench::SLE4436ReadMemory(held, buffer, address, length);
    });
}

uint32_t BenchBackend::SLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) {
    return OnCard("CwSLE4436ReadCounter", card,
                  [&](sim::Card& held) { return bench::SLE4436ReadCounter(held, buffer5); });
}

uint32_t BenchBackend::SLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                          uint32_t length) {
    return OnCard("CwSLE4436WriteMemory", card, [&](sim::Card& held) {
        return bench::SLE4436WriteMemory(held, data, address, length);
    });
}

uint32_t BenchBackend::SLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) {
    return OnCard("CwSLE4436WriteCounter", card, [&](sim::Card& held) {
        return bench::SLE4436WriteCounter(held, address, value);
    });
}

uint32_t BenchBackend::SLE4436ReloadCounter(CWHANDLE card, uint8_t address) {
    return OnCard("CwSLE4436ReloadCounter", card,
                  [&](sim::Card& held) { return bench::SLE4436ReloadCounter(held, address); });
}

uint32_t BenchBackend::SLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                              uint8_t code3) {
    return OnCard("CwSLE4436VerifyTransport", card, [&](sim::Card& held) {
        return bench::SLE4436VerifyTransport(held, code1, code2, code3);
    });
}

uint32_t BenchBackend::I2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                               uint32_t* length, uint8_t dummy, uint8_t addressBytes) {
    return OnCard("CwI2CRead", card, [&](sim::Card& held) {
        return bench::I2CRead(held, command, address, buffer, length, dummy, addressBytes);
    });
}

uint32_t BenchBackend::I2CWrite(CWHANDLE card, uint8_t command, uint32_t address,
                                const uint8_t* data, uint32_t length, uint8_t addressBytes) {
    return OnCard("CwI2CWrite", card, [&](sim::Card& held) {
        return bench::I2CWrite(held, command, address, data, length, addressBytes);
    });
}

}  // namespace cardwire
