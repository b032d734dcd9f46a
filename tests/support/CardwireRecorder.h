// A recording, scriptable stand-in for the card library: every one of the 36 calls is recorded
// with its ordinal, its arguments and what its pointers pointed to at call time; results,
// readers, card state and out-data are scripted per test. Single-threaded, like the console.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cardwire.h"

namespace cwrec {

struct Call {
    int ordinal = 0;
    // Every argument in order; pointers as their addresses, byte values widened.
    std::vector<uint64_t> args;
    // What the pointers held when the call was made.
    std::string reader;         // 144: the reader name
    std::vector<uint8_t> data;  // 153: the command; memory writes: the data
    uint32_t lengthIn = 0;      // the value behind a length pointer (114, 153, 102, reads)
    bool lengthPointerNull = false;
    CW_IO_REQUEST sendPci = {};             // 153
    std::vector<CW_READERSTATE> states;     // 141: the records passed
    std::vector<std::string> stateReaders;  // 141: the names the records pointed to
};

// Scripted behaviour; Reset() restores these defaults.
struct Script {
    CWCONTEXT context = 0x0C0FFEE1;
    std::vector<std::string> readers;  // the list 114 hands out
    bool rawList = false;              // use listBytes / listLength as they are
    std::string listBytes;
    uint32_t listLength = 0;
    uint32_t eventState = CW_STATE_EMPTY;          // what 141 writes by default
    std::map<std::string, uint32_t> eventStateOf;  // per reader name
    CWHANDLE cardHandle = 0x00C0A4D1;
    uint32_t activeProtocol = CW_PROTOCOL_T1;
    std::vector<uint8_t> response = {0x90, 0x00};      // 153
    std::string readerType = "QV480ZN";                // 102
    std::map<int, std::vector<uint8_t>> outData;       // memory reads: bytes handed out
    std::vector<uint8_t> protectBits;                  // 26
    std::map<int, uint32_t> deliveredLength;           // overrides the length written back
    std::map<int, uint32_t> result;                    // persistent result per ordinal
    std::map<int, std::vector<uint32_t>> nextResults;  // one-shot results, used first
};

Script& script();
void Reset();

const std::vector<Call>& Calls();
std::vector<Call> CallsOf(int ordinal);
std::vector<int> Ordinals();
void ClearCalls();

// Runs inside every call, after it is recorded and before it returns.
extern std::function<void(const Call&)> OnCall;

// Shorthands.
void SetResult(int ordinal, uint32_t code);
void FailNext(int ordinal, uint32_t code);
void SetReaders(std::vector<std::string> readers);
void SetCardIn(bool present);

}  // namespace cwrec
