// What a memory-card model answers to a command. The card library's bench backend turns it into
// the library's status codes, MemoryCard into the status words of the storage-card commands.
#pragma once

namespace sim {

enum class Result {
    Ok,
    BadArgument,    // a null pointer, or an address or length outside the chip's memory
    Refused,        // data the chip cannot take, such as a write that would have to set a bit
    NotOnThisChip,  // a member of the family without the command (no PSC on an SLE4432)
    Protected,      // protected memory, or the code it needs not verified
    WrongCode,      // a wrong code, attempts left
    Blocked,        // no attempt left
};

}  // namespace sim
