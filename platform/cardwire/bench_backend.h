// The card library on the virtual bench, with PC/SC semantics: contexts and card handles are
// entries of tables; a card handle belongs to one stay of one card in its slot, so a card taken
// out (or replaced) leaves its handles stale. Armed failures (Bench::FailNext) are taken at the
// entry of every call. The reader and card calls are here; the memory-card calls, on the card
// models, in bench_backend_memory.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "Backend.h"
#include "Bench.h"
#include "Card.h"

namespace cardwire {

class BenchBackend : public Backend {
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

  protected:
    struct Connection {
        CWCONTEXT context = 0;
        std::string reader;
        uint64_t insertion = 0;  // the card's stay in the slot at connect time
        uint32_t protocol = 0;
        uint32_t shareMode = 0;
    };

    // A call on the card a handle reaches: the armed failure, the handle, then
    // call(connection, card) with the tables locked.
    template <typename Call>
    uint32_t OnCard(const char* function, CWHANDLE card, Call call) {
        uint32_t code = 0;
        if (sim::Bench::Instance().EnterCall(function, &code)) return code;
        std::lock_guard lock(mutex_);
        Connection* connection = nullptr;
        std::shared_ptr<sim::Card> held;
        if ((code = Resolve(card, &connection, &held)) != CW_S_SUCCESS) return code;
        return call(*connection, *held);
    }

  private:
    // With mutex_ held: the connection and its card. CW_E_INVALID_HANDLE for 0 or a handle
    // not (or no longer) in the table; CW_W_REMOVED_CARD once its card left the slot.
    uint32_t Resolve(CWHANDLE card, Connection** connection, std::shared_ptr<sim::Card>* held);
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
