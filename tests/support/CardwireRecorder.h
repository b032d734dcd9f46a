// A recording, scriptable stand-in for the card library: every one of the 36 calls is recorded
// with its ordinal, its arguments and what its pointers pointed to at call time; results,
// readers, card state and out-data are scripted per test. Single-threaded, like the console.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cardwire.h"

namespace cwrec {

// The calls by name, each with its ordinal (cardwire.h names them so): a test that reads
// CallsOf(Ord::SLE4442WriteMain) cannot be taken for one about command code 2.
enum class Ord : int {
    EstablishContext = 110,
    ReleaseContext = 111,
    ListReaders = 114,
    GetStatusChange = 141,
    Connect = 144,
    Disconnect = 147,
    Transmit = 153,
    GetReaderType = 102,
    SLE4442ReadMain = 1,
    SLE4442WriteMain = 2,
    SLE4442ReadProtect = 4,
    SLE4442WriteProtect = 5,
    SLE4442ReadSecurity = 6,
    SLE4442WriteSecurity = 7,
    SLE4442Verify = 8,
    SLE4428WriteWithProtect = 21,
    SLE4428WriteMain = 23,
    SLE4428WriteProtectCompare = 25,
    SLE4428ReadWithProtect = 26,
    SLE4428ReadMain = 27,
    SLE4428Verify = 28,
    SLE4404ReadMemory = 40,
    SLE4404ReadUser = 41,
    SLE4404VerifyUserCode = 42,
    SLE4404VerifyMemoryCode = 43,
    SLE4404Erase = 44,
    SLE4404WriteMemory = 45,
    SLE4404WriteUser = 47,
    SLE4436ReadMemory = 70,
    SLE4436ReadCounter = 71,
    SLE4436WriteMemory = 72,
    SLE4436WriteCounter = 73,
    SLE4436ReloadCounter = 74,
    SLE4436VerifyTransport = 75,
    I2CRead = 90,
    I2CWrite = 91,
};

// The call's name and ordinal, for failure messages: "SLE4442WriteMain (2)".
std::ostream& operator<<(std::ostream& out, Ord ordinal);

struct Call {
    Ord ordinal = Ord::EstablishContext;
    // Every argument in order; pointers as their addresses, byte values widened.
    std::vector<uint64_t> args;
    // What the pointers held when the call was made.
    std::string reader;         // Connect: the reader name
    std::vector<uint8_t> data;  // Transmit: the command; memory writes: the data
    // The value behind a length pointer (ListReaders, Transmit, GetReaderType, reads).
    uint32_t lengthIn = 0;
    bool lengthPointerNull = false;
    CW_IO_REQUEST sendPci = {};             // Transmit
    std::vector<CW_READERSTATE> states;     // GetStatusChange: the records passed
    std::vector<std::string> stateReaders;  // GetStatusChange: the names the records pointed to
};

// Scripted behaviour; Reset() restores these defaults.
struct Script {
    CWCONTEXT context = 0x0C0FFEE1;
    std::vector<std::string> readers;  // the list ListReaders hands out
    bool rawList = false;              // use listBytes / listLength as they are
    std::string listBytes;
    uint32_t listLength = 0;
    uint32_t eventState = CW_STATE_EMPTY;          // what GetStatusChange writes by default
    std::map<std::string, uint32_t> eventStateOf;  // per reader name
    CWHANDLE cardHandle = 0x00C0A4D1;
    uint32_t activeProtocol = CW_PROTOCOL_T1;
    std::vector<uint8_t> response = {0x90, 0x00};      // Transmit
    std::string readerType = "QV480ZN";                // GetReaderType
    std::map<Ord, std::vector<uint8_t>> outData;       // memory reads: bytes handed out
    std::vector<uint8_t> protectBits;                  // SLE4428ReadWithProtect
    std::map<Ord, uint32_t> deliveredLength;           // overrides the length written back
    std::map<Ord, uint32_t> result;                    // persistent result per call
    std::map<Ord, std::vector<uint32_t>> nextResults;  // one-shot results, used first
};

Script& script();
void Reset();

const std::vector<Call>& Calls();
std::vector<Call> CallsOf(Ord ordinal);
std::vector<Ord> Ordinals();
void ClearCalls();

// Runs inside every call, after it is recorded and before it returns.
extern std::function<void(const Call&)> OnCall;

// Shorthands.
void SetResult(Ord ordinal, uint32_t code);
void FailNext(Ord ordinal, uint32_t code);
void SetReaders(std::vector<std::string> readers);
void SetCardIn(bool present);

}  // namespace cwrec
