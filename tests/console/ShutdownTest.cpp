// The program closed while a stripe read waits and a SAM is connected: run in a child process,
// it must leave its message loop and exit 0, with no sanitizer report, within a bounded time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr auto kLimit = std::chrono::seconds(120);

struct Outcome {
    bool exited = false;
    int status = -1;
    std::string output;
};

// Where the child's standard output goes: with its standard error, or into a pipe whose reader
// has gone, as in `cardbench | head -0`.
enum class Stdout { WithStderr, ClosedPipe };

Outcome RunChild(const char* program, Stdout stdoutTo = Stdout::WithStderr) {
    char pattern[] = "/tmp/cardbench-shutdown-XXXXXX";
    const int out = mkstemp(pattern);
    if (out < 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        int ends[2] = {out, -1};
        if (stdoutTo == Stdout::ClosedPipe && pipe(ends) == 0) close(ends[0]);
        dup2(ends[1], STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        // The default action, whatever this test process was given: SIGPIPE would end it.
        signal(SIGPIPE, SIG_DFL);
        sigset_t sigpipe;
        sigemptyset(&sigpipe);
        sigaddset(&sigpipe, SIGPIPE);
        sigprocmask(SIG_UNBLOCK, &sigpipe, nullptr);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            outcome.exited = WIFEXITED(status);
            outcome.status = outcome.exited ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling the child
    }
    if (outcome.status == -1 && !outcome.exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        outcome.output = "(killed: no exit within the limit)\n";
    }
    std::ifstream file(pattern);
    std::stringstream text;
    text << file.rdbuf();
    outcome.output += text.str();
    unlink(pattern);
    return outcome;
}

TEST(Shutdown, ClosingWithAStripeReadPendingAndASamConnectedExitsCleanly) {
    const Outcome outcome = RunChild(CARDBENCH_SHUTDOWN_CHILD);
    EXPECT_TRUE(outcome.exited) << outcome.output;
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("reader selected: yes"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("sam connected: yes"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("stripe read pending: yes"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("message loop left"), std::string::npos) << outcome.output;
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"})
        EXPECT_EQ(outcome.output.find(report), std::string::npos) << outcome.output;
}

// The stripe read and the channel's close at exit write trace lines that nobody reads.
TEST(Shutdown, AStandardOutputNobodyReadsLosesTheTraceAndNotTheProgram) {
    const Outcome outcome = RunChild(CARDBENCH_SHUTDOWN_CHILD, Stdout::ClosedPipe);
    EXPECT_TRUE(outcome.exited) << outcome.output;
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("stripe read pending: yes"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("message loop left"), std::string::npos) << outcome.output;
}

}  // namespace
