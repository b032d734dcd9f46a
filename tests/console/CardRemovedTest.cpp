// The card taken out between the status call that showed it and the exchange: through the card
// library's exports the transmit fails with the PC/SC code for a removed card, and the console
// logs its failure block and opens its box, for an APDU and for a memory-card read.
#include <QStringList>
#include <cstring>

#include "Bench.h"
#include "ConsoleHarness.h"
#include "ProcessorCard.h"
#include "cardwire.h"

namespace {

const QString kClosingLine(12, QLatin1Char(' '));

sim::Bench& bench() {
    return sim::Bench::Instance();
}

void OneReaderWith(const char* model) {
    bench().Reset(sim::Bench::Layout::Empty);
    bench().AddReader(sim::Bench::kDesktopReader);
    ASSERT_TRUE(bench().Insert(0, sim::Bench::MakeCard(model)));
}

TEST(CardRemoved, TransmitAfterTheStatusShowedTheCardFailsWithRemovedCard) {
    ASSERT_NO_FATAL_FAILURE(OneReaderWith(sim::kT1CardModel));
    CWCONTEXT context = 0;
    ASSERT_EQ(CwEstablishContext(0, nullptr, nullptr, &context), CW_S_SUCCESS);
    CW_READERSTATE state{};
    state.szReader = sim::Bench::kDesktopReader;
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    ASSERT_TRUE(state.dwEventState & CW_STATE_PRESENT);
    CWHANDLE card = 0;
    uint32_t protocol = 0;
    ASSERT_EQ(CwConnect(context, sim::Bench::kDesktopReader, CW_SHARE_EXCLUSIVE,
                        CW_PROTOCOL_T0 | CW_PROTOCOL_T1, &card, &protocol),
              CW_S_SUCCESS);

    ASSERT_TRUE(bench().Remove(0));

    const uint8_t command[] = {0x00, 0x84, 0x00, 0x00, 0x08};
    CW_IO_REQUEST request{protocol, sizeof(CW_IO_REQUEST)};
    uint8_t response[258];
    std::memset(response, 0xCC, sizeof response);
    uint32_t length = sizeof response;
    EXPECT_EQ(CwTransmit(card, &request, command, sizeof command, &request, response, &length),
              CW_W_REMOVED_CARD);
    EXPECT_EQ(length, sizeof response);
    EXPECT_EQ(response[0], 0xCC);
    // The status call now says so too.
    state.dwCurrentState = state.dwEventState;
    ASSERT_EQ(CwGetStatusChange(context, 0, &state, 1), CW_S_SUCCESS);
    EXPECT_FALSE(state.dwEventState & CW_STATE_PRESENT);
    CwDisconnect(card, CW_LEAVE_CARD);
    EXPECT_EQ(CwReleaseContext(context), CW_S_SUCCESS);
}

class ConsoleCardRemoved : public WindowsTest {};

TEST_F(ConsoleCardRemoved, TheApduExchangeLogsItsFailureBlock) {
    ASSERT_NO_FATAL_FAILURE(OneReaderWith(sim::kT1CardModel));
    Start();
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 1);
    Log()->Clear();

    ASSERT_TRUE(bench().Remove(0));
    MainForm->LblReaderNameClick();
    MainForm->SCardSendClick();

    EXPECT_EQ(Lines(),
              (QStringList{"Send Data (0x0005 bytes) : ", "00 86 00 00 08 ",
                           "Send Data Fail, return code=0x0000000080100069", kClosingLine}));
    EXPECT_EQ(boxes.Texts(), QStringList{"Send Data To Card Fail!"});
    EXPECT_EQ(MainForm->Busy, 0);
    // Tracking notices, and asks for a card again.
    MainForm->ConnectTimerTimer();
    EXPECT_EQ(MainForm->CardConnected, 0);
}

TEST_F(ConsoleCardRemoved, TheMemoryCardReadLogsItsFailure) {
    ASSERT_NO_FATAL_FAILURE(OneReaderWith("SLE4442"));
    Start();
    MainForm->ConnectTimerTimer();
    ASSERT_EQ(MainForm->CardConnected, 1);
    MainForm->SLE4442Respon->Clear();

    ASSERT_TRUE(bench().Remove(0));
    MainForm->OpenMemoryCommand(1, "Read Main Memory", nullptr);
    MemDataDlg->AddrEdit->SetText("0");
    MemDataDlg->DataLenEdit->SetText("8");
    MemDataDlg->BitBtn1Click();

    const QStringList lines = MainForm->SLE4442Respon->Lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.back(), kClosingLine);
    EXPECT_TRUE(lines[lines.size() - 2].endsWith(" Fail, return code=0x0000000080100069"))
        << lines.join('\n').toStdString();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.endsWith(" Fail!")) << boxes.boxes[0].text.toStdString();
    EXPECT_EQ(MainForm->Busy, 0);
    EXPECT_TRUE(MainForm->Enabled());
}

}  // namespace
