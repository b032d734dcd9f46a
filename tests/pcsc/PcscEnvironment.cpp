#include "PcscEnvironment.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace pcsctest {

namespace {

std::string Errno(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// The start time (clock ticks after boot) and the state of a live process.
bool StartOf(pid_t pid, unsigned long long* start, char* state) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) {
        return false;
    }
    // The name in parentheses may hold blanks and parentheses of its own.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream rest(line.substr(close + 1));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    if (fields.size() < 20 || fields[0].size() != 1) {
        return false;
    }
    *state = fields[0][0];
    char* end = nullptr;
    *start = std::strtoull(fields[19].c_str(), &end, 10);
    return *end == '\0';
}

std::string ExeOf(pid_t pid) {
    char path[4096];
    const ssize_t n =
        readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof(path) - 1);
    if (n <= 0) {
        return {};
    }
    std::string exe(path, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";  // the program was rebuilt since
    if (exe.size() > deleted.size() && exe.ends_with(deleted)) {
        exe.resize(exe.size() - deleted.size());
    }
    return exe;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() < 20 &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string EnvDirPath() {
    const char* dir = std::getenv("PCSC_TEST_ENV_DIR");
    return dir != nullptr && *dir != '\0' ? dir : "/run/cardbench-pcsc-env";
}

EnvDir::EnvDir(const std::string& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) {
        state_ = errno == ENOENT ? State::Missing : State::Refused;
        reason_ = Errno(path);
        return;
    }
    struct stat info {};
    if (fstat(fd_, &info) != 0) {
        reason_ = Errno(path);
    } else if (info.st_uid != geteuid()) {
        reason_ = path + ": owned by uid " + std::to_string(info.st_uid) + ", not by us";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason_ = path + ": writable by group or others";
    } else {
        state_ = State::Opened;
        return;
    }
    state_ = State::Refused;
    close(fd_);
    fd_ = -1;
}

EnvDir::~EnvDir() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

pid_t EnvDir::Process(const char* name) const {
    if (fd_ < 0) {
        return 0;
    }
    const int file = openat(fd_, (std::string(name) + ".pid").c_str(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) {
        return 0;
    }
    char text[8192];
    const ssize_t n = read(file, text, sizeof(text) - 1);
    close(file);
    if (n <= 0) {
        return 0;
    }
    std::string line(text, static_cast<size_t>(n));
    line = line.substr(0, line.find('\n'));
    // PID START LAUNCHER PROGRAM; the program's path may hold blanks.
    std::istringstream fields(line);
    std::string pidText, startText, launcher;
    if (!(fields >> pidText >> startText >> launcher) || !AllDigits(pidText) ||
        !AllDigits(startText)) {
        return 0;
    }
    std::string program;
    std::getline(fields >> std::ws, program);
    const long long pid = std::stoll(pidText);
    if (pid <= 1 || pid > 0x3FFFFFFF) {
        return 0;
    }
    unsigned long long start = 0;
    char state = 0;
    if (!StartOf(static_cast<pid_t>(pid), &start, &state) || state == 'Z' ||
        start != std::stoull(startText)) {
        return 0;
    }
    const std::string exe = ExeOf(static_cast<pid_t>(pid));
    if (exe.empty() || (exe != program && exe != launcher)) {
        return 0;
    }
    return static_cast<pid_t>(pid);
}

int EnvDir::OpenLock(std::string* error) const {
    if (fd_ < 0) {
        *error = "no environment folder";
        return -1;
    }
    const int lock = openat(fd_, "tests.lock", O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        *error = Errno("tests.lock");
        return -1;
    }
    struct stat info {};
    if (fstat(lock, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        *error = "tests.lock is not a file of ours";
        close(lock);
        return -1;
    }
    return lock;
}

int EnvNetworkNamespace() {
    const EnvDir dir;
    const pid_t pcscd = dir.Process("pcscd");
    if (pcscd == 0) {
        return -1;
    }
    const int ns =
        open(("/proc/" + std::to_string(pcscd) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
    // Still the same process once the namespace is open: not one that took its pid since.
    if (ns >= 0 && dir.Process("pcscd") != pcscd) {
        close(ns);
        return -1;
    }
    return ns;
}

bool InNetworkNamespace(int ns, const std::function<void()>& call, std::string* error) {
    if (ns < 0) {
        call();
        return true;
    }
    const int own = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (own < 0) {
        *error = Errno("our own network namespace");
        return false;
    }
    // setns moves this thread only; the test's other threads stay where they are.
    if (setns(ns, CLONE_NEWNET) != 0) {
        *error = Errno("entering the environment's network namespace (run as root)");
        close(own);
        return false;
    }
    call();
    if (setns(own, CLONE_NEWNET) != 0) {
        std::abort();  // a thread left in the wrong namespace would mislead every later test
    }
    close(own);
    return true;
}

}  // namespace pcsctest
