#include "CardwireRecorder.h"

#include <algorithm>
#include <cstring>

namespace cwrec {

std::function<void(const Call&)> OnCall;

namespace {

Script currentScript;
std::vector<Call> calls;

uint64_t P(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer);
}

uint32_t ResultFor(Ord ordinal) {
    auto queued = currentScript.nextResults.find(ordinal);
    if (queued != currentScript.nextResults.end() && !queued->second.empty()) {
        const uint32_t code = queued->second.front();
        queued->second.erase(queued->second.begin());
        return code;
    }
    auto fixed = currentScript.result.find(ordinal);
    return fixed != currentScript.result.end() ? fixed->second : 0;
}

Call& Record(Ord ordinal, std::vector<uint64_t> args) {
    Call call;
    call.ordinal = ordinal;
    call.args = std::move(args);
    calls.push_back(std::move(call));
    return calls.back();
}

uint32_t Finish(Ord ordinal) {
    // Copy: the hook may make further calls, which grow the record list.
    const Call call = calls.back();
    if (OnCall) OnCall(call);
    return ResultFor(ordinal);
}

std::string ListBlock() {
    if (currentScript.rawList) return currentScript.listBytes;
    std::string block;
    for (const std::string& name : currentScript.readers) {
        block += name;
        block += '\0';
    }
    block += '\0';
    return block;
}

void SetLengthIn(Call& call, const uint32_t* length) {
    call.lengthPointerNull = length == nullptr;
    call.lengthIn = length ? *length : 0;
}

// A memory read: hands out the scripted bytes, never more than asked for.
uint32_t MemoryRead(Ord ordinal, CWHANDLE card, uint8_t* buffer, uint32_t address,
                    uint32_t* length) {
    Call& call = Record(ordinal, {card, P(buffer), address, P(length)});
    SetLengthIn(call, length);
    const uint32_t code = Finish(ordinal);
    if (code != 0 || length == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.outData[ordinal];
    const uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(bytes.size()));
    if (buffer != nullptr) std::copy_n(bytes.begin(), n, buffer);
    auto delivered = currentScript.deliveredLength.find(ordinal);
    *length = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}

uint32_t MemoryWrite(Ord ordinal, CWHANDLE card, const uint8_t* data, uint32_t address,
                     uint32_t length) {
    Call& call = Record(ordinal, {card, P(data), address, length});
    if (data != nullptr) call.data.assign(data, data + length);
    return Finish(ordinal);
}

uint32_t FixedRead(Ord ordinal, CWHANDLE card, uint8_t* buffer, size_t size) {
    Record(ordinal, {card, P(buffer)});
    const uint32_t code = Finish(ordinal);
    if (code == 0 && buffer != nullptr) {
        const std::vector<uint8_t>& bytes = currentScript.outData[ordinal];
        std::memset(buffer, 0, size);
        std::copy_n(bytes.begin(), std::min(size, bytes.size()), buffer);
    }
    return code;
}

uint32_t Plain(Ord ordinal, std::vector<uint64_t> args) {
    Record(ordinal, std::move(args));
    return Finish(ordinal);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, Ord ordinal) {
    static const std::map<Ord, const char*> names = {
        {Ord::EstablishContext, "EstablishContext"},
        {Ord::ReleaseContext, "ReleaseContext"},
        {Ord::ListReaders, "ListReaders"},
        {Ord::GetStatusChange, "GetStatusChange"},
        {Ord::Connect, "Connect"},
        {Ord::Disconnect, "Disconnect"},
        {Ord::Transmit, "Transmit"},
        {Ord::GetReaderType, "GetReaderType"},
        {Ord::SLE4442ReadMain, "SLE4442ReadMain"},
        {Ord::SLE4442WriteMain, "SLE4442WriteMain"},
        {Ord::SLE4442ReadProtect, "SLE4442ReadProtect"},
        {Ord::SLE4442WriteProtect, "SLE4442WriteProtect"},
        {Ord::SLE4442ReadSecurity, "SLE4442ReadSecurity"},
        {Ord::SLE4442WriteSecurity, "SLE4442WriteSecurity"},
        {Ord::SLE4442Verify, "SLE4442Verify"},
        {Ord::SLE4428WriteWithProtect, "SLE4428WriteWithProtect"},
        {Ord::SLE4428WriteMain, "SLE4428WriteMain"},
        {Ord::SLE4428WriteProtectCompare, "SLE4428WriteProtectCompare"},
        {Ord::SLE4428ReadWithProtect, "SLE4428ReadWithProtect"},
        {Ord::SLE4428ReadMain, "SLE4428ReadMain"},
        {Ord::SLE4428Verify, "SLE4428Verify"},
        {Ord::SLE4404ReadMemory, "SLE4404ReadMemory"},
        {Ord::SLE4404ReadUser, "SLE4404ReadUser"},
        {Ord::SLE4404VerifyUserCode, "SLE4404VerifyUserCode"},
        {Ord::SLE4404VerifyMemoryCode, "SLE4404VerifyMemoryCode"},
        {Ord::SLE4404Erase, "SLE4404Erase"},
        {Ord::SLE4404WriteMemory, "SLE4404WriteMemory"},
        {Ord::SLE4404WriteUser, "SLE4404WriteUser"},
        {Ord::SLE4436ReadMemory, "SLE4436ReadMemory"},
        {Ord::SLE4436ReadCounter, "SLE4436ReadCounter"},
        {Ord::SLE4436WriteMemory, "SLE4436WriteMemory"},
        {Ord::SLE4436WriteCounter, "SLE4436WriteCounter"},
        {Ord::SLE4436ReloadCounter, "SLE4436ReloadCounter"},
        {Ord::SLE4436VerifyTransport, "SLE4436VerifyTransport"},
        {Ord::I2CRead, "I2CRead"},
        {Ord::I2CWrite, "I2CWrite"},
    };
    const auto name = names.find(ordinal);
    return out << (name != names.end() ? name->second : "?") << " (" << static_cast<int>(ordinal)
               << ")";
}

Script& script() {
    return currentScript;
}

void Reset() {
    currentScript = Script();
    calls.clear();
    OnCall = nullptr;
}

const std::vector<Call>& Calls() {
    return calls;
}

std::vector<Call> CallsOf(Ord ordinal) {
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.ordinal == ordinal) found.push_back(call);
    return found;
}

std::vector<Ord> Ordinals() {
    std::vector<Ord> found;
    for (const Call& call : calls) found.push_back(call.ordinal);
    return found;
}

void ClearCalls() {
    calls.clear();
}

void SetResult(Ord ordinal, uint32_t code) {
    currentScript.result[ordinal] = code;
}

void FailNext(Ord ordinal, uint32_t code) {
    currentScript.nextResults[ordinal].push_back(code);
}

void SetReaders(std::vector<std::string> readers) {
    currentScript.readers = std::move(readers);
    currentScript.rawList = false;
}

void SetCardIn(bool present) {
    currentScript.eventState = present ? CW_STATE_PRESENT : CW_STATE_EMPTY;
    currentScript.eventStateOf.clear();
}

}  // namespace cwrec

using namespace cwrec;

extern "C" {

uint32_t CwEstablishContext(uint32_t scope, const void* reserved1, const void* reserved2,
                            CWCONTEXT* context) {
    Record(Ord::EstablishContext, {scope, P(reserved1), P(reserved2), P(context)});
    const uint32_t code = Finish(Ord::EstablishContext);
    if (code == 0 && context != nullptr) *context = currentScript.context;
    return code;
}

uint32_t CwReleaseContext(CWCONTEXT context) {
    return Plain(Ord::ReleaseContext, {context});
}

uint32_t CwListReaders(CWCONTEXT context, const char* groups, char* readers,
                       uint32_t* readersLength) {
    Call& call = Record(Ord::ListReaders, {context, P(groups), P(readers), P(readersLength)});
    SetLengthIn(call, readersLength);
    const uint32_t code = Finish(Ord::ListReaders);
    if (code != 0 || readersLength == nullptr) return code;
    const std::string block = ListBlock();
    const uint32_t size =
        currentScript.rawList ? currentScript.listLength : static_cast<uint32_t>(block.size());
    if (readers != nullptr)
        std::memcpy(readers, block.data(), std::min<size_t>(*readersLength, block.size()));
    *readersLength = size;
    return code;
}

uint32_t CwGetStatusChange(CWCONTEXT context, uint32_t timeout, CW_READERSTATE* states,
                           uint32_t count) {
    Call& call = Record(Ord::GetStatusChange, {context, timeout, P(states), count});
    for (uint32_t i = 0; states != nullptr && i < count; ++i) {
        call.states.push_back(states[i]);
        call.stateReaders.push_back(states[i].szReader ? states[i].szReader : "");
    }
    const uint32_t code = Finish(Ord::GetStatusChange);
    if (code != 0) return code;
    for (uint32_t i = 0; states != nullptr && i < count; ++i) {
        const std::string name = states[i].szReader ? states[i].szReader : "";
        auto of = currentScript.eventStateOf.find(name);
        states[i].dwEventState =
            of != currentScript.eventStateOf.end() ? of->second : currentScript.eventState;
    }
    return code;
}

uint32_t CwConnect(CWCONTEXT context, const char* reader, uint32_t shareMode,
                   uint32_t preferredProtocols, CWHANDLE* card, uint32_t* activeProtocol) {
    Call& call = Record(Ord::Connect, {context, P(reader), shareMode, preferredProtocols, P(card),
                                       P(activeProtocol)});
    call.reader = reader ? reader : "";
    const uint32_t code = Finish(Ord::Connect);
    if (code == 0) {
        if (card != nullptr) *card = currentScript.cardHandle;
        if (activeProtocol != nullptr) *activeProtocol = currentScript.activeProtocol;
    }
    return code;
}

uint32_t CwDisconnect(CWHANDLE card, uint32_t disposition) {
    return Plain(Ord::Disconnect, {card, disposition});
}

uint32_t CwTransmit(CWHANDLE card, const CW_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                    uint32_t sendLength, CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                    uint32_t* recvLength) {
    Call& call = Record(Ord::Transmit, {card, P(sendPci), P(sendBuffer), sendLength, P(recvPci),
                                        P(recvBuffer), P(recvLength)});
    if (sendPci != nullptr) call.sendPci = *sendPci;
    if (sendBuffer != nullptr) call.data.assign(sendBuffer, sendBuffer + sendLength);
    SetLengthIn(call, recvLength);
    const uint32_t code = Finish(Ord::Transmit);
    if (code != 0 || recvLength == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.response;
    const uint32_t n = std::min<uint32_t>(*recvLength, static_cast<uint32_t>(bytes.size()));
    if (recvBuffer != nullptr) std::copy_n(bytes.begin(), n, recvBuffer);
    auto delivered = currentScript.deliveredLength.find(Ord::Transmit);
    *recvLength = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}

uint32_t CwGetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) {
    Call& call = Record(Ord::GetReaderType, {card, P(text), P(textLength)});
    SetLengthIn(call, textLength);
    const uint32_t code = Finish(Ord::GetReaderType);
    if (code != 0 || textLength == nullptr) return code;
    const std::string& type = currentScript.readerType;
    const uint32_t n = std::min<uint32_t>(*textLength, static_cast<uint32_t>(type.size()));
    if (text != nullptr) std::memcpy(text, type.data(), n);
    auto delivered = currentScript.deliveredLength.find(Ord::GetReaderType);
    *textLength = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}

uint32_t CwSLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(Ord::SLE4442ReadMain, card, buffer, address, length);
}
uint32_t CwSLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(Ord::SLE4442WriteMain, card, data, address, length);
}
uint32_t CwSLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) {
    return FixedRead(Ord::SLE4442ReadProtect, card, buffer4, 4);
}
uint32_t CwSLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                               uint32_t length) {
    return MemoryWrite(Ord::SLE4442WriteProtect, card, data, address, length);
}
uint32_t CwSLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) {
    return FixedRead(Ord::SLE4442ReadSecurity, card, buffer4, 4);
}
uint32_t CwSLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) {
    return MemoryWrite(Ord::SLE4442WriteSecurity, card, data, address, length);
}
uint32_t CwSLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    return Plain(Ord::SLE4442Verify, {card, psc1, psc2, psc3});
}

uint32_t CwSLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                   uint32_t length) {
    return MemoryWrite(Ord::SLE4428WriteWithProtect, card, data, address, length);
}
uint32_t CwSLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(Ord::SLE4428WriteMain, card, data, address, length);
}
uint32_t CwSLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) {
    return MemoryWrite(Ord::SLE4428WriteProtectCompare, card, data, address, length);
}
uint32_t CwSLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                  uint32_t address, uint32_t* length) {
    Call& call =
        Record(Ord::SLE4428ReadWithProtect, {card, P(data), P(protectBits), address, P(length)});
    SetLengthIn(call, length);
    const uint32_t code = Finish(Ord::SLE4428ReadWithProtect);
    if (code != 0 || length == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.outData[Ord::SLE4428ReadWithProtect];
    const uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(bytes.size()));
    if (data != nullptr) std::copy_n(bytes.begin(), n, data);
    if (protectBits != nullptr) {
        const std::vector<uint8_t>& bits = currentScript.protectBits;
        std::copy_n(bits.begin(), std::min<size_t>(n, bits.size()), protectBits);
    }
    auto delivered = currentScript.deliveredLength.find(Ord::SLE4428ReadWithProtect);
    *length = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}
uint32_t CwSLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(Ord::SLE4428ReadMain, card, buffer, address, length);
}
uint32_t CwSLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) {
    return Plain(Ord::SLE4428Verify, {card, psc1, psc2});
}

uint32_t CwSLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(Ord::SLE4404ReadMemory, card, buffer, address, length);
}
uint32_t CwSLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(Ord::SLE4404ReadUser, card, buffer, address, length);
}
uint32_t CwSLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) {
    return Plain(Ord::SLE4404VerifyUserCode, {card, code1, code2});
}
uint32_t CwSLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                   uint8_t code4) {
    return Plain(Ord::SLE4404VerifyMemoryCode, {card, code1, code2, code3, code4});
}
uint32_t CwSLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) {
    return Plain(Ord::SLE4404Erase, {card, address, length});
}
uint32_t CwSLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return MemoryWrite(Ord::SLE4404WriteMemory, card, data, address, length);
}
uint32_t CwSLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(Ord::SLE4404WriteUser, card, data, address, length);
}

uint32_t CwSLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(Ord::SLE4436ReadMemory, card, buffer, address, length);
}
uint32_t CwSLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) {
    return FixedRead(Ord::SLE4436ReadCounter, card, buffer5, 5);
}
uint32_t CwSLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return MemoryWrite(Ord::SLE4436WriteMemory, card, data, address, length);
}
uint32_t CwSLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) {
    return Plain(Ord::SLE4436WriteCounter, {card, address, value});
}
uint32_t CwSLE4436ReloadCounter(CWHANDLE card, uint8_t address) {
    return Plain(Ord::SLE4436ReloadCounter, {card, address});
}
uint32_t CwSLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3) {
    return Plain(Ord::SLE4436VerifyTransport, {card, code1, code2, code3});
}

uint32_t CwI2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                   uint32_t* length, uint8_t dummy, uint8_t addressBytes) {
    Call& call =
        Record(Ord::I2CRead, {card, command, address, P(buffer), P(length), dummy, addressBytes});
    SetLengthIn(call, length);
    const uint32_t code = Finish(Ord::I2CRead);
    if (code != 0 || length == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.outData[Ord::I2CRead];
    const uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(bytes.size()));
    if (buffer != nullptr) std::copy_n(bytes.begin(), n, buffer);
    auto delivered = currentScript.deliveredLength.find(Ord::I2CRead);
    *length = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}
uint32_t CwI2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                    uint32_t length, uint8_t addressBytes) {
    Call& call = Record(Ord::I2CWrite, {card, command, address, P(data), length, addressBytes});
    if (data != nullptr) call.data.assign(data, data + length);
    return Finish(Ord::I2CWrite);
}

}  // extern "C"
