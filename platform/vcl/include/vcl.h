// The toolkit layer: the few toolkit classes the console is written against, each a thin class
// over a Qt 6 widget, with the behaviours the console relies on (see each class).
#pragma once

#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTextCursor>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

class QRadioButton;
class QButtonGroup;
class QMenu;
class QAction;
class QEventLoop;
class QVBoxLayout;

using TNotifyEvent = std::function<void()>;
// Key-down: runs before the key is processed; the handler may change or clear (0) the key.
using TKeyEvent = std::function<void(uint16_t& key)>;

// VCL colours are 0x00BBGGRR; a value with a non-zero top byte (a system colour) gives an
// invalid QColor, and the colour setters then leave that role as it was.
using TColor = uint32_t;
constexpr TColor clWhite = 0xFFFFFF, clBlack = 0x000000, clRed = 0x0000FF, clYellow = 0x00FFFF,
                 clAqua = 0xFFFF00, clTeal = 0x808000, clSilver = 0xC0C0C0, clBlue = 0xFF0000,
                 clNavy = 0x800000, clGreen = 0x008000;
QColor ToQColor(TColor c);

// ---- Exceptions and conversions ----

class Exception : public std::runtime_error {
  public:
    explicit Exception(const QString& message);
    QString Message() const { return message_; }

  private:
    QString message_;
};

class EConvertError : public Exception {
  public:
    using Exception::Exception;
};

// Upper-case hexadecimal, zero-padded on the left to at least `digits` digits.
QString IntToHex(uint64_t value, int digits);
// Values of 32 bits or fewer print as 32-bit unsigned, so a negative 32-bit code is eight
// digits (FFFFFFFF), not sixteen.
template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, uint64_t>>>
QString IntToHex(T value, int digits) {
    if constexpr (sizeof(T) <= sizeof(uint32_t))
        return IntToHex(static_cast<uint64_t>(static_cast<uint32_t>(value)), digits);
    else
        return IntToHex(static_cast<uint64_t>(value), digits);
}
QString IntToStr(int64_t value);
// An optional sign and decimal digits, within 32 bits; otherwise raises EConvertError
// "'%s' is not a valid integer value".
int32_t StrToInt(const QString& text);

// ---- Message boxes ----

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
constexpr int MB_OK = 0;
constexpr int MB_OKCANCEL = 1;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Every message box and ShowMessage goes through the current presenter. The default opens a
// real box with its own nested loop (timers go on); tests install one that records the boxes.
class MessagePresenter {
  public:
    virtual ~MessagePresenter() = default;
    // Writes every memo's held lines first, so that a box comes after the lines before it.
    int Present(const QString& text, const QString& caption, int flags);

  protected:
    virtual int Open(const QString& text, const QString& caption, int flags) = 0;
};

// Installs a presenter (null restores the default); returns the one it replaced.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);
MessagePresenter* CurrentMessagePresenter();
// The simple message dialog with its OK button, captioned with the application's name.
void ShowMessage(const QString& text);

// Runs an event handler: an exception it raises is shown by the application object and the
// program carries on. Every event the layer raises goes through here. Returns false when the
// handler raised.
bool RunHandler(const TNotifyEvent& handler);
// Shows an exception as the application object does (also when there is none).
void PresentException(const std::exception& error);

// ---- Components ----

// Where a window of `window` pixels starts so that it is centred on `screen` pixels: a signed
// division truncated toward zero, negative when the window is wider.
int CentredOrigin(int screen, int window);

// A form is a top-level window without a Qt parent, so disabling one form never disables
// another. Its hide event runs however it is hidden, by the program or by its close box.
class TForm : public QWidget {
  public:
    explicit TForm(const QString& name);
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    QString Caption() const { return windowTitle(); }
    void SetClientSize(int width, int height);
    // The size with the window's frame. The frame is known once the window is shown under a
    // window manager, and the client area is fitted to it then; until then, and without a
    // window manager, the frame is the client area.
    void SetOuterSize(int width, int height);
    // Centres the outer size on the primary screen. A form centred before its frame is known
    // is centred again with its frame once it is, unless it was moved in between.
    void CenterOnScreen();
    void Show();  // no modal loop
    void Hide();
    bool Visible() const { return isVisible(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    bool Enabled() const { return isEnabled(); }
    void SetStayOnTop(bool onTop);
    // A nested loop until ModalResult is set or the form is hidden; returns the result.
    int ShowModal();
    void SetModalResult(int result);
    int ModalResult() const { return modalResult_; }
    // The form's own default (Enter) and cancel (Escape) buttons. A focused button takes
    // Enter itself; with the focus on another control that lets the key pass, Enter presses a
    // visible, enabled default button and Escape a cancel button. The marks of the container
    // nearest the focused control count first (a page's own before the form's); of several
    // on one container, the first after the focused control in tab order.
    void SetDefaultButton(QPushButton* button);
    void SetCancelButton(QPushButton* button);

    TNotifyEvent OnShow, OnHide, OnActivate;
    // The close box (or close()); the form then hides, and the main form's close ends the run.
    TNotifyEvent OnClose;

  protected:
    void showEvent(class QShowEvent* event) override;
    void hideEvent(class QHideEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
    void keyPressEvent(class QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    int modalResult_ = mrNone;
    bool inModalLoop_ = false;
    QEventLoop* modalLoop_ = nullptr;
    bool changingFlags_ = false;  // re-showing after a window flag change is no show/hide
    // The button that Enter (or Escape) presses with the focus where it is, if any.
    QPushButton* MarkedButtonFor(bool escape);
    void MoveCentred(QSize outer);
    // Once, when the frame first shows: the outer size and the centring with it.
    void FitToFrame();
    QSize outerSize_;  // invalid: the client size was given
    bool frameSeen_ = false;
    bool fitQueued_ = false;
    bool centred_ = false;
    QSize centredOuter_;
    QPoint centredAt_;
    QPointer<QPushButton> defaultButton_;
    QPointer<QPushButton> cancelButton_;
};

// A push button. Enter and Space press it while it has the focus. Marked as a default button
// (setDefault) or a cancel button (SetCancel), it takes Enter or Escape for the controls of
// its parent container (see TForm). Once it is first shown, its picture is made at the next
// turn of the event loop, before its window's first paint where the window system has not
// exposed the window yet.
class TBitBtn : public QPushButton {
  public:
    TBitBtn(QWidget* parent, const QString& name, const QString& caption);
    ~TBitBtn() override;
    void SetCaption(const QString& caption) { setText(caption); }
    void SetHint(const QString& hint) { setToolTip(hint); }
    void SetBold(bool bold);
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Cancel() const { return cancel_; }
    TNotifyEvent OnClick;

  protected:
    void keyPressEvent(class QKeyEvent* event) override;
    bool event(QEvent* event) override;

  private:
    bool cancel_ = false;
    bool picturePrepared_ = false;
};

// A one-line edit without an edit mask. Its change event runs on every change of the text,
// also when the program sets it (not when the text set equals the text held); a handler that
// sets its own field's text runs again, nested. MaxLength limits what the user types or
// pastes and never cuts a text already there or set by the program (0: no limit).
class TMaskEdit : public QLineEdit {
  public:
    TMaskEdit(QWidget* parent, const QString& name);
    ~TMaskEdit() override;
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    void SetMaxLength(int maxLength) { maxLength_ = maxLength > 0 ? maxLength : 0; }
    int MaxLength() const { return maxLength_; }
    void SetUpperCase(bool upper) { upperCase_ = upper; }
    void SetPasswordMask(bool masked);  // one mask character per character typed
    void SetFixedPitch();
    void SetColors(TColor text, TColor background);
    int32_t Tag = 0;
    TNotifyEvent OnChange, OnExit;
    TKeyEvent OnKeyDown;

  protected:
    void keyPressEvent(class QKeyEvent* event) override;
    void focusOutEvent(class QFocusEvent* event) override;
    void inputMethodEvent(class QInputMethodEvent* event) override;
    void contextMenuEvent(class QContextMenuEvent* event) override;
    void dropEvent(class QDropEvent* event) override;
    void mouseReleaseEvent(class QMouseEvent* event) override;

  private:
    void InsertTyped(QString text);
    void PasteFrom(int clipboardMode);
    // How much of `text` fits when `replaced` characters of the field give way to it.
    QString Fitted(QString text, qsizetype replaced) const;
    int maxLength_ = 0;
    bool upperCase_ = false;
};

// A log panel: appends whole lines and reads them back exactly, empty lines and lines of
// blanks included. Keeps every line until Clear. The user may type into it; Tab moves the
// focus on and Enter starts a new line.
//
// Appended lines are held and written to the widget in one edit when control goes back to the
// event loop (an operation's block is one insertion, laid out and scrolled once), and before
// anything can see them: a read of the lines or the text, a message box, Clear, a key typed
// into the panel, its being shown, resized, scrolled or painted, the run's end.
class TMemo : public QPlainTextEdit {
  public:
    TMemo(QWidget* parent, const QString& name);
    ~TMemo() override;
    void Append(const QString& line);
    void Clear();
    QStringList Lines() const;
    int LineCount() const { return lineCount_ + pendingCount_; }
    QString Line(int index) const;
    void SetFixedPitch();
    void SetColors(TColor text, TColor background);
    // Writes the held lines into the widget now.
    void Flush();
    // Flush on every memo that holds lines (before a message box, at the run's end).
    static void FlushAll();
    // The widget's own views of its text, with the held lines written first.
    QTextDocument* document() const;
    QString toPlainText() const;
    QTextCursor textCursor() const;

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    int lineCount_ = 0;  // lines in the widget
    bool appending_ = false;
    QString pending_;  // held lines, each but the first led by a newline
    int pendingCount_ = 0;
    bool flushPosted_ = false;
};

// Shows its caption as plain text, never as markup.
class TLabel : public QLabel {
  public:
    TLabel(QWidget* parent, const QString& name, const QString& caption);
    void SetCaption(const QString& caption) { setText(caption); }
    QString Caption() const { return text(); }
    void SetColors(TColor text, TColor background);
    void SetFont(const QString& family, int pixelSize, bool bold);
    TNotifyEvent OnClick;

  protected:
    void mouseReleaseEvent(class QMouseEvent* event) override;
};

class TPanel : public QFrame {
  public:
    TPanel(QWidget* parent, const QString& name);
    void SetColor(TColor background);
};

class TImage : public QLabel {
  public:
    TImage(QWidget* parent, const QString& name);
    void SetPicture(const QPixmap& picture);
    // The picture that `draw` makes, drawn when it is first needed: when the image is first
    // shown (or painted), or its picture or size is asked for. A window hidden at start-up so
    // draws none of its pictures until it shows them.
    void SetPicture(std::function<QPixmap()> draw);
    // The picture, drawn first if it is still to be drawn (QLabel's own does not draw it).
    QPixmap pixmap() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Off (the default): the picture at its natural size from the top left corner.
    void SetStretch(bool stretch) { setScaledContents(stretch); }

  protected:
    bool event(QEvent* event) override;

  private:
    void DrawPicture() const;
    mutable std::function<QPixmap()> draw_;
};

class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(QWidget* parent, const QString& name, const QString& caption);
    void ClearItems();
    void AddItem(const QString& text);
    int ItemCount() const;
    QString Item(int index) const;
    int ItemIndex() const;         // -1 when no item is chosen
    void SetItemIndex(int index);  // clamped to -1 .. ItemCount() - 1

  private:
    std::vector<QRadioButton*> buttons_;
    QButtonGroup* group_;
    QVBoxLayout* layout_;
};

class TTabSheet : public QWidget {
  public:
    TTabSheet(const QString& name, const QString& caption);
    QString Caption() const { return caption_; }

  private:
    QString caption_;
};

// Making a page active from code runs no change event; a click by the user does.
class TPageControl : public QTabWidget {
  public:
    TPageControl(QWidget* parent, const QString& name);
    ~TPageControl() override;
    void AddPage(TTabSheet* page);
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    TNotifyEvent OnChange;

  private:
    bool settingFromCode_ = false;
};

// The tick is the program's: choosing the item runs OnClick and leaves the tick as it was.
// An item carries a tick (and its check box) once the program sets it, ticked or not.
class TMenuItem {
  public:
    TMenuItem(QMenu* menu, const QString& name, const QString& caption);
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    void Click();  // as the user choosing it
    QAction* Action() const { return action_; }
    TNotifyEvent OnClick;

  private:
    QPointer<QAction> action_;
    QMetaObject::Connection triggered_;
    bool checked_ = false;
};

class TMainMenu : public QMenuBar {
  public:
    TMainMenu(QWidget* parent, const QString& name);
    QMenu* AddMenu(const QString& name, const QString& caption);
};

// Fires on the window thread, also inside a message box's nested loop. Starts disabled with
// an interval of 1000 ms; it runs while enabled with an interval above 0. Its QTimer is a
// child of `owner`, so that findChild reaches it.
class TTimer {
  public:
    TTimer(QObject* owner, const QString& name);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    void SetInterval(int milliseconds);
    int Interval() const { return interval_; }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    TNotifyEvent OnTimer;
    QTimer* Timer() { return timer_; }

  private:
    void Update();
    QPointer<QTimer> timer_;
    int interval_ = 1000;
    bool enabled_ = false;
};

// ---- The application object ----

// Builds a form with `form` assigned before the constructor runs, so that a window created
// later can reach it during its own creation. The caller owns the form.
template <class F>
void ConstructForm(F*& form) {
    void* raw = ::operator new(sizeof(F));
    form = static_cast<F*>(raw);
    try {
        new (raw) F();
    } catch (...) {
        form = nullptr;
        ::operator delete(raw);
        throw;
    }
}

class TApplication {
  public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    void Initialize() {}
    // Assigns `form` before the constructor runs, so that a window created later can reach
    // it during its own creation; the first form created becomes the main form.
    template <class F>
    void CreateForm(F*& form) {
        ConstructForm(form);
        Adopt(form);
    }
    // Shows the main form if it is hidden, then runs the message loop until Terminate or the
    // main form is closed.
    void Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    TForm* MainForm() const { return mainForm_; }
    void ShowException(const std::exception& error);
    int MessageBox(const QString& text, const QString& caption, int flags);

  private:
    friend class TForm;
    void Adopt(TForm* form);
    void MainFormClosed();
    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    class QApplication* app_;
    bool ownsApp_ = false;
    std::thread warmUp_;  // loads what the first windows need beside the window thread
};

extern TApplication* Application;
