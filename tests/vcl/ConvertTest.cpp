// Number conversions, colours, presenters and the handler runner without an application.
#include <gtest/gtest.h>

#include <limits>

#include "RecordingPresenter.h"
#include "vcl.h"

namespace {

TEST(IntToHex, PadsToAtLeastTheDigitsAndGrowsBeyond) {
    struct Case {
        uint64_t value;
        int digits;
        const char* expected;
    };
    const Case cases[] = {
        {0, 2, "00"},
        {0xAB, 2, "AB"},
        {0x0F, 4, "000F"},
        {0x400, 2, "400"},
        {0xabcdef, 1, "ABCDEF"},
        {0x80100017, 16, "0000000080100017"},
        {0xFFFFFFFFFFFFFFFFull, 16, "FFFFFFFFFFFFFFFF"},
        {0x5, 0, "5"},
        {0x5, -3, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(IntToHex(c.value, c.digits), QString::fromLatin1(c.expected));
    }
}

TEST(IntToHex, ThirtyTwoBitValuesPrintAsThirtyTwoBits) {
    const int32_t negativeCode = static_cast<int32_t>(0x80100069u);
    EXPECT_EQ(IntToHex(negativeCode, 16), QStringLiteral("0000000080100069"));
    EXPECT_EQ(IntToHex(-1, 2), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(uint32_t{0x8010006A}, 16), QStringLiteral("000000008010006A"));
    EXPECT_EQ(IntToHex(static_cast<uint8_t>(0xC3), 2), QStringLiteral("C3"));
    EXPECT_EQ(IntToHex(int64_t{-1}, 4), QStringLiteral("FFFFFFFFFFFFFFFF"));
}

TEST(IntToStr, WritesSignedDecimal) {
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-42), QStringLiteral("-42"));
    EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()),
              QStringLiteral("-9223372036854775808"));
}

TEST(StrToInt, ReadsSignedDecimalWithin32Bits) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"+12", 12},
        {"-12", -12},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"000000000000000000001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(QString::fromLatin1(c.text)), c.expected);
    }
}

TEST(StrToInt, RaisesConvertErrorWithTheExactText) {
    const char* const invalid[] = {"",
                                   "+",
                                   "-",
                                   " 1",
                                   "1 ",
                                   "1a",
                                   "0x10",
                                   "$10",
                                   "2147483648",
                                   "-2147483649",
                                   "99999999999999999999",
                                   "1.5",
                                   "--1",
                                   "\xc2\xb2"};
    for (const char* text : invalid) {
        SCOPED_TRACE(text);
        const QString input = QString::fromUtf8(text);
        try {
            StrToInt(input);
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), "'" + input + "' is not a valid integer value");
            EXPECT_EQ(QString::fromUtf8(error.what()), error.Message());
        }
    }
}

TEST(ToQColor, ReadsBlueGreenRed) {
    struct Case {
        TColor vcl;
        QColor expected;
    };
    const Case cases[] = {
        {clRed, QColor(255, 0, 0)},        {clBlue, QColor(0, 0, 255)},
        {clTeal, QColor(0, 128, 128)},     {clYellow, QColor(255, 255, 0)},
        {16744576, QColor(128, 128, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vcl);
        EXPECT_EQ(ToQColor(c.vcl), c.expected);
    }
    EXPECT_FALSE(ToQColor(0x8000000F).isValid());  // a system colour is not an RGB value
}

TEST(Presenter, RecordsTextCaptionAndRunsWhileOpen) {
    ScopedRecording recording;
    recording.presenter.answer = IDCANCEL;
    QStringList seenWhileOpen;
    recording.presenter.WhileOpen = [&](const QString& text) {
        seenWhileOpen << text;
        EXPECT_EQ(recording.presenter.boxes.size(), static_cast<size_t>(seenWhileOpen.size()));
    };
    EXPECT_EQ(CurrentMessagePresenter()->Present("first", "cap", MB_OKCANCEL), IDCANCEL);
    ShowMessage("second");
    ASSERT_EQ(recording.presenter.boxes.size(), 2u);
    EXPECT_EQ(recording.presenter.boxes[0].caption, QStringLiteral("cap"));
    EXPECT_EQ(recording.presenter.boxes[0].flags, MB_OKCANCEL);
    EXPECT_EQ(recording.presenter.boxes[1].flags, MB_OK);
    EXPECT_EQ(recording.presenter.Texts(), QStringList({"first", "second"}));
    EXPECT_EQ(seenWhileOpen, QStringList({"first", "second"}));
    recording.presenter.Clear();
    EXPECT_TRUE(recording.presenter.boxes.empty());
}

TEST(Presenter, SetReturnsTheReplacedOneAndNullRestoresTheDefault) {
    MessagePresenter* const original = CurrentMessagePresenter();
    RecordingPresenter a;
    RecordingPresenter b;
    EXPECT_EQ(SetMessagePresenter(&a), original);
    EXPECT_EQ(SetMessagePresenter(&b), &a);
    EXPECT_EQ(CurrentMessagePresenter(), &b);
    EXPECT_EQ(SetMessagePresenter(nullptr), &b);
    EXPECT_EQ(CurrentMessagePresenter(), original);
}

TEST(RunHandler, WithoutApplicationPresentsTheErrorAndReportsIt) {
    ASSERT_EQ(Application, nullptr);
    ScopedRecording recording;
    EXPECT_TRUE(RunHandler({}));
    EXPECT_TRUE(RunHandler([] {}));
    EXPECT_FALSE(RunHandler([] { throw Exception("Card removed"); }));
    EXPECT_FALSE(RunHandler([] { throw std::runtime_error("plain error"); }));
    EXPECT_FALSE(RunHandler([] { throw 42; }));
    EXPECT_EQ(recording.presenter.Texts(),
              QStringList({"Card removed", "plain error", "Unknown exception"}));
    for (const auto& box : recording.presenter.boxes) EXPECT_TRUE(box.caption.isEmpty());
}

TEST(RunHandler, AHandlerMayReplaceItselfWhileItRuns) {
    TNotifyEvent handler;
    int ran = 0;
    handler = [&] {
        ++ran;
        handler = [] {};  // destroys the running callable unless the runner holds a copy
        ++ran;
    };
    EXPECT_TRUE(RunHandler(handler));
    EXPECT_EQ(ran, 2);
}

}  // namespace
