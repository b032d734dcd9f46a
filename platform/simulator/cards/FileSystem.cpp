#include "FileSystem.h"

#include <string>
#include <string_view>

namespace sim {
namespace {

enum class Body { None, Dir, Counting };

struct FileRow {
    uint16_t fid;
    uint16_t parent;
    bool dedicated;
    std::string_view name;  // DF name bytes
    uint16_t size;
    Body body;
};

// F0 then "ZORVANE": a proprietary application identifier.
constexpr std::string_view kAppName = "\xF0ZORVANE";

constexpr FileRow kFiles[] = {
    {0x3F00, 0x3F00, true, {}, 0, Body::None},
    {0x2F00, 0x3F00, false, {}, 0, Body::Dir},
    {0x7F10, 0x3F00, true, kAppName, 0, Body::None},
    {0x0101, 0x7F10, false, {}, 256, Body::Counting},
};

std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// EF.DIR: one application template naming the DF and its label "BENCH".
std::vector<uint8_t> DirRecord() {
    constexpr std::string_view kLabel = "BENCH";
    std::string body;
    body += '\x4F';
    body += static_cast<char>(kAppName.size());
    body += kAppName;
    body += '\x50';
    body += static_cast<char>(kLabel.size());
    body += kLabel;
    std::string record = "\x61";
    record += static_cast<char>(body.size());
    record += body;
    return Bytes(record);
}

std::vector<uint8_t> Content(const FileRow& row) {
    switch (row.body) {
        case Body::Dir:
            return DirRecord();
        case Body::Counting: {
            std::vector<uint8_t> bytes(row.size);
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
            return bytes;
        }
        case Body::None:
            break;
    }
    return {};
}

}  // namespace

FileSystem::FileSystem() {
    for (const FileRow& row : kFiles) {
        files_.push_back({row.fid, row.parent, row.dedicated, Bytes(row.name), Content(row)});
    }
}

const CardFile* FileSystem::Find(uint16_t fid) const {
    for (const CardFile& file : files_) {
        if (file.fid == fid) return &file;
    }
    return nullptr;
}

const CardFile* FileSystem::Select(const CardFile* file) {
    if (file == nullptr) return nullptr;
    if (file->dedicated) {
        currentDf_ = file->fid;
        currentEf_.reset();
    } else {
        currentDf_ = file->parent;
        currentEf_ = file->fid;
    }
    return file;
}

const CardFile* FileSystem::SelectById(uint16_t fid) {
    const CardFile* file = Find(fid);
    if (file == nullptr) return nullptr;
    const CardFile* df = Find(currentDf_);
    const bool reachable = fid == kMf || fid == currentDf_ || file->parent == currentDf_ ||
                           (df != nullptr && fid == df->parent);
    return reachable ? Select(file) : nullptr;
}

const CardFile* FileSystem::SelectByName(const std::vector<uint8_t>& name) {
    for (const CardFile& file : files_) {
        if (file.dedicated && !file.name.empty() && file.name == name) return Select(&file);
    }
    return nullptr;
}

const CardFile* FileSystem::CurrentEf() const {
    return currentEf_ ? Find(*currentEf_) : nullptr;
}

void FileSystem::Reset() {
    currentDf_ = kMf;
    currentEf_.reset();
}

std::vector<uint8_t> FileSystem::Fcp(const CardFile& file) {
    std::vector<uint8_t> fcp{0x62, 0};
    if (!file.dedicated) {
        const size_t size = file.content.size();
        fcp.insert(fcp.end(),
                   {0x80, 0x02, static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
    }
    // File descriptor: 38 a DF, 01 a transparent working EF.
    fcp.insert(fcp.end(), {0x82, 0x01, static_cast<uint8_t>(file.dedicated ? 0x38 : 0x01)});
    fcp.insert(fcp.end(),
               {0x83, 0x02, static_cast<uint8_t>(file.fid >> 8), static_cast<uint8_t>(file.fid)});
    if (!file.name.empty()) {
        fcp.push_back(0x84);
        fcp.push_back(static_cast<uint8_t>(file.name.size()));
        fcp.insert(fcp.end(), file.name.begin(), file.name.end());
    }
    fcp[1] = static_cast<uint8_t>(fcp.size() - 2);
    return fcp;
}

}  // namespace sim
