// Runs every file named on the command line (directories: every regular file in them, sorted)
// through the fuzz target once, so that compilers without libFuzzer still replay the corpora.
// Fails when no input was found, so a corpus that went missing does not pass unnoticed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& argument) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(argument)) {
        for (const auto& entry : std::filesystem::directory_iterator(argument))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
        std::sort(inputs.begin(), inputs.end());
    } else if (std::filesystem::is_regular_file(argument)) {
        inputs.push_back(argument);
    }
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    size_t runs = 0;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') continue;  // libFuzzer's flags mean nothing here
        for (const std::filesystem::path& input : InputsOf(argv[i])) {
            std::ifstream file(input, std::ios::binary);
            const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
            // A fresh block of exactly the file's size (never null, as libFuzzer passes it), so
            // a read past the input is caught.
            std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
            std::copy(bytes.begin(), bytes.end(), copy.get());
            std::fprintf(stderr, "replay %s (%zu bytes)\n", input.c_str(), bytes.size());
            LLVMFuzzerTestOneInput(copy.get(), bytes.size());
            ++runs;
        }
    }
    std::fprintf(stderr, "replayed %zu inputs\n", runs);
    return runs > 0 ? 0 : 1;
}
