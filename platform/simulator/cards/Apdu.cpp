#include "Apdu.h"

namespace sim {
namespace {

void TakeHeader(const std::vector<uint8_t>& bytes, Apdu* apdu) {
    apdu->cla = bytes[0];
    apdu->ins = bytes[1];
    apdu->p1 = bytes[2];
    apdu->p2 = bytes[3];
    apdu->data.clear();
    apdu->hasLe = false;
    apdu->ne = 0;
    apdu->leZero = false;
}

void SetLe(Apdu* apdu, uint32_t le, uint32_t zeroMeans) {
    apdu->hasLe = true;
    apdu->leZero = le == 0;
    apdu->ne = le == 0 ? zeroMeans : le;
}

}  // namespace

bool ParseApdu(const std::vector<uint8_t>& bytes, Apdu* apdu) {
    const size_t n = bytes.size();
    if (n < 4) return false;
    TakeHeader(bytes, apdu);
    if (n == 4) return true;  // case 1
    if (n == 5) {             // case 2 short
        SetLe(apdu, bytes[4], 256);
        return true;
    }
    if (bytes[4] != 0) {  // cases 3 and 4 short
        const size_t lc = bytes[4];
        if (n != 5 + lc && n != 6 + lc) return false;
        apdu->data.assign(bytes.begin() + 5, bytes.begin() + 5 + lc);
        if (n == 6 + lc) SetLe(apdu, bytes[n - 1], 256);
        return true;
    }
    if (n < 7) return false;
    const size_t ext = (size_t{bytes[5]} << 8) | bytes[6];
    if (n == 7) {  // case 2 extended
        SetLe(apdu, static_cast<uint32_t>(ext), 65536);
        return true;
    }
    if (ext == 0 || (n != 7 + ext && n != 9 + ext)) return false;
    apdu->data.assign(bytes.begin() + 7, bytes.begin() + 7 + ext);
    if (n == 9 + ext) SetLe(apdu, (uint32_t{bytes[n - 2]} << 8) | bytes[n - 1], 65536);
    return true;
}

bool ParseTpdu(const std::vector<uint8_t>& bytes, bool outgoing, Apdu* apdu) {
    const size_t n = bytes.size();
    if (n < 4) return false;
    TakeHeader(bytes, apdu);
    const size_t p3 = n > 4 ? bytes[4] : 0;  // a bare header goes out with P3 = 00
    if (outgoing) {
        if (n > 5) return false;
        SetLe(apdu, static_cast<uint32_t>(p3), 256);
        apdu->leZero = false;  // under T=0 the card must send exactly P3 bytes
        return true;
    }
    if (n <= 5) return p3 == 0;
    if (p3 == 0 || (n != 5 + p3 && n != 6 + p3)) return false;
    apdu->data.assign(bytes.begin() + 5, bytes.begin() + 5 + p3);
    return true;
}

}  // namespace sim
