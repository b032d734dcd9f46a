// The log panel: whole lines in, the same lines out, every one kept until Clear.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

#include "RecordingPresenter.h"
#include "ToolkitApplication.h"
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
                         [](const auto& instance) { return std::string(instance.param.name); });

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

// ---- When held lines reach the widget ----

// What the widget itself holds, read past the panel's own accessors.
QString Shown(const TMemo& memo) {
    return static_cast<const QPlainTextEdit&>(memo).toPlainText();
}

const QStringList kBlock = {"SLE4418/4428 Read Main Memory :", "", kBlanks, "Data:00 11 "};

struct Reader {
    const char* name;
    std::function<QString(TMemo&)> read;  // the panel's text as this reader sees it
};

void PrintTo(const Reader& c, std::ostream* os) {
    *os << c.name;
}

const Reader kReaders[] = {
    {"Lines", [](TMemo& m) { return m.Lines().join('\n'); }},
    {"Line",
     [](TMemo& m) {
         QStringList lines;
         for (int i = 0; i < m.LineCount(); ++i) lines << m.Line(i);
         return lines.join('\n');
     }},
    {"ToPlainText", [](TMemo& m) { return m.toPlainText(); }},
    {"Document", [](TMemo& m) { return m.document()->toPlainText(); }},
    {"TextCursor", [](TMemo& m) { return m.textCursor().document()->toPlainText(); }},
};

class MemoRead : public ::testing::TestWithParam<Reader> {};

TEST_P(MemoRead, SeesTheLinesAppendedJustBefore) {
    TMemo memo(nullptr, "SLE4428Respon");
    memo.Append("first");
    EXPECT_EQ(GetParam().read(memo), QStringLiteral("first"));
    for (const QString& line : kBlock) memo.Append(line);
    EXPECT_EQ(memo.LineCount(), 1 + kBlock.size());
    EXPECT_EQ(Shown(memo), QStringLiteral("first"));  // held: one insertion, later
    EXPECT_EQ(GetParam().read(memo), "first\n" + kBlock.join('\n'));
    EXPECT_EQ(Shown(memo), "first\n" + kBlock.join('\n'));
}

INSTANTIATE_TEST_SUITE_P(Readers, MemoRead, ::testing::ValuesIn(kReaders),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(MemoFlush, TheEventLoopWritesHeldLinesAsOneInsertion) {
    TMemo memo(nullptr, "ScardRespon");
    int edits = 0;
    QObject::connect(static_cast<QPlainTextEdit&>(memo).document(), &QTextDocument::contentsChanged,
                     [&] { ++edits; });
    for (const QString& line : kBlock) memo.Append(line);
    EXPECT_EQ(edits, 0);
    QApplication::processEvents();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Shown(memo), kBlock.join('\n'));
}

struct BoxRoute {
    const char* name;
    std::function<void(const QString& text)> open;
};

void PrintTo(const BoxRoute& c, std::ostream* os) {
    *os << c.name;
}

const BoxRoute kRoutes[] = {
    {"ShowMessage", [](const QString& text) { ShowMessage(text); }},
    {"ApplicationMessageBox",
     [](const QString& text) { Application->MessageBox(text, QString(), MB_OK); }},
    {"Presenter", [](const QString& text) { CurrentMessagePresenter()->Present(text, {}, MB_OK); }},
    {"Exception", [](const QString& text) { PresentException(Exception(text)); }},
    {"HandlerRaising", [](const QString& text) { RunHandler([text] { throw Exception(text); }); }},
};

class MemoBox : public ::testing::TestWithParam<BoxRoute> {};

// A failing executor: the lines before the box are in every panel while it is open, the
// failure line comes after it.
TEST_P(MemoBox, OpensAfterTheLinesBeforeItInEveryPanel) {
    ScopedRecording recording;
    TMemo log(nullptr, "SLE4442Respon");
    TMemo other(nullptr, "ScardRespon");
    other.Append("Connect Card Success");
    other.Append("");
    log.Append("SLE4432/4442 Read Main Memory :");
    log.Append("     Starting Address : 0x000");
    QStringList seen;
    recording.presenter.WhileOpen = [&](const QString&) { seen << Shown(log) << Shown(other); };
    GetParam().open("SLE4432/4442 Read Main Memory Fail!");
    log.Append("SLE4432/4442 Read Main Memory Fail, return code=0x0000000080100069");
    ASSERT_EQ(recording.presenter.Texts(), QStringList({"SLE4432/4442 Read Main Memory Fail!"}));
    EXPECT_EQ(seen, QStringList({"SLE4432/4442 Read Main Memory :\n     Starting Address : 0x000",
                                 "Connect Card Success\n"}));
    EXPECT_EQ(log.Lines(),
              QStringList({"SLE4432/4442 Read Main Memory :", "     Starting Address : 0x000",
                           "SLE4432/4442 Read Main Memory Fail, return code=0x0000000080100069"}));
}

INSTANTIATE_TEST_SUITE_P(Routes, MemoBox, ::testing::ValuesIn(kRoutes),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(MemoFlush, ClearDropsHeldLinesForGood) {
    TMemo memo(nullptr, "SamRespon");
    memo.Append("written");
    ASSERT_EQ(memo.Lines(), QStringList({"written"}));
    memo.Append("held");
    memo.Append("");
    memo.Clear();
    EXPECT_EQ(memo.LineCount(), 0);
    QApplication::processEvents();  // the pending write must not bring them back
    EXPECT_EQ(Shown(memo), QString());
    EXPECT_TRUE(memo.Lines().isEmpty());
    memo.Append("after");
    QApplication::processEvents();
    EXPECT_EQ(memo.Lines(), QStringList({"after"}));
}

struct NestedLoop {
    const char* name;
    // Runs a nested loop; `observe` runs inside it, from a timer of that loop.
    std::function<void(const std::function<void()>& observe)> run;
};

void PrintTo(const NestedLoop& c, std::ostream* os) {
    *os << c.name;
}

const NestedLoop kLoops[] = {
    {"QEventLoop",
     [](const std::function<void()>& observe) {
         QEventLoop loop;
         QTimer::singleShot(0, &loop, [&] {
             observe();
             loop.quit();
         });
         loop.exec();
     }},
    {"ShowModal",
     [](const std::function<void()>& observe) {
         TForm dialog("AboutDlg");
         QTimer::singleShot(0, &dialog, [&] {
             observe();
             dialog.SetModalResult(mrOk);
         });
         dialog.ShowModal();
     }},
    {"ProcessEvents",
     [](const std::function<void()>& observe) {
         bool done = false;
         QTimer::singleShot(0, [&] {
             observe();
             done = true;
         });
         while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
     }},
};

class MemoNestedLoop : public ::testing::TestWithParam<NestedLoop> {};

// A handler that logs and then opens a loop of its own: what runs in that loop sees the lines.
TEST_P(MemoNestedLoop, WritesHeldLinesBeforeItRunsAnything) {
    TMemo memo(nullptr, "MsrRespon");
    QString seen = "not run";
    bool ran = false;
    QTimer::singleShot(0, [&] {
        memo.Append("Start Reading MSR Success");
        memo.Append(kBlanks);
        GetParam().run([&] { seen = Shown(memo); });
        ran = true;
    });
    QTRY_VERIFY(ran);
    EXPECT_EQ(seen, "Start Reading MSR Success\n" + kBlanks);
}

INSTANTIATE_TEST_SUITE_P(Loops, MemoNestedLoop, ::testing::ValuesIn(kLoops),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Empty lines and lines of blanks stay lines whichever side of a write they fall on.
struct Steps {
    const char* name;
    QStringList steps;  // lines, with kWrite where the event loop writes what is held
};

void PrintTo(const Steps& c, std::ostream* os) {
    *os << c.name;
}

const QString kWrite = QStringLiteral("<write>");

const Steps kStepCases[] = {
    {"EmptyThenEmpty", {"", kWrite, ""}},
    {"EmptyThenText", {"", kWrite, "", "x"}},
    {"BlanksAroundEmpty", {kBlanks, kWrite, "", kWrite, kBlanks}},
    {"EmptiesOnEachSide", {"a", "", kWrite, "", "", kWrite, "b"}},
    {"OnlyEmpties", {"", "", kWrite, "", kWrite}},
    {"TextThenEmpty", {"abc", kWrite, ""}},
};

class MemoAcrossWrites : public ::testing::TestWithParam<Steps> {};

TEST_P(MemoAcrossWrites, KeepsEveryLineAsAppended) {
    TMemo memo(nullptr, "I2CRespon");
    QStringList appended;
    for (const QString& step : GetParam().steps) {
        if (step == kWrite) {
            QApplication::processEvents();
            EXPECT_EQ(memo.LineCount(), appended.size());
            continue;
        }
        memo.Append(step);
        appended << step;
    }
    QApplication::processEvents();
    EXPECT_EQ(Shown(memo), appended.join('\n'));
    EXPECT_EQ(memo.Lines(), appended);
    EXPECT_EQ(memo.LineCount(), appended.size());
}

INSTANTIATE_TEST_SUITE_P(Lines, MemoAcrossWrites, ::testing::ValuesIn(kStepCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct ShownMemo : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TForm>("MainForm");
        memo = new TMemo(form.get(), "ScardRespon");
        memo->setGeometry(0, 0, 300, 120);
        form->SetClientSize(300, 120);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        memo->setFocus();
        ASSERT_TRUE(memo->hasFocus());
    }
    std::unique_ptr<TForm> form;
    TMemo* memo = nullptr;
};

// A key typed while lines are held goes where it would have gone had they been written.
TEST_F(ShownMemo, ATypedKeyComesAfterTheHeldLines) {
    memo->Append("abc");
    memo->moveCursor(QTextCursor::End);
    ASSERT_EQ(Shown(*memo), QStringLiteral("abc"));
    memo->Append("def");
    QTest::keyClick(memo, Qt::Key_X);
    EXPECT_EQ(memo->Lines(), QStringList({"abc", "defx"}));
    memo->Append("ghi");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Y);
    EXPECT_EQ(memo->Lines(), QStringList({"abc", "defx", "ghi", "y"}));
    EXPECT_EQ(memo->LineCount(), 4);
}

TEST_F(ShownMemo, APaintShowsTheHeldLines) {
    memo->Append("Connect Card Success");
    memo->viewport()->repaint();  // a paint outside the loop's order
    EXPECT_EQ(Shown(*memo), QStringLiteral("Connect Card Success"));
}

}  // namespace
