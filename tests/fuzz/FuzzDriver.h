// A driver whose every answer comes from the fuzz input: a reply of any bytes (the request's
// capacity cuts it), a Windows error, or a request left pending for the target to complete,
// fail or leave. Records nothing beyond the requests still pending, so it can serve millions
// of inputs.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

#include "FuzzInput.h"
#include "win32driver.h"

class FuzzDriver : public win32::Driver {
  public:
    enum class Answer { Done, Failed, Pending };

    // The input the next requests answer from; null: every request answers Done with
    // `fallback`.
    void Use(FuzzInput* input) { input_ = input; }
    void SetFallback(std::vector<uint8_t> bytes) { fallback_ = std::move(bytes); }

    // What the last request got; the number of requests since Reset.
    Answer LastAnswer() const { return last_; }
    bool AnyNotDone() const { return notDone_; }
    DWORD LastCode() const { return lastCode_; }
    void ResetAnswers() {
        notDone_ = false;
        last_ = Answer::Done;
    }

    std::vector<win32::RequestId> Pending() const {
        std::lock_guard lock(mutex_);
        return pending_;
    }

    win32::Reply Control(const win32::Request& request) override {
        lastCode_ = request.code;
        if (input_ == nullptr || input_->Empty())
            return Record(Answer::Done, win32::Reply::Done(fallback_));
        const uint8_t kind = input_->Byte();
        switch (kind % 8) {
            case 0:
                return Record(Answer::Failed, win32::Reply::Failed(ErrorOf(input_->Byte())));
            case 1: {
                std::lock_guard lock(mutex_);
                pending_.push_back(request.id);
                return Record(Answer::Pending, win32::Reply::Pending());
            }
            default:
                return Record(Answer::Done, win32::Reply::Done(input_->Bytes(1100)));
        }
    }

    void Cancelled(win32::RequestId id) override { Forget(id); }

    // Completes or fails the oldest pending request from the input; false when none waits.
    bool Finish(FuzzInput& in) {
        win32::RequestId id = 0;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) return false;
            id = pending_.front();
            pending_.erase(pending_.begin());
        }
        if (in.Bool())
            win32::FailRequest(id, ErrorOf(in.Byte()));
        else
            win32::CompleteRequest(id, in.Bytes(1100));
        return true;
    }

    static DWORD ErrorOf(uint8_t b) {
        // A few errors that mean something to the callers, else any small code. Never
        // ERROR_IO_PENDING: no driver can fail a request with it.
        constexpr DWORD kErrors[] = {ERROR_GEN_FAILURE, ERROR_NOT_SUPPORTED,
                                     ERROR_DEVICE_NOT_CONNECTED, ERROR_INVALID_PARAMETER,
                                     ERROR_SUCCESS};
        return b < 5 * 16 ? kErrors[b % 5] : b;
    }

  private:
    win32::Reply Record(Answer answer, win32::Reply reply) {
        last_ = answer;
        notDone_ = notDone_ || answer != Answer::Done;
        return reply;
    }

    void Forget(win32::RequestId id) {
        std::lock_guard lock(mutex_);
        pending_.erase(std::remove(pending_.begin(), pending_.end(), id), pending_.end());
    }

    FuzzInput* input_ = nullptr;
    std::vector<uint8_t> fallback_;
    Answer last_ = Answer::Done;
    bool notDone_ = false;
    DWORD lastCode_ = 0;
    mutable std::mutex mutex_;
    std::vector<win32::RequestId> pending_;
};
