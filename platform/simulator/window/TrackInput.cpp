#include "TrackInput.h"

#include "MsrDriver.h"

namespace sim {
namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

TrackInput Failed(QString error) {
    TrackInput result;
    result.error = std::move(error);
    return result;
}

TrackInput ParseHex(int track, const QString& text) {
    TrackInput result;
    int high = -1;
    for (QChar c : text) {
        if (c.isSpace()) continue;
        const int digit = HexDigit(c);
        if (digit < 0)
            return Failed(
                QStringLiteral("Track %1: \"%2\" is not a hexadecimal digit.").arg(track).arg(c));
        if (high < 0) {
            high = digit;
        } else {
            result.bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return Failed(QStringLiteral("Track %1: odd number of hexadecimal digits; a byte is two.")
                          .arg(track));
    return result;
}

TrackInput ParseText(int track, const QString& text) {
    TrackInput result;
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return Failed(QStringLiteral("Track %1: \"%2\" is not a one-byte character; use hex.")
                              .arg(track)
                              .arg(c));
        result.bytes.push_back(static_cast<uint8_t>(c.unicode()));
    }
    return result;
}

}  // namespace

TrackInput ParseTrack(int track, const QString& text, bool hex) {
    TrackInput result = hex ? ParseHex(track, text) : ParseText(track, text);
    if (result.Ok() && result.bytes.size() > MsrDriver::kMaxTrack)
        return Failed(QStringLiteral("Track %1 is %2 bytes long; a track holds at most %3 bytes.")
                          .arg(track)
                          .arg(result.bytes.size())
                          .arg(MsrDriver::kMaxTrack));
    return result;
}

}  // namespace sim
