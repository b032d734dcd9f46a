// A driver for tests: answers each request with the next scripted reply (Done with no bytes
// when none is left), records what it was asked, and lets the test complete what it pended.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "win32driver.h"

namespace win32test {

class ScriptedDriver : public win32::Driver {
  public:
    explicit ScriptedDriver(std::string path = "\\\\.\\SCRIPTED");
    ~ScriptedDriver() override;
    ScriptedDriver(const ScriptedDriver&) = delete;
    ScriptedDriver& operator=(const ScriptedDriver&) = delete;

    void Register();
    void Unregister();
    const std::string& Path() const { return path_; }

    void SetOpenError(DWORD error);
    void Push(win32::Reply reply);
    // Runs inside Control, after the request was recorded, instead of the script.
    void SetHandler(std::function<win32::Reply(const win32::Request&)> handler);

    std::vector<win32::Request> Requests() const;
    win32::Request LastRequest() const;
    // Requests this driver pended that are neither completed by Complete/Fail nor cancelled.
    std::vector<win32::RequestId> Pending() const;
    std::vector<win32::RequestId> CancelledIds() const;
    int Opens() const;
    int Closes() const;

    bool Complete(win32::RequestId id, const std::vector<uint8_t>& reply);
    bool Fail(win32::RequestId id, DWORD error);

    DWORD Open(HANDLE file) override;
    void Close(HANDLE file) override;
    win32::Reply Control(const win32::Request& request) override;
    void Cancelled(win32::RequestId id) override;

  private:
    void Forget(win32::RequestId id);

    std::string path_;
    mutable std::mutex mutex_;
    bool registered_ = false;
    DWORD openError_ = ERROR_SUCCESS;
    std::deque<win32::Reply> script_;
    std::function<win32::Reply(const win32::Request&)> handler_;
    std::vector<win32::Request> requests_;
    std::vector<win32::RequestId> pending_;
    std::vector<win32::RequestId> cancelled_;
    std::vector<win32::RequestId> finished_;  // completed, failed or cancelled
    int opens_ = 0;
    int closes_ = 0;
};

}  // namespace win32test
