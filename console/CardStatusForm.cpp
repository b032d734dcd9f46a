#include "CardStatusForm.h"

#include <QFont>
#include <QPainter>

TCardStatusDlg* CardStatusDlg = nullptr;

namespace {
constexpr int PictureWidth = 329;
constexpr int PictureHeight = 155;
}  // namespace

QPixmap DrawCardPicture(const QString& firstLine, const QString& secondLine) {
    QPixmap picture(PictureWidth, PictureHeight);
    picture.fill(QColor(0x80, 0xC0, 0xFF));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    QFont font("Arial");
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 10, PictureWidth, 54), Qt::AlignCenter, firstLine);
    painter.drawText(QRect(0, 62, PictureWidth, 54), Qt::AlignCenter, secondLine);
    return picture;
}

TCardStatusDlg::TCardStatusDlg() : TForm("CardStatusDlg") {
    SetCaption("Card Tracking");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetClientSize(321, 128);
    SetStayOnTop(true);
    // Never takes the main window's input away.
    setAttribute(Qt::WA_ShowWithoutActivating);

    ImgInsertCard = new TImage(this, "ImgInsertCard");
    ImgInsertCard->setGeometry(0, 0, PictureWidth, PictureHeight);
    ImgInsertCard->SetPicture([] { return DrawCardPicture("Please Insert", "The Card"); });
    ImgEjectCard = new TImage(this, "ImgEjectCard");
    ImgEjectCard->setGeometry(0, 0, PictureWidth, PictureHeight);
    ImgEjectCard->SetPicture([] { return DrawCardPicture("Please Remove", "The Card"); });

    CenterOnScreen();
}
