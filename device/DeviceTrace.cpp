#include "DeviceTrace.h"

#include <pthread.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool SigpipePending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// SIGPIPE blocked in the calling thread only, for the life of the object. A SIGPIPE that the
// write raised is taken back before the old mask returns; one the host had pending stays.
class SigpipeHeld {
  public:
    SigpipeHeld() {
        sigemptyset(&sigpipe_);
        sigaddset(&sigpipe_, SIGPIPE);
        held_ = pthread_sigmask(SIG_BLOCK, &sigpipe_, &saved_) == 0;
        pendingBefore_ = held_ && SigpipePending();
    }
    ~SigpipeHeld() {
        if (!held_) return;
        if (!pendingBefore_ && SigpipePending()) {
            const timespec now{};
            while (sigtimedwait(&sigpipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

    bool Held() const { return held_; }

  private:
    sigset_t sigpipe_;
    sigset_t saved_;
    bool held_ = false;
    bool pendingBefore_ = false;
};

// Every byte of the pieces, however the descriptor splits the write; any error drops the rest.
void WriteAll(iovec* pieces, int count) {
    while (count > 0) {
        const ssize_t written = writev(STDOUT_FILENO, pieces, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        auto left = static_cast<size_t>(written);
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
}

iovec Piece(const char* text) {
    return {const_cast<char*>(text), std::strlen(text)};
}

}  // namespace

void DeviceTrace(const char* function, const char* text) {
    const int savedErrno = errno;
    {
        const SigpipeHeld held;
        // Without SIGPIPE held back the write could end the host: the line is lost instead.
        if (held.Held()) {
            // What the host has written through stdio and not yet flushed comes first, as it
            // did when the lines went through stdio themselves.
            std::fflush(stdout);
            iovec pieces[] = {Piece("["), Piece(function), Piece("]"), Piece(text), Piece("\n")};
            WriteAll(pieces, static_cast<int>(sizeof pieces / sizeof pieces[0]));
        }
    }
    errno = savedErrno;
}
