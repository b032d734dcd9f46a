// The pictures of the bitmap buttons: the style's standard icons.
#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon for `picture`, read only when a button first paints it, and then
// once per process. The sizes that have a file of their own are read from that file alone:
// the style's icon reads and decodes its images at every size, which made up nearly half of
// the main window's construction when every button built its own at once, and most of the
// first paint once they were built there. The pictures are the style's own, whatever icon
// theme the desktop has.
QIcon StandardGlyph(QStyle::StandardPixmap picture);
