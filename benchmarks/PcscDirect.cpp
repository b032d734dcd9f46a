#include "PcscDirect.h"

#include <winscard.h>

namespace pcscdirect {

struct Card::State {
    SCARDCONTEXT context = 0;
    SCARDHANDLE card = 0;
    DWORD protocol = 0;
    bool ok = false;
};

Card::Card(const char* reader) : state_(std::make_unique<State>()) {
    if (SCardEstablishContext(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &state_->context) !=
        SCARD_S_SUCCESS)
        return;
    state_->ok = SCardConnect(state_->context, reader, SCARD_SHARE_SHARED,
                              SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &state_->card,
                              &state_->protocol) == SCARD_S_SUCCESS;
}

Card::~Card() {
    if (state_->ok) SCardDisconnect(state_->card, SCARD_LEAVE_CARD);
    if (state_->context != 0) SCardReleaseContext(state_->context);
}

bool Card::Ok() const {
    return state_->ok;
}

long Card::Transmit(const uint8_t* command, size_t size, uint8_t* response, size_t* length) {
    const SCARD_IO_REQUEST* pci =
        state_->protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1;
    DWORD received = static_cast<DWORD>(*length);
    const LONG rv = SCardTransmit(state_->card, pci, command, static_cast<DWORD>(size), nullptr,
                                  response, &received);
    *length = received;
    return rv;
}

}  // namespace pcscdirect
