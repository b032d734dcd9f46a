// Sends the process's standard output to a temporary file while alive, so a test can check that
// nothing was written.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace samtest {

class StdoutCapture {
  public:
    StdoutCapture() {
        fflush(stdout);
        file_ = tmpfile();
        saved_ = dup(STDOUT_FILENO);
        if (file_ != nullptr) dup2(fileno(file_), STDOUT_FILENO);
    }
    ~StdoutCapture() { Stop(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    bool Ok() const { return file_ != nullptr && saved_ >= 0; }

    // Restores stdout and returns what was written meanwhile.
    std::string Stop() {
        if (saved_ < 0) return text_;
        fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
        if (file_ != nullptr) {
            rewind(file_);
            char chunk[256];
            size_t n;
            while ((n = fread(chunk, 1, sizeof chunk, file_)) > 0) text_.append(chunk, n);
            fclose(file_);
            file_ = nullptr;
        }
        return text_;
    }

  private:
    FILE* file_ = nullptr;
    int saved_ = -1;
    std::string text_;
};

}  // namespace samtest
