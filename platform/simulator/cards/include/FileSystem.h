// The files of a processor card: the MF 3F00 with EF.DIR 2F00 and one application DF 7F10
// (selectable by its name too) holding a 256-byte transparent EF 0101. Selection follows the
// usual rule: the MF, the current DF, its children and its parent.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "SimulatorApi.h"

namespace sim {

struct CardFile {
    uint16_t fid = 0;
    uint16_t parent = 0;
    bool dedicated = false;        // MF or DF
    std::vector<uint8_t> name;     // DF name (AID), empty for the others
    std::vector<uint8_t> content;  // transparent EF body
};

class SIMULATOR_API FileSystem {
  public:
    static constexpr uint16_t kMf = 0x3F00;

    FileSystem();

    // The file selected, or null when it is not reachable from the current DF.
    const CardFile* SelectById(uint16_t fid);
    const CardFile* SelectByName(const std::vector<uint8_t>& name);
    // The EF that READ BINARY reads; null after a DF was selected.
    const CardFile* CurrentEf() const;
    // Back to the MF, as after a reset.
    void Reset();

    // The FCP template SELECT returns for a file.
    static std::vector<uint8_t> Fcp(const CardFile& file);

  private:
    const CardFile* Find(uint16_t fid) const;
    const CardFile* Select(const CardFile* file);

    std::vector<CardFile> files_;
    uint16_t currentDf_ = kMf;
    std::optional<uint16_t> currentEf_;
};

}  // namespace sim
