// What the soak tests measure: resident memory, open descriptors and the device I/O table's
// handles, taken after a warm-up and again at the end.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "win32driver.h"

namespace soak {

// AddressSanitizer keeps freed blocks in quarantine, so resident memory grows by design there;
// LeakSanitizer checks for leaks in that build instead.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kResidentMemoryMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kResidentMemoryMeaningful = false;
#else
inline constexpr bool kResidentMemoryMeaningful = true;
#endif
#else
inline constexpr bool kResidentMemoryMeaningful = true;
#endif

inline constexpr long kMaxResidentGrowth = 4L << 20;

inline long ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

inline int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count - 3;  // ".", ".." and the directory's own descriptor
}

// What each open descriptor refers to, and the threads, for the failure message.
inline std::string DescriptorTargets() {
    std::string targets;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            char link[512] = {};
            const std::string path = std::string("/proc/self/fd/") + entry->d_name;
            if (readlink(path.c_str(), link, sizeof link - 1) > 0)
                targets += std::string(entry->d_name) + " -> " + link + "\n";
        }
        closedir(dir);
    }
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
            if (FILE* f = std::fopen(path.c_str(), "r")) {
                char name[64] = {};
                if (std::fgets(name, sizeof name, f) != nullptr)
                    targets += std::string("thread ") + name;
                std::fclose(f);
            }
        }
        closedir(dir);
    }
    return targets;
}

struct Sample {
    long resident;
    int descriptors;
    size_t handles;
    size_t events;
    std::string targets;
};

inline Sample Take() {
    return {ResidentBytes(), OpenDescriptors(), win32::OpenHandleCount(), win32::OpenEventCount(),
            DescriptorTargets()};
}

}  // namespace soak

// The end sample against the one after warm-up: descriptors and handles exactly back, resident
// memory within a small bound.
#define EXPECT_FLAT(start, end)                                                                  \
    do {                                                                                         \
        EXPECT_EQ((end).descriptors, (start).descriptors) << "after warm-up:\n"                  \
                                                          << (start).targets << "at the end:\n"  \
                                                          << (end).targets;                      \
        EXPECT_EQ((end).handles, (start).handles);                                               \
        EXPECT_EQ((end).events, (start).events);                                                 \
        if (soak::kResidentMemoryMeaningful) {                                                   \
            EXPECT_LT((end).resident - (start).resident, soak::kMaxResidentGrowth)               \
                << "resident memory grew from " << (start).resident << " to " << (end).resident; \
        }                                                                                        \
    } while (0)
