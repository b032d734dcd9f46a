// Shared by the memory-card tests: expected hexadecimal text written out independently, and
// running one command as the user does (button, fields, OK), over any card library.
#pragma once

#include <QStringList>
#include <vector>

#include "ConsoleHarness.h"
#include "DataForm.h"

inline const QString Blanks12(12, QLatin1Char(' '));
constexpr CWHANDLE RecordedCard = 0x00C0A4D1;

// The bytes first, first + 1, ... (wrapping at 256).
inline std::vector<uint8_t> Counting(size_t n, uint8_t first = 0) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Hexadecimal text written out here, independently of the console's own conversion.
inline QString HexOf(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
    QString text;
    for (size_t i = from; i < from + count; ++i)
        text += QString("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Rows of 16, then the remainder row (empty when nothing remains).
inline QStringList Rows16(const std::vector<uint8_t>& bytes, size_t count) {
    QStringList rows;
    for (size_t r = 0; r < count / 16; ++r) rows << HexOf(bytes, 16 * r, 16);
    rows << HexOf(bytes, 16 * (count / 16), count % 16);
    return rows;
}

// The I2C page's example, a read of 256 bytes from 0 with command A0, dummy 00 and two address
// bytes, as the user types it and as its block begins, up to the "Receive Data" line.
inline const QStringList I2CExampleReadLines = {"I2C Read Memory :",
                                                "     Command : A0",
                                                "     Dummy : 00",
                                                "     Number of Address Bytes : 02",
                                                "     Starting Address : 0x000",
                                                "     Receive Length = 0x100",
                                                "I2C Read Memory Success",
                                                "Receive Data : 100 bytes : "};

// What the user types into the dialog; an empty length leaves what the dialog opened with.
struct Input {
    Input(QString addr_ = "0", QString length_ = {}, QString data_ = {}, QString command_ = {},
          QString dummy_ = {}, QString addrBytes_ = {})
        : addr(addr_),
          length(length_),
          data(data_),
          command(command_),
          dummy(dummy_),
          addrBytes(addrBytes_) {}
    QString addr;
    QString length;
    QString data;
    QString command;  // the three I2C rows
    QString dummy;
    QString addrBytes;
};

inline TBitBtn* MemoryButton(const char* name) {
    return MainForm->findChild<TBitBtn*>(name);
}

inline void OpenMemoryDialog(const char* button) {
    TBitBtn* b = MemoryButton(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
    ASSERT_TRUE(MemDataDlg->isVisible()) << button;
}

// Fills the dialog as the user would, then presses OK.
inline void RunAsUser(const char* button, const Input& in) {
    OpenMemoryDialog(button);
    TMemDataDlg* d = MemDataDlg;
    if (d->I2CRowsShown) {
        d->CommandEdit->SetText(in.command);
        d->DummyEdit->SetText(in.dummy);
        d->AddrByteNumEdit->SetText(in.addrBytes);
    }
    d->AddrEdit->SetText(in.addr);
    if (!in.length.isEmpty()) d->DataLenEdit->SetText(in.length);
    d->DataEdit->SetText(in.data);
    d->BitBtn1->click();
}

inline QStringList LinesOf(const char* memo) {
    TMemo* log = MainForm->findChild<TMemo*>(memo);
    return log != nullptr ? log->Lines() : QStringList{"<no " + QString(memo) + ">"};
}
