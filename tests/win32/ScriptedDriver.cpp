#include "ScriptedDriver.h"

#include <algorithm>

namespace win32test {

ScriptedDriver::ScriptedDriver(std::string path) : path_(std::move(path)) {}

ScriptedDriver::~ScriptedDriver() {
    Unregister();
}

void ScriptedDriver::Register() {
    std::lock_guard lock(mutex_);
    if (registered_) return;  // registering again would retire the handles open on us
    win32::RegisterDriver(path_, this);
    registered_ = true;
}

void ScriptedDriver::Unregister() {
    {
        std::lock_guard lock(mutex_);
        if (!registered_) return;
        registered_ = false;
    }
    win32::UnregisterDriver(path_);
}

void ScriptedDriver::SetOpenError(DWORD error) {
    std::lock_guard lock(mutex_);
    openError_ = error;
}

void ScriptedDriver::Push(win32::Reply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

void ScriptedDriver::SetHandler(std::function<win32::Reply(const win32::Request&)> handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<win32::Request> ScriptedDriver::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

win32::Request ScriptedDriver::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? win32::Request{} : requests_.back();
}

std::vector<win32::RequestId> ScriptedDriver::Pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::vector<win32::RequestId> ScriptedDriver::CancelledIds() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int ScriptedDriver::Opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

int ScriptedDriver::Closes() const {
    std::lock_guard lock(mutex_);
    return closes_;
}

void ScriptedDriver::Forget(win32::RequestId id) {
    std::lock_guard lock(mutex_);
    finished_.push_back(id);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), id), pending_.end());
}

bool ScriptedDriver::Complete(win32::RequestId id, const std::vector<uint8_t>& reply) {
    Forget(id);
    return win32::CompleteRequest(id, reply);
}

bool ScriptedDriver::Fail(win32::RequestId id, DWORD error) {
    Forget(id);
    return win32::FailRequest(id, error);
}

DWORD ScriptedDriver::Open(HANDLE) {
    std::lock_guard lock(mutex_);
    ++opens_;
    return openError_;
}

void ScriptedDriver::Close(HANDLE) {
    std::lock_guard lock(mutex_);
    ++closes_;
}

win32::Reply ScriptedDriver::Control(const win32::Request& request) {
    std::function<win32::Reply(const win32::Request&)> handler;
    win32::Reply reply = win32::Reply::Done();
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        handler = handler_;
        if (!handler && !script_.empty()) {
            reply = std::move(script_.front());
            script_.pop_front();
        }
    }
    // Outside the lock: a handler may complete requests through Complete.
    if (handler) reply = handler(request);
    if (reply.kind == win32::Reply::Kind::Pending) {
        std::lock_guard lock(mutex_);
        // A handler may have completed it already.
        if (std::find(finished_.begin(), finished_.end(), request.id) == finished_.end()) {
            pending_.push_back(request.id);
        }
    }
    return reply;
}

void ScriptedDriver::Cancelled(win32::RequestId id) {
    Forget(id);
    std::lock_guard lock(mutex_);
    cancelled_.push_back(id);
}

}  // namespace win32test
