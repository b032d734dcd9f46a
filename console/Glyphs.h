// The pictures of the bitmap buttons: the style's standard icons.
#pragma once

#include <QIcon>
#include <QStyle>

// The style's standard icon for `picture`, read only when a button first paints it, and then
// once per process: building one reads and decodes its images at every size, which made up
// nearly half of the main window's construction when every button built its own at once.
QIcon StandardGlyph(QStyle::StandardPixmap picture);
