// The masked edit: change events, the maximum length on every input path, upper case,
// password mask, key-down and exit events.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <functional>
#include <memory>

#include "RecordingPresenter.h"
#include "ToolkitApplication.h"
#include "vcl.h"

namespace {

struct EditFixture : ::testing::Test {
    void SetUp() override {
        form = std::make_unique<TForm>("EditForm");
        edit = new TMaskEdit(form.get(), "CLA");
        other = new TMaskEdit(form.get(), "INS");
        other->move(0, 40);
        form->SetClientSize(300, 100);
        form->Show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        edit->setFocus();
        edit->OnChange = [this] { ++changes; };
    }
    std::unique_ptr<TForm> form;
    TMaskEdit* edit = nullptr;
    TMaskEdit* other = nullptr;
    int changes = 0;
};

TEST_F(EditFixture, ChangeRunsOnEveryChangeButNotForTheSameText) {
    EXPECT_EQ(edit->objectName(), QStringLiteral("CLA"));
    edit->SetText("00");
    EXPECT_EQ(changes, 1);
    edit->SetText("00");  // the text held: no change
    EXPECT_EQ(changes, 1);
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(changes, 2);
    edit->SetText("");
    EXPECT_EQ(changes, 3);
    edit->SetText("");
    EXPECT_EQ(changes, 3);
}

TEST_F(EditFixture, AHandlerSettingItsOwnTextRunsAgainNested) {
    int depth = 0;
    int deepest = 0;
    QStringList seen;
    edit->OnChange = [&] {
        ++depth;
        deepest = std::max(deepest, depth);
        seen << edit->Text();
        if (edit->Text() == "5") edit->SetText("05");
        --depth;
    };
    edit->SetText("5");
    EXPECT_EQ(seen, QStringList({"5", "05"}));
    EXPECT_EQ(deepest, 2);
    EXPECT_EQ(edit->Text(), QStringLiteral("05"));
}

TEST_F(EditFixture, MaxLengthNeverCutsTheProgramsText) {
    edit->SetText("ABCDEF");
    edit->SetMaxLength(4);
    EXPECT_EQ(edit->Text(), QStringLiteral("ABCDEF"));
    edit->SetText("123456789");
    EXPECT_EQ(edit->Text(), QStringLiteral("123456789"));
    const QString longText(40000, QLatin1Char('7'));  // beyond Qt's own default limit
    edit->SetText(longText);
    EXPECT_EQ(edit->Text(), longText);
}

TEST_F(EditFixture, TypingStopsAtMaxLengthAndAFullFieldTakesNothing) {
    edit->SetMaxLength(4);
    QTest::keyClicks(edit, "abcdef");
    EXPECT_EQ(edit->Text(), QStringLiteral("abcd"));
    EXPECT_EQ(changes, 4);

    edit->SetText("ABCDEF");  // longer than the limit, set by the program
    changes = 0;
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->Text(), QStringLiteral("ABCDEF"));
    EXPECT_EQ(changes, 0);

    // Editing keys still work in a full field, and typing over a selection replaces it.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("ABCDE"));
    edit->SetText("WXYZ");
    edit->selectAll();
    QTest::keyClicks(edit, "q");
    EXPECT_EQ(edit->Text(), QStringLiteral("q"));
}

TEST_F(EditFixture, UpperCaseConvertsTypedText) {
    edit->SetUpperCase(true);
    QTest::keyClicks(edit, "3fa0");
    EXPECT_EQ(edit->Text(), QStringLiteral("3FA0"));
}

TEST_F(EditFixture, PasswordMaskHidesTheText) {
    edit->SetPasswordMask(true);
    QTest::keyClicks(edit, "ff");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->Text(), QStringLiteral("ff"));
    EXPECT_NE(edit->displayText(), QStringLiteral("ff"));
    edit->SetPasswordMask(false);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
}

TEST_F(EditFixture, TagIsTheProgramsInteger) {
    EXPECT_EQ(edit->Tag, 0);
    edit->Tag = -7;
    EXPECT_EQ(edit->Tag, -7);
}

// Every way the user puts text into the field: each holds the limit and converts the case.
struct InputPath {
    const char* name;
    std::function<void(TMaskEdit*, const QString&)> put;
    int changesToFill;  // typing changes the text once per character
};

void PasteByShortcut(TMaskEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

void PasteByContextMenu(TMaskEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QStringLiteral("&Paste"))) paste = action;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
}

void CommitByInputMethod(TMaskEdit* edit, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

void Drop(TMaskEdit* edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(edit->width() - 2, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

class EditInputPath : public EditFixture, public ::testing::WithParamInterface<InputPath> {};

TEST_P(EditInputPath, FillsUpToTheLimitInUpperCase) {
    edit->SetUpperCase(true);
    edit->SetMaxLength(3);
    edit->SetText("a");
    changes = 0;
    GetParam().put(edit, "bcdef");
    EXPECT_EQ(edit->Text(), QStringLiteral("aBC"));
    EXPECT_EQ(changes, GetParam().changesToFill);
}

TEST_P(EditInputPath, AddsNothingToAFullField) {
    edit->SetMaxLength(3);
    edit->SetText("ABCD");
    edit->setCursorPosition(4);
    changes = 0;
    GetParam().put(edit, "xy");
    EXPECT_EQ(edit->Text(), QStringLiteral("ABCD"));
    EXPECT_EQ(changes, 0);
}

TEST_P(EditInputPath, WithoutLimitTakesEverything) {
    GetParam().put(edit, "abcdefgh");
    EXPECT_EQ(edit->Text(), QStringLiteral("abcdefgh"));
}

const InputPath kInputPaths[] = {
    {"Typing", [](TMaskEdit* e, const QString& t) { QTest::keyClicks(e, t); }, 2},
    {"PasteShortcut", PasteByShortcut, 1},
    {"PasteMenu", PasteByContextMenu, 1},
    {"InputMethod", CommitByInputMethod, 1},
    {"Drop", Drop, 1},
};

INSTANTIATE_TEST_SUITE_P(Paths, EditInputPath, ::testing::ValuesIn(kInputPaths),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(EditFixture, PasteOverASelectionReplacesItWithinTheLimit) {
    edit->SetMaxLength(4);
    edit->SetText("ABCD");
    edit->setSelection(1, 2);  // "BC" gives way to two characters at most
    PasteByShortcut(edit, "wxyz");
    EXPECT_EQ(edit->Text(), QStringLiteral("AwxD"));
}

TEST_F(EditFixture, KeyDownRunsBeforeTheKeyWithItsVirtualKey) {
    edit->SetText("AB");
    QString textAtKeyDown;
    uint16_t seenKey = 0;
    other->OnKeyDown = nullptr;
    edit->OnKeyDown = [&](uint16_t& key) {
        seenKey = key;
        textAtKeyDown = edit->Text();
    };
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(seenKey, 8);
    EXPECT_EQ(textAtKeyDown, QStringLiteral("AB"));
    EXPECT_EQ(edit->Text(), QStringLiteral("A"));
}

TEST_F(EditFixture, KeyDownClearingTheKeySwallowsIt) {
    edit->SetText("AB");
    edit->OnKeyDown = [](uint16_t& key) { key = 0; };
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "c");
    EXPECT_EQ(edit->Text(), QStringLiteral("AB"));
    EXPECT_EQ(changes, 1);
}

TEST_F(EditFixture, KeyDownReportsVirtualKeyCodes) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        uint16_t expected;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, 8}, {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},   {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Delete, Qt::NoModifier, 46},   {Qt::Key_5, Qt::NoModifier, 53},
        {Qt::Key_A, Qt::NoModifier, 65},        {Qt::Key_F, Qt::ShiftModifier, 70},
        {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_5, Qt::KeypadModifier, 0x65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        uint16_t seen = 0;
        edit->OnKeyDown = [&seen](uint16_t& key) { seen = key; };
        QTest::keyClick(edit, c.key, c.modifiers);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(EditFixture, ExitRunsWhenTheFocusMovesToAnotherControl) {
    int exits = 0;
    edit->OnExit = [&] { ++exits; };
    ASSERT_TRUE(edit->hasFocus());
    other->setFocus();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(other->hasFocus());

    // The window losing activation, or a popup menu, is no exit from the field.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit, &deactivated);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(edit, &popup);
    EXPECT_EQ(exits, 1);
}

}  // namespace
