// The application object: form creation, the main form, and how the message loop ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

#include "RecordingPresenter.h"
#include "vcl.h"

namespace {

class TFirstForm;
class TSecondForm;
TFirstForm* FirstForm = nullptr;
TSecondForm* SecondForm = nullptr;
bool firstSawItself = false;
bool secondSawFirst = false;

class TFirstForm : public TForm {
  public:
    TFirstForm() : TForm("FirstForm") { firstSawItself = FirstForm == this; }
};

class TSecondForm : public TForm {
  public:
    TSecondForm() : TForm("SecondForm") { secondSawFirst = FirstForm != nullptr; }
};

class TBrokenForm : public TForm {
  public:
    TBrokenForm() : TForm("BrokenForm") { throw Exception("cannot build"); }
};
TBrokenForm* BrokenForm = nullptr;

struct AppFixture : ::testing::Test {
    void SetUp() override {
        FirstForm = nullptr;
        SecondForm = nullptr;
        firstSawItself = secondSawFirst = false;
        app = std::make_unique<TApplication>(argc, argv);
        app->Initialize();
    }
    void TearDown() override {
        app.reset();
        EXPECT_EQ(Application, nullptr);
    }
    // Runs `then` inside the loop, which must have ended one turn later.
    void Later(std::function<void()> then) {
        QTimer::singleShot(0, qApp, [this, then] {
            then();
            QTimer::singleShot(0, qApp, [this] {
                if (!app->Terminated()) {
                    ADD_FAILURE() << "the loop did not end";
                    app->Terminate();
                }
            });
        });
    }
    int argc = 1;
    char name[16] = "vcl_app_test";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<TApplication> app;
};

TEST_F(AppFixture, CreateFormAssignsTheVariableFirstAndTheFirstFormIsTheMain) {
    EXPECT_EQ(Application, app.get());
    app->CreateForm(FirstForm);
    app->CreateForm(SecondForm);
    EXPECT_TRUE(firstSawItself);
    EXPECT_TRUE(secondSawFirst);
    EXPECT_EQ(app->MainForm(), FirstForm);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
}

TEST_F(AppFixture, AFormWhoseConstructorRaisesIsNotKept) {
    app->CreateForm(FirstForm);
    EXPECT_THROW(app->CreateForm(BrokenForm), Exception);
    EXPECT_EQ(BrokenForm, nullptr);
    EXPECT_EQ(app->MainForm(), FirstForm);
}

TEST_F(AppFixture, RunShowsTheMainFormAndClosingItEndsTheLoop) {
    app->CreateForm(FirstForm);
    int closes = 0;
    FirstForm->OnClose = [&] { ++closes; };
    bool shownInLoop = false;
    Later([&] {
        shownInLoop = FirstForm->Visible();
        FirstForm->close();
    });
    app->Run();
    EXPECT_TRUE(shownInLoop);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(app->Terminated());
    EXPECT_FALSE(FirstForm->Visible());
}

TEST_F(AppFixture, ClosingOrHidingOtherFormsNeverEndsTheLoop) {
    app->CreateForm(FirstForm);
    app->CreateForm(SecondForm);
    bool stillRunning = false;
    QTimer::singleShot(0, qApp, [&] {
        SecondForm->Show();
        SecondForm->close();
        FirstForm->Hide();  // no window left on the screen
        QTimer::singleShot(0, qApp, [&] {
            stillRunning = true;
            app->Terminate();
        });
    });
    app->Run();
    EXPECT_TRUE(stillRunning);
}

TEST_F(AppFixture, TerminateEndsTheLoopAndAfterItRunReturnsAtOnce) {
    app->CreateForm(FirstForm);
    Later([&] { app->Terminate(); });
    app->Run();
    EXPECT_TRUE(app->Terminated());
    app->Run();  // nothing left to run
    EXPECT_TRUE(app->Terminated());
}

TEST_F(AppFixture, AMainFormCloseHandlerThatRaisesKeepsTheProgramRunning) {
    ScopedRecording recording;
    app->CreateForm(FirstForm);
    FirstForm->OnClose = [] { throw Exception("Release context fail"); };
    bool stillRunning = false;
    QTimer::singleShot(0, qApp, [&] {
        FirstForm->close();
        QTimer::singleShot(0, qApp, [&] {
            stillRunning = FirstForm->Visible() && !app->Terminated();
            app->Terminate();
        });
    });
    app->Run();
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(recording.presenter.Texts(), QStringList{"Release context fail"});
}

TEST_F(AppFixture, ShowExceptionAndShowMessageUseThePresenter) {
    ScopedRecording recording;
    app->ShowException(Exception("E1"));
    app->ShowException(std::out_of_range("E2"));
    ShowMessage("M");
    EXPECT_EQ(recording.presenter.Texts(), QStringList({"E1", "E2", "M"}));
    EXPECT_EQ(recording.presenter.boxes[0].caption, QString());
    EXPECT_EQ(recording.presenter.boxes[2].caption, QCoreApplication::applicationName());
    EXPECT_EQ(recording.presenter.boxes[2].flags, MB_OK);
}

}  // namespace
