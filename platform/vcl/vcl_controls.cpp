// The thin controls: buttons, labels, panels, images and the radio group.
#include <QButtonGroup>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "vcl_internal.h"

TBitBtn::TBitBtn(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent) {
    setObjectName(name);
    connect(this, &QPushButton::clicked, this, [this] { RunHandler(OnClick); });
}

TBitBtn::~TBitBtn() {
    disconnect(this, nullptr, this, nullptr);
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    // Outside a dialog Qt lets Enter pass a plain button on to the form, which would press
    // its default button instead of this one.
    if (vcl_detail::DialogKeyOf(*event) == vcl_detail::DialogKey::Enter) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn::SetBold(bool bold) {
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

TLabel::TLabel(QWidget* parent, const QString& name, const QString& caption) : QLabel(parent) {
    setObjectName(name);
    // A caption is shown as it stands: reader names come from the readers themselves.
    setTextFormat(Qt::PlainText);
    setText(caption);
}

void TLabel::SetColors(TColor text, TColor background) {
    setAutoFillBackground(true);
    vcl_detail::ApplyColors(this, QPalette::WindowText, text, QPalette::Window, background);
}

void TLabel::SetFont(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    f.setBold(bold);
    setFont(f);
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        RunHandler(OnClick);
}

TPanel::TPanel(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TPanel::SetColor(TColor background) {
    const QColor color = ToQColor(background);
    if (!color.isValid()) return;
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

TImage::TImage(QWidget* parent, const QString& name) : QLabel(parent) {
    setObjectName(name);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TImage::SetPicture(const QPixmap& picture) {
    setPixmap(picture);
}

TRadioGroup::TRadioGroup(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)), layout_(new QVBoxLayout(this)) {
    setObjectName(name);
    group_->setExclusive(true);
}

void TRadioGroup::ClearItems() {
    for (QRadioButton* button : buttons_) {
        group_->removeButton(button);
        delete button;
    }
    buttons_.clear();
}

void TRadioGroup::AddItem(const QString& text) {
    auto* button = new QRadioButton(text, this);
    group_->addButton(button, static_cast<int>(buttons_.size()));
    layout_->addWidget(button);
    buttons_.push_back(button);
}

int TRadioGroup::ItemCount() const {
    return static_cast<int>(buttons_.size());
}

QString TRadioGroup::Item(int index) const {
    if (index < 0 || index >= ItemCount())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return buttons_[static_cast<size_t>(index)]->text();
}

int TRadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void TRadioGroup::SetItemIndex(int index) {
    index = qBound(-1, index, ItemCount() - 1);
    if (index >= 0) {
        buttons_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button go; lift that for a moment.
    if (QAbstractButton* checked = group_->checkedButton()) {
        group_->setExclusive(false);
        checked->setChecked(false);
        group_->setExclusive(true);
    }
}
