// The driver side: registration, completion of pending requests, test hooks.
#include "Table.h"

namespace win32 {

using namespace detail;

namespace {

// Ends every request of a driver that is going away; its handles stay open but dead.
void Retire(Table& table, const std::shared_ptr<DriverEntry>& entry) {
    entry->gone = true;
    for (auto it = table.requests.begin(); it != table.requests.end();) {
        if (it->second.entry != entry || it->second.cancelled) {
            ++it;
            continue;
        }
        MarkCancelled(table, it->second);
        if (it->second.inDriver) {
            it->second.cancelled = true;
            ++it;
        } else {
            it = table.requests.erase(it);
        }
    }
}

bool End(RequestId id, Outcome outcome) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto it = table.requests.find(id);
    if (it == table.requests.end() || it->second.cancelled) return false;
    if (it->second.inDriver) {
        // Completed from another thread before Control returned: applied when it does.
        if (it->second.early) return false;
        it->second.early = std::move(outcome);
        return true;
    }
    Finish(table, it->second, outcome);
    table.requests.erase(it);
    return true;
}

}  // namespace

void RegisterDriver(const std::string& path, Driver* driver) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    auto& slot = table.drivers[path];
    if (slot) Retire(table, slot);
    slot = std::make_shared<DriverEntry>();
    slot->driver = driver;
    slot->path = path;
}

void UnregisterDriver(const std::string& path) {
    Table& table = TheTable();
    std::unique_lock lock(table.mutex);
    auto it = table.drivers.find(path);
    if (it == table.drivers.end()) return;
    std::shared_ptr<DriverEntry> entry = it->second;
    table.drivers.erase(it);
    Retire(table, entry);
    // The driver may be destroyed once we return: let calls into it finish first.
    table.changed.wait(lock, [&] { return entry->callsInProgress == 0; });
}

bool CompleteRequest(RequestId id, const std::vector<uint8_t>& reply) {
    return End(id, Outcome{true, reply, ERROR_SUCCESS});
}

bool FailRequest(RequestId id, DWORD error) {
    return End(id, Outcome{false, {}, error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE});
}

size_t OpenHandleCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return table.handles.size();
}

size_t OpenEventCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    size_t count = 0;
    for (const auto& [handle, object] : table.handles) {
        count += std::holds_alternative<std::shared_ptr<Event>>(object) ? 1 : 0;
    }
    return count;
}

size_t OpenDeviceCount() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    size_t count = 0;
    for (const auto& [handle, object] : table.handles) {
        count += std::holds_alternative<Device>(object) ? 1 : 0;
    }
    return count;
}

std::vector<std::string> DeleteFileCalls() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    return table.deleteCalls;
}

void ClearDeleteFileCalls() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.deleteCalls.clear();
}

void FailNextCreateEvents(unsigned count) {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.failEvents = count;
}

void StartCallLog() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.callLog.clear();
    table.logging = true;
}

std::vector<std::string> TakeCallLog() {
    Table& table = TheTable();
    std::lock_guard lock(table.mutex);
    table.logging = false;
    std::vector<std::string> lines = std::move(table.callLog);
    table.callLog.clear();
    return lines;
}

}  // namespace win32
