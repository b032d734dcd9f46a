// The folder of tools/pcsc-test-env as the tests use it: its lock, and the processes its pid
// files name. The folder is trusted only when it is ours alone, as the script makes it; a pid
// file only names a process that still has the start time and the program it records.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace pcsctest {

// PCSC_TEST_ENV_DIR, or the script's default.
std::string EnvDirPath();

class EnvDir {
  public:
    enum class State { Opened, Missing, Refused };

    explicit EnvDir(const std::string& path = EnvDirPath());
    ~EnvDir();
    EnvDir(const EnvDir&) = delete;
    EnvDir& operator=(const EnvDir&) = delete;

    State Status() const { return state_; }
    // Why the folder was refused.
    const std::string& Reason() const { return reason_; }

    // The process that the pid file NAME.pid names ("pcscd", "vcard") while it is still the
    // one that the script started; 0 otherwise.
    pid_t Process(const char* name) const;

    // Opens (making it if need be) the tests' lock file, never through a link: the descriptor,
    // or -1 with the reason.
    int OpenLock(std::string* error) const;

  private:
    int fd_ = -1;
    State state_ = State::Missing;
    std::string reason_;
};

// A descriptor of the network namespace that the environment's pcscd runs in, or -1 when no
// environment runs (then pcscd, if any, shares ours).
int EnvNetworkNamespace();

// Runs a call on this thread inside the network namespace (ns -1: where we are); false with
// the reason when it cannot enter it.
bool InNetworkNamespace(int ns, const std::function<void()>& call, std::string* error);

}  // namespace pcsctest
