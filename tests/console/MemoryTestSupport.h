// Shared by the memory-card tests: the console started with one reader and a memory card
// connected, and a way to run one command as the user does (button, fields, OK).
#pragma once

#include <QStringList>
#include <vector>

#include "DataForm.h"
#include "RecordedConsole.h"

inline const QString Blanks12(12, QLatin1Char(' '));
constexpr CWHANDLE RecordedCard = 0x00C0A4D1;

// The bytes first, first + 1, ... (wrapping at 256).
inline std::vector<uint8_t> Counting(size_t n, uint8_t first = 0)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// Hexadecimal text written out here, independently of the console's own conversion.
inline QString HexOf(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    QString text;
    for (size_t i = from; i < from + count; ++i)
        text += QString("%1 ").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Rows of 16, then the remainder row (empty when nothing remains).
inline QStringList Rows16(const std::vector<uint8_t>& bytes, size_t count)
{
    QStringList rows;
    for (size_t r = 0; r < count / 16; ++r)
        rows << HexOf(bytes, 16 * r, 16);
    rows << HexOf(bytes, 16 * (count / 16), count % 16);
    return rows;
}

// What the user types into the dialog; an empty length leaves what the dialog opened with.
struct Input {
    Input(QString addr_ = "0", QString length_ = {}, QString data_ = {}, QString command_ = {},
          QString dummy_ = {}, QString addrBytes_ = {})
        : addr(addr_), length(length_), data(data_), command(command_), dummy(dummy_),
          addrBytes(addrBytes_)
    {
    }
    QString addr;
    QString length;
    QString data;
    QString command;  // the three I2C rows
    QString dummy;
    QString addrBytes;
};

class MemoryTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        StartWithOneReader();
        ConnectByTick(CW_PROTOCOL_MEMORY);
        Log()->Clear();
        cwrec::ClearCalls();
        boxes.Clear();
    }

    static TMemDataDlg* Dlg() { return MemDataDlg; }

    static TBitBtn* Button(const char* name) { return MainForm->findChild<TBitBtn*>(name); }

    static void Open(const char* button)
    {
        TBitBtn* b = Button(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
        ASSERT_TRUE(Dlg()->isVisible()) << button;
    }

    // Fills the dialog as the user would, then presses OK.
    static void Run(const char* button, const Input& in)
    {
        Open(button);
        if (Dlg()->I2CRowsShown) {
            Dlg()->CommandEdit->SetText(in.command);
            Dlg()->DummyEdit->SetText(in.dummy);
            Dlg()->AddrByteNumEdit->SetText(in.addrBytes);
        }
        Dlg()->AddrEdit->SetText(in.addr);
        if (!in.length.isEmpty())
            Dlg()->DataLenEdit->SetText(in.length);
        Dlg()->DataEdit->SetText(in.data);
        Dlg()->BitBtn1->click();
    }

    static QStringList LinesOf(const char* memo)
    {
        TMemo* log = MainForm->findChild<TMemo*>(memo);
        return log != nullptr ? log->Lines() : QStringList{"<no " + QString(memo) + ">"};
    }

    static cwrec::Call OnlyCall(int ordinal)
    {
        const auto calls = cwrec::Calls();
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(cwrec::Ordinals(), std::vector<int>{ordinal});
        return calls.empty() ? cwrec::Call{} : calls.back();
    }
};
