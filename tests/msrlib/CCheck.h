/* The check of the plain C callers: reports the failed condition and counts it. */
#ifndef CARDBENCH_TESTS_MSRLIB_CCHECK_H
#define CARDBENCH_TESTS_MSRLIB_CCHECK_H

#include <stdio.h>

static int failures;

#define CHECK(condition)                                                    \
    do {                                                                    \
        if (!(condition)) {                                                 \
            fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                     \
        }                                                                   \
    } while (0)

#endif
