// The card library on the virtual bench, with PC/SC semantics: contexts and card handles are
// entries of tables; a card handle belongs to one stay of one card in its slot, so a card taken
// out (or replaced) leaves its handles stale. Armed failures (Bench::FailNext) are taken at the
// entry of every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "Backend.h"
#include "Card.h"

namespace cardwire {

class BenchBackend final : public Backend {
  public:
    BenchBackend();

    uint32_t EstablishContext(uint32_t scope, CWCONTEXT* context) override;
    uint32_t ReleaseContext(CWCONTEXT context) override;
    uint32_t ListReaders(CWCONTEXT context, const char* groups, char* readers,
                         uint32_t* readersLength) override;
    uint32_t GetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                             uint32_t count) override;
    uint32_t Connect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                     uint32_t preferredProtocols, CWHANDLE* card,
                     uint32_t* activeProtocol) override;
    uint32_t Disconnect(CWHANDLE card, uint32_t disposition) override;
    uint32_t Transmit(CWHANDLE card, const CW_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                      uint32_t sendLength, CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                      uint32_t* recvLength) override;
    uint32_t GetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) override;

    uint32_t SLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override;
    uint32_t SLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override;
    uint32_t SLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) override;
    uint32_t SLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                 uint32_t length) override;
    uint32_t SLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) override;
    uint32_t SLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                  uint32_t length) override;
    uint32_t SLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) override;

    uint32_t SLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                     uint32_t length) override;
    uint32_t SLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override;
    uint32_t SLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data, uint32_t address,
                                        uint32_t length) override;
    uint32_t SLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                    uint32_t address, uint32_t* length) override;
    uint32_t SLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override;
    uint32_t SLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) override;

    uint32_t SLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override;
    uint32_t SLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address,
                             uint32_t* length) override;
    uint32_t SLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) override;
    uint32_t SLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                     uint8_t code4) override;
    uint32_t SLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) override;
    uint32_t SLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override;
    uint32_t SLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) override;

    uint32_t SLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address,
                               uint32_t* length) override;
    uint32_t SLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) override;
    uint32_t SLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) override;
    uint32_t SLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) override;
    uint32_t SLE4436ReloadCounter(CWHANDLE card, uint8_t address) override;
    uint32_t SLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2,
                                    uint8_t code3) override;

    uint32_t I2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                     uint32_t* length, uint8_t dummy, uint8_t addressBytes) override;
    uint32_t I2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                      uint32_t length, uint8_t addressBytes) override;

  private:
    struct Connection {
        CWCONTEXT context = 0;
        std::string reader;
        uint64_t insertion = 0;  // the card's stay in the slot at connect time
        uint32_t protocol = 0;
        uint32_t shareMode = 0;
    };

    // With mutex_ held: the connection and its card. CW_E_INVALID_HANDLE for 0 or a handle
    // not (or no longer) in the table; CW_W_REMOVED_CARD once its card left the slot.
    uint32_t Resolve(CWHANDLE card, Connection** connection, std::shared_ptr<sim::Card>* held);
    // A memory-card call: the armed failure, the handle, then the call on the card.
    template <typename Call>
    uint32_t OnCard(const char* function, CWHANDLE card, Call call);
    void PruneStale();
    uint32_t NewHandle(uint32_t tag, uint32_t* counter, bool (BenchBackend::*taken)(uint32_t));
    bool ContextTaken(uint32_t value) { return contexts_.count(value) != 0; }
    bool CardTaken(uint32_t value) { return cards_.count(value) != 0; }

    std::mutex mutex_;
    std::set<CWCONTEXT> contexts_;
    std::map<CWHANDLE, Connection> cards_;
    uint32_t nextContext_ = 0;
    uint32_t nextCard_ = 0;
};

}  // namespace cardwire
