// The Card Tracking window: one of two pictures, asking to insert the card or to remove it.
#pragma once

#include <QPixmap>

#include "vcl.h"

class TCardStatusDlg : public TForm {
  public:
    TCardStatusDlg();

    TImage* ImgInsertCard = nullptr;
    TImage* ImgEjectCard = nullptr;
};

// The 329 x 155 pictures: white lettering on light blue.
QPixmap DrawCardPicture(const QString& firstLine, const QString& secondLine);

extern TCardStatusDlg* CardStatusDlg;
