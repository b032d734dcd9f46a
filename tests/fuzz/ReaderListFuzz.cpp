// The reader list as the card library hands it to the console: any bytes, any reported
// length (allocations above 1 MB fail, as a heap would), then tracking ticks over readers whose
// status and connect calls answer anything, and Get Info with any type text and length. The
// readers found must lie inside the block the console allocated, at most 40 of them.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ConsoleFuzz.h"
#include "FuzzInput.h"
#include "ZeroAlloc.h"

namespace {

using cwrec::Ord;

constexpr size_t kHeapLimit = 1 << 20;
size_t lastAllocation = 0;

void* LimitedZeroAlloc(size_t size) {
    lastAllocation = size;
    return size > kHeapLimit ? nullptr : std::calloc(size == 0 ? 1 : size, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    consolefuzz::StartOnce(CW_PROTOCOL_T1);
    SetZeroAllocator(&LimitedZeroAlloc);
    FuzzInput in(data, size);
    cwrec::Script& script = cwrec::script();
    const uint8_t lengthKind = in.Byte();
    const uint32_t extra = in.U32();
    script.eventState = in.U32();
    script.activeProtocol = in.U32();
    script.nextResults[Ord::GetStatusChange] = {in.Bool() ? 0 : in.U32(), in.Bool() ? 0 : in.U32()};
    script.nextResults[Ord::Connect] = {in.Bool() ? 0 : in.U32()};
    script.nextResults[Ord::GetReaderType] = {in.Bool() ? 0 : in.U32()};
    const std::vector<uint8_t> type = in.Bytes(64);
    script.readerType.assign(type.begin(), type.end());
    script.deliveredLength.clear();
    if (in.Bool()) script.deliveredLength[Ord::GetReaderType] = in.U32();
    script.rawList = true;
    const std::vector<uint8_t> list = in.Rest();
    script.listBytes.assign(list.begin(), list.end());
    switch (lengthKind % 4) {
        case 0:
            script.listLength = static_cast<uint32_t>(list.size());
            break;
        case 1:
            script.listLength = static_cast<uint32_t>(list.size()) - (extra % 8);
            break;
        case 2:
            script.listLength = extra % 4096;
            break;
        default:
            script.listLength = extra;
            break;
    }
    consolefuzz::Forget();
    MainForm->ScardRespon->Clear();

    const bool ok = MainForm->InitReaders();
    FUZZ_CHECK(MainForm->ReaderCount <= static_cast<uint32_t>(MaxReaders));
    if (ok) {
        FUZZ_CHECK(consolefuzz::Boxes().boxes.empty());
        const char* block = MainForm->ReaderNames;
        const char* end = block + lastAllocation;
        for (uint32_t i = 0; i < MainForm->ReaderCount; ++i) {
            const char* name = MainForm->ReaderStates[i].szReader;
            FUZZ_CHECK(name >= block && name < end);
            const void* zero = std::memchr(name, '\0', static_cast<size_t>(end - name));
            FUZZ_CHECK(zero != nullptr);
            FUZZ_CHECK(name[0] != '\0');
            FUZZ_CHECK(
                MainForm->ReaderNameCaption(static_cast<int>(i)).startsWith("Reader Name: "));
        }
        for (int tick = 0; tick < 3; ++tick) MainForm->ConnectTimerTimer();
        FUZZ_CHECK(MainForm->CardConnected == 0 || MainForm->HasSelectedReader());
        // Get Info: the type text and its length as the library hands them back.
        consolefuzz::Boxes().Clear();
        MainForm->GetRdrTypeClick();
        const auto& boxes = consolefuzz::Boxes().boxes;
        FUZZ_CHECK(boxes.size() == 1u);
        FUZZ_CHECK(MainForm->ReaderTypeLength <= 16);
        FUZZ_CHECK(MainForm->ReaderCount == 0 || boxes[0].text.startsWith("Reader Type : ") ||
                   boxes[0].text.startsWith("Get Reader Type Fail,return code=0x"));
    } else {
        FUZZ_CHECK(consolefuzz::Boxes().boxes.size() == 1u);
        FUZZ_CHECK(MainForm->ReaderCount == 0);
    }
    // Back to a state in which the next input starts alike.
    MainForm->CardConnected = 0;
    MainForm->ConnectRetries = 0;
    script.nextResults.clear();
    SetZeroAllocator(nullptr);
    consolefuzz::Forget();
    MainForm->ScardRespon->Clear();
    return 0;
}
