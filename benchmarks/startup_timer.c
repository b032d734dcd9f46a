/* Times a program's start-up from outside, without loading anything into itself: forks, runs
 * the program with the probe preloaded into the child alone, and prints in microseconds how
 * long it took from the fork to the moment the probe reports its window fully painted (the
 * probe writes that moment, CLOCK_MONOTONIC in nanoseconds, to the pipe it is given).
 *
 *   startup_timer PROBE.so PROGRAM [ARGS...]     exit 0 and one number, or 1 and a reason */
#define _GNU_SOURCE
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: startup_timer PROBE.so PROGRAM [ARGS...]\n");
        return 1;
    }
    int fds[2];
    if (pipe(fds) != 0) return perror("pipe"), 1;
    char fdText[16];
    snprintf(fdText, sizeof fdText, "%d", fds[1]);
    const long long start = Now();
    const pid_t child = fork();
    if (child < 0) return perror("fork"), 1;
    if (child == 0) {
        close(fds[0]);
        setenv("LD_PRELOAD", argv[1], 1);
        setenv("CARDBENCH_PROBE", "painted", 1);
        setenv("CARDBENCH_PROBE_FD", fdText, 1);
        execv(argv[2], argv + 2);
        perror("execv");
        _exit(127);
    }
    close(fds[1]);
    alarm(60); /* a program that never paints is killed with the timer */
    long long painted = 0;
    char text[32] = {0};
    size_t got = 0;
    ssize_t n;
    while (got < sizeof text - 1 && (n = read(fds[0], text + got, sizeof text - 1 - got)) != 0) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += (size_t)n;
    }
    close(fds[0]);
    painted = strtoll(text, NULL, 10);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (painted <= start) {
        fprintf(stderr, "startup_timer: %s reported no painted window (status %d)\n", argv[2],
                status);
        return 1;
    }
    printf("%lld\n", (painted - start) / 1000);
    return 0;
}
