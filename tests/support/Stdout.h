// The process's standard output, where the libraries write their trace lines: captured for a
// test to read, or silenced where the lines are not the point.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>

namespace testsupport {

// Sends standard output to a temporary file while alive; Stop() restores it and returns what
// was written meanwhile.
class StdoutCapture {
  public:
    StdoutCapture() {
        std::fflush(stdout);
        file_ = std::tmpfile();
        saved_ = dup(STDOUT_FILENO);
        if (file_ != nullptr) dup2(fileno(file_), STDOUT_FILENO);
    }
    ~StdoutCapture() { Stop(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    bool Ok() const { return file_ != nullptr && saved_ >= 0; }

    std::string Stop() {
        if (saved_ < 0) return text_;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
        if (file_ != nullptr) {
            std::rewind(file_);
            char chunk[256];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file_)) > 0) text_.append(chunk, n);
            std::fclose(file_);
            file_ = nullptr;
        }
        return text_;
    }

  private:
    FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};

// What `action` writes to standard output.
template <typename F>
std::string Captured(F&& action) {
    StdoutCapture capture;
    std::forward<F>(action)();
    return capture.Stop();
}

// Sends standard output to /dev/null while alive.
class QuietStdout {
  public:
    QuietStdout() {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~QuietStdout() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

  private:
    int saved_ = -1;
};

// Runs `action` with standard output silenced.
template <typename F>
void Quietly(F&& action) {
    QuietStdout quiet;
    std::forward<F>(action)();
}

}  // namespace testsupport
