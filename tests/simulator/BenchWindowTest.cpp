// The "Virtual Bench" window, driven by its controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "ApplicationEnvironment.h"
#include "Bench.h"
#include "BenchWindow.h"
#include "MsrDriver.h"
#include "SamDriver.h"
#include "Sle4442Card.h"
#include "StripePanel.h"
#include "TrackInput.h"
#include "vantumsr.h"

namespace {

class BenchWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        bench().Reset(sim::Bench::Layout::Default);
        window = std::make_unique<sim::BenchWindow>();
    }

    void TearDown() override {
        window.reset();
        if (msr != 0) ZorCloseMSR(msr);
    }

    static sim::Bench& bench() { return sim::Bench::Instance(); }

    template <typename W>
    W* Get(const QString& name) {
        W* widget = window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    void Click(const QString& button) {
        QTest::mouseClick(Get<QPushButton>(button), Qt::LeftButton);
    }

    void Choose(const QString& combo, const QString& model) {
        QComboBox* box = Get<QComboBox>(combo);
        const int index = box->findText(model);
        ASSERT_GE(index, 0) << model.toStdString();
        box->setCurrentIndex(index);
    }

    void InsertCard(const QString& model, int reader = 0) {
        Choose(QString("CardModel%1").arg(reader), model);
        Click(QString("InsertCard%1").arg(reader));
    }

    QString Text(const QString& label) { return Get<QLabel>(label)->text(); }

    // A read waiting on the self-service reader's stripe reader.
    void ArmStripeRead() {
        ASSERT_EQ(ZorOpenMSR(sim::Bench::kSelfServiceReader, &msr), SCARD_S_SUCCESS);
        ASSERT_EQ(ZorReadMSR(msr, &data, 0), ZOR_W_WAIT_FOR_SWIPE);
    }

    void TypeTrack(int track, const QString& text, bool hex = false) {
        Get<QCheckBox>(QString("StripeHex1_%1").arg(track))->setChecked(hex);
        QLineEdit* edit = Get<QLineEdit>(QString("StripeTrack1_%1").arg(track));
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    static std::vector<uint8_t> TrackOf(const uint8_t* bytes, uint32_t length) {
        return std::vector<uint8_t>(bytes, bytes + length);
    }

    std::unique_ptr<sim::BenchWindow> window;
    MSRHANDLE msr = 0;
    MSR_Data data{};
};

// Every card model, in the order of the console's pages, the list open on the first chip family.
TEST_F(BenchWindowTest, IsCaptionedAndOffersEveryCardModelPerReader) {
    EXPECT_EQ(window->windowTitle(), "Virtual Bench");
    const QStringList models = {"T=0 processor card",
                                "T=1 processor card",
                                "T=0/T=1 processor card",
                                "SLE4432",
                                "SLE4442",
                                "SLE4418",
                                "SLE4428",
                                "SLE4404",
                                "SLE4406",
                                "SLE4436",
                                "SLE5536",
                                "I2C EEPROM 24C64",
                                "I2C EEPROM 24C02",
                                "SAM"};
    ASSERT_EQ(sim::Bench::CardModels().size(), static_cast<size_t>(models.size()));
    for (int reader = 0; reader < 2; ++reader) {
        SCOPED_TRACE(reader);
        QComboBox* box = Get<QComboBox>(QString("CardModel%1").arg(reader));
        QStringList items;
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        EXPECT_EQ(items.join('|').toStdString(), models.join('|').toStdString());
        EXPECT_EQ(box->currentText(), "SLE4432");
    }
    EXPECT_EQ(Get<QGroupBox>("CardSlot0")->title(), sim::Bench::kDesktopReader);
    EXPECT_EQ(Get<QGroupBox>("CardSlot1")->title(), sim::Bench::kSelfServiceReader);
    EXPECT_EQ(Text("CardState0"), "T=1 processor card in the slot");
    EXPECT_EQ(Text("CardState1"), "Empty");
}

TEST_F(BenchWindowTest, InsertPutsTheChosenModelInTheSlot) {
    InsertCard("SLE4442", 1);
    ASSERT_TRUE(bench().CardIn(1));
    EXPECT_EQ(bench().CardAt(1)->Model(), "SLE4442");
    EXPECT_EQ(Text("CardState1"), "SLE4442 in the slot");
    EXPECT_TRUE(Get<QPushButton>("RemoveCard1")->isEnabled());

    Click("RemoveCard1");
    EXPECT_FALSE(bench().CardIn(1));
    EXPECT_EQ(Text("CardState1"), "Empty");
    EXPECT_FALSE(Get<QPushButton>("RemoveCard1")->isEnabled());
}

TEST_F(BenchWindowTest, ACardTakenOutAndPutBackKeepsWhatWasWrittenToIt) {
    InsertCard("SLE4442");
    auto card = std::dynamic_pointer_cast<sim::Sle4442Card>(bench().CardAt(0));
    ASSERT_NE(card, nullptr);
    const auto psc = sim::Sle4442Card::kDefaultPsc;
    ASSERT_EQ(card->Verify(psc[0], psc[1], psc[2]), sim::Result::Ok);
    const uint8_t byte = 0x5A;
    ASSERT_EQ(card->WriteMain(&byte, 0x40, 1), sim::Result::Ok);

    Click("RemoveCard0");
    InsertCard("SLE4428");  // another model in between does not replace the kept one
    Click("RemoveCard0");
    InsertCard("SLE4442");
    auto back = std::dynamic_pointer_cast<sim::Sle4442Card>(bench().CardAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, card);
    EXPECT_EQ(back->Main()[0x40], byte);
    EXPECT_FALSE(back->Verified());  // powered up again
}

TEST_F(BenchWindowTest, InsertOverACardKeepsTheOneTakenOut) {
    const std::shared_ptr<sim::Card> first = bench().CardAt(0);
    InsertCard("SLE4436");
    EXPECT_EQ(bench().CardAt(0)->Model(), "SLE4436");
    InsertCard("T=1 processor card");
    EXPECT_EQ(bench().CardAt(0), first);
}

TEST_F(BenchWindowTest, KeptCardsBelongToTheirReader) {
    const std::shared_ptr<sim::Card> first = bench().CardAt(0);
    Click("RemoveCard0");
    InsertCard("T=1 processor card", 1);
    ASSERT_TRUE(bench().CardIn(1));
    EXPECT_NE(bench().CardAt(1), first);
}

TEST_F(BenchWindowTest, FollowsChangesMadeOutsideTheWindow) {
    ASSERT_TRUE(bench().Remove(0));
    window->PollTimer();
    EXPECT_EQ(Text("CardState0"), "Empty");

    ASSERT_TRUE(bench().Insert(0, sim::Bench::MakeCard("SLE4404")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text("CardState0") == "SLE4404 in the slot"; }))
        << Text("CardState0").toStdString();

    bench().SetReaders({"BENCH A 2", "BENCH B 3"});
    window->PollTimer();
    EXPECT_EQ(Get<QGroupBox>("CardSlot0")->title(), "BENCH A 2");
    EXPECT_EQ(window->findChild<QGroupBox*>("CardSlot2"), nullptr);
    for (const char* stripe : {"Stripe1", "Stripe2", "Stripe3"}) Get<QGroupBox>(stripe);
    EXPECT_EQ(window->findChild<QGroupBox*>("Stripe0"), nullptr);
}

TEST(StripeDevices, FromTheReadersNamesAndAlwaysOne) {
    struct Case {
        std::vector<std::string> names;
        std::vector<int> devices;
    };
    const Case cases[] = {
        {{}, {1}},
        {{"ZORVANE QV480ZN 0", "ZORVANE VANTU340 1"}, {0, 1}},
        {{"A 3", "B", "C 7", "D 3"}, {1, 3}},
        {{"X 2"}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        EXPECT_EQ(sim::StripePanel::DeviceNumbers(c.names), c.devices);
    }
}

TEST(TrackInput, ParsesTextAndHexadecimal) {
    struct Case {
        const char* text;
        bool hex;
        std::vector<uint8_t> bytes;
        const char* error;  // a part of the message; null when valid
    };
    const Case cases[] = {
        {"", false, {}, nullptr},
        {"", true, {}, nullptr},
        {";12=3?", false, {';', '1', '2', '=', '3', '?'}, nullptr},
        {"00 7f Ff", true, {0x00, 0x7F, 0xFF}, nullptr},
        {"0A0b", true, {0x0A, 0x0B}, nullptr},
        {"ABC", true, {}, "odd number of hexadecimal digits"},
        {"1G", true, {}, "\"G\" is not a hexadecimal digit"},
        {"caf\xc3\xa9", false, {'c', 'a', 'f', 0xE9}, nullptr},
        {"\xe2\x82\xac", false, {}, "not a one-byte character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const sim::TrackInput input = sim::ParseTrack(2, QString::fromUtf8(c.text), c.hex);
        if (c.error) {
            EXPECT_TRUE(input.error.startsWith("Track 2: ")) << input.error.toStdString();
            EXPECT_TRUE(input.error.contains(c.error)) << input.error.toStdString();
        } else {
            EXPECT_TRUE(input.Ok()) << input.error.toStdString();
            EXPECT_EQ(input.bytes, c.bytes);
        }
    }
}

TEST(TrackInput, HoldsAtMost255Bytes) {
    EXPECT_TRUE(sim::ParseTrack(1, QString(255, 'A'), false).Ok());
    EXPECT_EQ(sim::ParseTrack(1, QString(255 * 2, 'F'), true).bytes.size(), 255u);
    for (const auto& [text, hex] :
         {std::pair{QString(256, 'A'), false}, std::pair{QString(256 * 2, '0'), true}}) {
        const sim::TrackInput input = sim::ParseTrack(3, text, hex);
        EXPECT_EQ(input.error, "Track 3 is 256 bytes long; a track holds at most 255 bytes.");
        EXPECT_TRUE(input.bytes.empty());
    }
}

TEST_F(BenchWindowTest, ASwipeWithTypedTracksCompletesTheWaitingRead) {
    ArmStripeRead();
    TypeTrack(1, "%B4000^BENCH/TEST^25?");
    TypeTrack(2, "34 30 3D ff", true);
    Click("StripeSwipe1");
    EXPECT_EQ(Text("StripeMessage1"), "Swiped: read by the waiting request.");

    ASSERT_EQ(ZorWaitForMSR(msr, &data), SCARD_S_SUCCESS);
    const std::string track1 = "%B4000^BENCH/TEST^25?";
    EXPECT_EQ(TrackOf(data.Track1Data, data.Track1Length),
              std::vector<uint8_t>(track1.begin(), track1.end()));
    EXPECT_EQ(TrackOf(data.Track2Data, data.Track2Length),
              (std::vector<uint8_t>{0x34, 0x30, 0x3D, 0xFF}));
    EXPECT_EQ(data.Track3Length, 0u);
}

TEST_F(BenchWindowTest, ASwipeWithNoReadWaitingSaysSo) {
    TypeTrack(1, "X");
    Click("StripeSwipe1");
    EXPECT_EQ(Text("StripeMessage1"),
              "Swiped: no read was waiting on this reader; nothing happened.");
}

TEST_F(BenchWindowTest, AnUnreadableSwipeFailsTheRead) {
    ArmStripeRead();
    Click("StripeUnreadable1");
    EXPECT_EQ(ZorWaitForMSR(msr, &data), ZOR_E_READ_MSR_FAIL);
}

TEST_F(BenchWindowTest, ATooLongOrBadTrackIsRefusedWithItsReason) {
    ArmStripeRead();
    struct Case {
        int track;
        QString text;
        bool hex;
        QString message;
    };
    const Case cases[] = {
        {3, QString(256, 'A'), false,
         "Track 3 is 256 bytes long; a track holds at most 255 bytes."},
        {1, "12 3", true, "Track 1: odd number of hexadecimal digits; a byte is two."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        TypeTrack(c.track, c.text, c.hex);
        EXPECT_EQ(Text("StripeMessage1"), c.message);  // flagged while typing
        Click("StripeSwipe1");
        EXPECT_EQ(Text("StripeMessage1"), c.message);
        EXPECT_TRUE(bench().Msr()->Armed(1));  // nothing reached the reader
        EXPECT_EQ(ZorWaitForMSR(msr, &data), ZOR_W_WAIT_FOR_SWIPE);
        TypeTrack(c.track, "");
        EXPECT_EQ(Text("StripeMessage1"), "");
    }
}

TEST_F(BenchWindowTest, SamSlotsInsertAndRemove) {
    sim::SamDriver* sam = bench().Sam();
    ASSERT_NE(sam, nullptr);
    EXPECT_EQ(Text("SamState0"), "A SAM in the slot");
    Click("RemoveSam0");
    EXPECT_FALSE(sam->Holds(0));
    EXPECT_EQ(Text("SamState0"), "Empty");

    QComboBox* models = Get<QComboBox>("SamModel0");
    EXPECT_EQ(models->findText("SLE4442"), -1);  // a SAM is a processor card
    Choose("SamModel0", "T=1 processor card");
    Click("InsertSam0");
    EXPECT_TRUE(sam->Holds(0));
    EXPECT_EQ(Text("SamState0"), "T=1 processor card in the slot");

    for (int slot = 1; slot < sim::SamDriver::kSlotCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_FALSE(sam->Holds(slot));
        Click(QString("InsertSam%1").arg(slot));
        EXPECT_TRUE(sam->Holds(slot));
    }

    ASSERT_TRUE(sam->Remove(2));
    window->PollTimer();
    EXPECT_EQ(Text("SamState2"), "Empty");
}

const ::testing::Environment* const applicationEnvironment =
    testsupport::AddApplicationEnvironment<QApplication>();

}  // namespace
