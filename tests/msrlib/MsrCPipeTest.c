/* A C caller whose standard output is a pipe that nobody reads any more (`caller | head -0`):
 * the library's trace lines are lost, the calls complete, and the process exits 0, also while
 * the library is unloaded at exit. The caller's own SIGPIPE handling is left as it was. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "CCheck.h"
#include "vantumsr.h"

static volatile sig_atomic_t handlerCalls;

static void CountSigpipe(int signal) {
    (void)signal;
    ++handlerCalls;
}

/* The calls of a stripe read on a machine without the driver: each writes trace lines. */
static void Calls(void) {
    MSRHANDLE handle = 0x12345678u;
    MSR_Data data;
    CHECK(ZorOpenMSR("READER 1", &handle) == SCARD_E_READER_UNAVAILABLE);
    CHECK(ZorOpenMSR("READER 9", &handle) == SCARD_E_INVALID_PARAMETER);
    CHECK(ZorReadMSR(MSRHANDLE_TAG | 1u, &data, 0) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorDisableMSR(MSRHANDLE_TAG | 1u) == SCARD_E_INVALID_HANDLE);
    CHECK(ZorCloseMSR(MSRHANDLE_TAG | 1u) == SCARD_E_INVALID_HANDLE);
    CHECK(handle == 0x12345678u);
}

static int SigpipePending(void) {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

static int SameMask(const sigset_t* a, const sigset_t* b) {
    for (int s = 1; s <= SIGRTMAX; ++s)
        if (sigismember(a, s) != sigismember(b, s)) return 0;
    return 1;
}

static sigset_t CurrentMask(void) {
    sigset_t mask;
    sigemptyset(&mask);
    sigprocmask(SIG_BLOCK, NULL, &mask);
    return mask;
}

int main(void) {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) return 2;
    close(ends[1]);

    /* While the pipe is read, the lines arrive as they are, at once, after what the caller
     * wrote through its own (fully buffered, as stdout is a pipe) stdio before the call. */
    printf("caller: closing\n");
    CHECK(ZorCloseMSR(MSRHANDLE_TAG | 2u) == SCARD_E_INVALID_HANDLE);
    char seen[128] = {0};
    const ssize_t got = read(ends[0], seen, sizeof seen - 1);
    CHECK(got > 0 &&
          strcmp(seen,
                 "caller: closing\n[ZorCloseMSR]Enter\n[ZorCloseMSR]Handle is not Correct\n") == 0);

    /* The reader goes away; SIGPIPE keeps its default action, which would end the process. */
    close(ends[0]);
    signal(SIGPIPE, SIG_DFL);
    Calls();

    /* A handler of the caller's own is not called for the library's writes, and stays. */
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = CountSigpipe;
    sigemptyset(&action.sa_mask);
    CHECK(sigaction(SIGPIPE, &action, NULL) == 0);
    const sigset_t maskBefore = CurrentMask();
    errno = EDOM;
    Calls();
    CHECK(errno == EDOM);
    CHECK(handlerCalls == 0);
    CHECK(!SigpipePending());
    sigset_t maskAfter = CurrentMask();
    CHECK(SameMask(&maskBefore, &maskAfter));
    struct sigaction now;
    CHECK(sigaction(SIGPIPE, NULL, &now) == 0 && now.sa_handler == CountSigpipe);

    /* The caller's own write to the closed pipe still raises its SIGPIPE. */
    CHECK(write(STDOUT_FILENO, "x", 1) == -1 && errno == EPIPE);
    CHECK(handlerCalls == 1);

    /* A SIGPIPE the caller holds blocked and pending is not taken from it. */
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    sigprocmask(SIG_BLOCK, &sigpipe, NULL);
    raise(SIGPIPE);
    const sigset_t blockedMask = CurrentMask();
    Calls();
    CHECK(SigpipePending());
    maskAfter = CurrentMask();
    CHECK(SameMask(&blockedMask, &maskAfter));
    const struct timespec zero = {0, 0};
    CHECK(sigtimedwait(&sigpipe, NULL, &zero) == SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &sigpipe, NULL);
    CHECK(handlerCalls == 1);

    /* No standard output at all. */
    close(STDOUT_FILENO);
    Calls();

    /* At exit the library closes its channel and traces that into the closed pipe again, with
     * SIGPIPE back at its default action: the exit status must stay 0. */
    if (pipe(ends) != 0 || dup2(ends[1], STDOUT_FILENO) < 0) return 2;
    close(ends[0]);
    close(ends[1]);
    signal(SIGPIPE, SIG_DFL);

    if (failures) fprintf(stderr, "%d check(s) failed\n", failures);
    return failures ? 1 : 0;
}
