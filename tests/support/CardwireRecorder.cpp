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

uint32_t ResultFor(int ordinal) {
    auto queued = currentScript.nextResults.find(ordinal);
    if (queued != currentScript.nextResults.end() && !queued->second.empty()) {
        const uint32_t code = queued->second.front();
        queued->second.erase(queued->second.begin());
        return code;
    }
    auto fixed = currentScript.result.find(ordinal);
    return fixed != currentScript.result.end() ? fixed->second : 0;
}

Call& Record(int ordinal, std::vector<uint64_t> args) {
    Call call;
    call.ordinal = ordinal;
    call.args = std::move(args);
    calls.push_back(std::move(call));
    return calls.back();
}

uint32_t Finish(int ordinal) {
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
uint32_t MemoryRead(int ordinal, CWHANDLE card, uint8_t* buffer, uint32_t address,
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

uint32_t MemoryWrite(int ordinal, CWHANDLE card, const uint8_t* data, uint32_t address,
                     uint32_t length) {
    Call& call = Record(ordinal, {card, P(data), address, length});
    if (data != nullptr) call.data.assign(data, data + length);
    return Finish(ordinal);
}

uint32_t FixedRead(int ordinal, CWHANDLE card, uint8_t* buffer, size_t size) {
    Record(ordinal, {card, P(buffer)});
    const uint32_t code = Finish(ordinal);
    if (code == 0 && buffer != nullptr) {
        const std::vector<uint8_t>& bytes = currentScript.outData[ordinal];
        std::memset(buffer, 0, size);
        std::copy_n(bytes.begin(), std::min(size, bytes.size()), buffer);
    }
    return code;
}

uint32_t Plain(int ordinal, std::vector<uint64_t> args) {
    Record(ordinal, std::move(args));
    return Finish(ordinal);
}

}  // namespace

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

std::vector<Call> CallsOf(int ordinal) {
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.ordinal == ordinal) found.push_back(call);
    return found;
}

std::vector<int> Ordinals() {
    std::vector<int> found;
    for (const Call& call : calls) found.push_back(call.ordinal);
    return found;
}

void ClearCalls() {
    calls.clear();
}

void SetResult(int ordinal, uint32_t code) {
    currentScript.result[ordinal] = code;
}

void FailNext(int ordinal, uint32_t code) {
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
    Record(110, {scope, P(reserved1), P(reserved2), P(context)});
    const uint32_t code = Finish(110);
    if (code == 0 && context != nullptr) *context = currentScript.context;
    return code;
}

uint32_t CwReleaseContext(CWCONTEXT context) {
    return Plain(111, {context});
}

uint32_t CwListReaders(CWCONTEXT context, const char* groups, char* readers,
                       uint32_t* readersLength) {
    Call& call = Record(114, {context, P(groups), P(readers), P(readersLength)});
    SetLengthIn(call, readersLength);
    const uint32_t code = Finish(114);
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
    Call& call = Record(141, {context, timeout, P(states), count});
    for (uint32_t i = 0; states != nullptr && i < count; ++i) {
        call.states.push_back(states[i]);
        call.stateReaders.push_back(states[i].szReader ? states[i].szReader : "");
    }
    const uint32_t code = Finish(141);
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
    Call& call = Record(
        144, {context, P(reader), shareMode, preferredProtocols, P(card), P(activeProtocol)});
    call.reader = reader ? reader : "";
    const uint32_t code = Finish(144);
    if (code == 0) {
        if (card != nullptr) *card = currentScript.cardHandle;
        if (activeProtocol != nullptr) *activeProtocol = currentScript.activeProtocol;
    }
    return code;
}

uint32_t CwDisconnect(CWHANDLE card, uint32_t disposition) {
    return Plain(147, {card, disposition});
}

uint32_t CwTransmit(CWHANDLE card, const CW_IO_REQUEST* sendPci, const uint8_t* sendBuffer,
                    uint32_t sendLength, CW_IO_REQUEST* recvPci, uint8_t* recvBuffer,
                    uint32_t* recvLength) {
    Call& call = Record(153, {card, P(sendPci), P(sendBuffer), sendLength, P(recvPci),
                              P(recvBuffer), P(recvLength)});
    if (sendPci != nullptr) call.sendPci = *sendPci;
    if (sendBuffer != nullptr) call.data.assign(sendBuffer, sendBuffer + sendLength);
    SetLengthIn(call, recvLength);
    const uint32_t code = Finish(153);
    if (code != 0 || recvLength == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.response;
    const uint32_t n = std::min<uint32_t>(*recvLength, static_cast<uint32_t>(bytes.size()));
    if (recvBuffer != nullptr) std::copy_n(bytes.begin(), n, recvBuffer);
    auto delivered = currentScript.deliveredLength.find(153);
    *recvLength = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}

uint32_t CwGetReaderType(CWHANDLE card, uint8_t* text, uint32_t* textLength) {
    Call& call = Record(102, {card, P(text), P(textLength)});
    SetLengthIn(call, textLength);
    const uint32_t code = Finish(102);
    if (code != 0 || textLength == nullptr) return code;
    const std::string& type = currentScript.readerType;
    const uint32_t n = std::min<uint32_t>(*textLength, static_cast<uint32_t>(type.size()));
    if (text != nullptr) std::memcpy(text, type.data(), n);
    auto delivered = currentScript.deliveredLength.find(102);
    *textLength = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}

uint32_t CwSLE4442ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(1, card, buffer, address, length);
}
uint32_t CwSLE4442WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(2, card, data, address, length);
}
uint32_t CwSLE4442ReadProtect(CWHANDLE card, uint8_t* buffer4) {
    return FixedRead(4, card, buffer4, 4);
}
uint32_t CwSLE4442WriteProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                               uint32_t length) {
    return MemoryWrite(5, card, data, address, length);
}
uint32_t CwSLE4442ReadSecurity(CWHANDLE card, uint8_t* buffer4) {
    return FixedRead(6, card, buffer4, 4);
}
uint32_t CwSLE4442WriteSecurity(CWHANDLE card, const uint8_t* data, uint32_t address,
                                uint32_t length) {
    return MemoryWrite(7, card, data, address, length);
}
uint32_t CwSLE4442Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2, uint8_t psc3) {
    return Plain(8, {card, psc1, psc2, psc3});
}

uint32_t CwSLE4428WriteWithProtect(CWHANDLE card, const uint8_t* data, uint32_t address,
                                   uint32_t length) {
    return MemoryWrite(21, card, data, address, length);
}
uint32_t CwSLE4428WriteMain(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(23, card, data, address, length);
}
uint32_t CwSLE4428WriteProtectCompare(CWHANDLE card, const uint8_t* data, uint32_t address,
                                      uint32_t length) {
    return MemoryWrite(25, card, data, address, length);
}
uint32_t CwSLE4428ReadWithProtect(CWHANDLE card, uint8_t* data, uint8_t* protectBits,
                                  uint32_t address, uint32_t* length) {
    Call& call = Record(26, {card, P(data), P(protectBits), address, P(length)});
    SetLengthIn(call, length);
    const uint32_t code = Finish(26);
    if (code != 0 || length == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.outData[26];
    const uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(bytes.size()));
    if (data != nullptr) std::copy_n(bytes.begin(), n, data);
    if (protectBits != nullptr) {
        const std::vector<uint8_t>& bits = currentScript.protectBits;
        std::copy_n(bits.begin(), std::min<size_t>(n, bits.size()), protectBits);
    }
    auto delivered = currentScript.deliveredLength.find(26);
    *length = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}
uint32_t CwSLE4428ReadMain(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(27, card, buffer, address, length);
}
uint32_t CwSLE4428Verify(CWHANDLE card, uint8_t psc1, uint8_t psc2) {
    return Plain(28, {card, psc1, psc2});
}

uint32_t CwSLE4404ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(40, card, buffer, address, length);
}
uint32_t CwSLE4404ReadUser(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(41, card, buffer, address, length);
}
uint32_t CwSLE4404VerifyUserCode(CWHANDLE card, uint8_t code1, uint8_t code2) {
    return Plain(42, {card, code1, code2});
}
uint32_t CwSLE4404VerifyMemoryCode(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3,
                                   uint8_t code4) {
    return Plain(43, {card, code1, code2, code3, code4});
}
uint32_t CwSLE4404Erase(CWHANDLE card, uint32_t address, uint32_t length) {
    return Plain(44, {card, address, length});
}
uint32_t CwSLE4404WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return MemoryWrite(45, card, data, address, length);
}
uint32_t CwSLE4404WriteUser(CWHANDLE card, const uint8_t* data, uint32_t address, uint32_t length) {
    return MemoryWrite(47, card, data, address, length);
}

uint32_t CwSLE4436ReadMemory(CWHANDLE card, uint8_t* buffer, uint32_t address, uint32_t* length) {
    return MemoryRead(70, card, buffer, address, length);
}
uint32_t CwSLE4436ReadCounter(CWHANDLE card, uint8_t* buffer5) {
    return FixedRead(71, card, buffer5, 5);
}
uint32_t CwSLE4436WriteMemory(CWHANDLE card, const uint8_t* data, uint32_t address,
                              uint32_t length) {
    return MemoryWrite(72, card, data, address, length);
}
uint32_t CwSLE4436WriteCounter(CWHANDLE card, uint8_t address, uint8_t value) {
    return Plain(73, {card, address, value});
}
uint32_t CwSLE4436ReloadCounter(CWHANDLE card, uint8_t address) {
    return Plain(74, {card, address});
}
uint32_t CwSLE4436VerifyTransport(CWHANDLE card, uint8_t code1, uint8_t code2, uint8_t code3) {
    return Plain(75, {card, code1, code2, code3});
}

uint32_t CwI2CRead(CWHANDLE card, uint8_t command, uint32_t address, uint8_t* buffer,
                   uint32_t* length, uint8_t dummy, uint8_t addressBytes) {
    Call& call = Record(90, {card, command, address, P(buffer), P(length), dummy, addressBytes});
    SetLengthIn(call, length);
    const uint32_t code = Finish(90);
    if (code != 0 || length == nullptr) return code;
    const std::vector<uint8_t>& bytes = currentScript.outData[90];
    const uint32_t n = std::min<uint32_t>(*length, static_cast<uint32_t>(bytes.size()));
    if (buffer != nullptr) std::copy_n(bytes.begin(), n, buffer);
    auto delivered = currentScript.deliveredLength.find(90);
    *length = delivered != currentScript.deliveredLength.end() ? delivered->second : n;
    return code;
}
uint32_t CwI2CWrite(CWHANDLE card, uint8_t command, uint32_t address, const uint8_t* data,
                    uint32_t length, uint8_t addressBytes) {
    Call& call = Record(91, {card, command, address, P(data), length, addressBytes});
    if (data != nullptr) call.data.assign(data, data + length);
    return Finish(91);
}

}  // extern "C"
