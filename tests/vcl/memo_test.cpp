// The log panel: whole lines in, the same lines out, every one kept until Clear.
#include <gtest/gtest.h>

#include <QTextCursor>
#include <memory>

#include "vcl.h"

namespace {

struct MemoLines {
    const char* name;
    QStringList lines;
};

class MemoRoundTrip : public ::testing::TestWithParam<MemoLines> {};

TEST_P(MemoRoundTrip, ReadsBackExactlyWhatWasAppended) {
    TMemo memo(nullptr, "ScardRespon");
    for (const QString& line : GetParam().lines) memo.Append(line);
    EXPECT_EQ(memo.Lines(), GetParam().lines);
    ASSERT_EQ(memo.LineCount(), GetParam().lines.size());
    for (int i = 0; i < memo.LineCount(); ++i) EXPECT_EQ(memo.Line(i), GetParam().lines[i]);
}

const QString kBlanks(12, QLatin1Char(' '));

const MemoLines kCases[] = {
    {"Nothing", {}},
    {"OneEmpty", {""}},
    {"Blanks", {kBlanks}},
    {"Text", {"abc"}},
    {"EmptyThenText", {"", "Connect Card Success"}},
    {"TwoEmpty", {"", ""}},
    {"Block", {"Initialize Success", "Send : 00 A4 04 00 ", "", kBlanks, "  x  ", "Recv : 90 00 "}},
    {"TrailingEmpty", {"abc", ""}},
};

INSTANTIATE_TEST_SUITE_P(Lines, MemoRoundTrip, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Memo, ClearEmptiesItAndAppendingStartsAfresh) {
    TMemo memo(nullptr, "SAMRespon");
    memo.Append("one");
    memo.Append("");
    memo.Clear();
    EXPECT_EQ(memo.LineCount(), 0);
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.Clear();  // clearing an empty panel leaves it empty
    EXPECT_EQ(memo.LineCount(), 0);
    memo.Append("");
    memo.Append("two");
    EXPECT_EQ(memo.Lines(), QStringList({"", "two"}));
}

TEST(Memo, LineOutsideTheLinesRaises) {
    TMemo memo(nullptr, "MsrRespon");
    EXPECT_THROW(memo.Line(0), Exception);
    memo.Append("only");
    EXPECT_THROW(memo.Line(1), Exception);
    EXPECT_THROW(memo.Line(-1), Exception);
    EXPECT_EQ(memo.Line(0), QStringLiteral("only"));
}

TEST(Memo, KeepsEveryLineOfALongLog) {
    TMemo memo(nullptr, "I2CRespon");
    EXPECT_EQ(memo.maximumBlockCount(), 0);
    constexpr int kLines = 100000;
    const auto lineOf = [](int i) { return i % 3 == 0 ? QString() : QString::number(i); };
    for (int i = 0; i < kLines; ++i) memo.Append(lineOf(i));
    ASSERT_EQ(memo.LineCount(), kLines);
    for (int i : {0, 1, 2, kLines / 2, kLines - 2, kLines - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(memo.Line(i), lineOf(i));
    }
    EXPECT_EQ(memo.Lines().size(), kLines);
}

TEST(Memo, TheCountFollowsWhatTheUserTypes) {
    TMemo memo(nullptr, "SLE4442Respon");
    memo.Append("abc");
    QTextCursor cursor(memo.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\ndef");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_EQ(memo.Lines(), QStringList({"abc", "def"}));
    memo.selectAll();
    memo.textCursor().removeSelectedText();
    EXPECT_EQ(memo.LineCount(), 0);
}

}  // namespace
