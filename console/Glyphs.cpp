#include "Glyphs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QStyleOption>
#include <map>
#include <utility>

namespace {

// A picture read from one file alone, at one size and mode.
struct Sized {
    QPixmap picture;     // null: no file of that size gives the style's picture
    qint64 palette = 0;  // the palette a mode other than normal was made with
};

// What is built per standard pixmap, for the life of the application object: the style's
// whole icon, and the pictures read from one of its files alone.
struct Built {
    QIcon icon;
    std::map<std::pair<int, int>, Sized> sized;  // by (size, mode)
};

std::map<QStyle::StandardPixmap, Built>& Table() {
    static std::map<QStyle::StandardPixmap, Built> built;
    return built;
}

void ForgetBuilt() {
    Table().clear();
}

Built& BuiltFor(QStyle::StandardPixmap picture) {
    auto& built = Table();
    // Its pixmaps go with the application object that made them.
    if (built.empty()) qAddPostRoutine(ForgetBuilt);
    return built[picture];
}

// The style's own pictures, without asking the desktop's icon theme first: a theme lookup
// searches every size folder of the theme and of the themes it inherits, for each name, and
// a theme without these names (hicolor, as on a plain X display) ends at the same pictures.
QIcon StylesOwnIcon(QStyle::StandardPixmap picture) {
    // The style asks the theme only while the application follows the desktop's settings;
    // the switch is a plain flag that only the window thread reads, here and at start-up.
    const bool followsDesktop = QGuiApplication::desktopSettingsAware();
    QGuiApplication::setDesktopSettingsAware(false);
    QIcon icon = QApplication::style()->standardIcon(picture);
    QGuiApplication::setDesktopSettingsAware(followsDesktop);
    return icon;
}

const QIcon& WholeIcon(QStyle::StandardPixmap picture) {
    Built& built = BuiltFor(picture);
    if (built.icon.isNull()) built.icon = StylesOwnIcon(picture);
    return built.icon;
}

// The files Fusion builds these icons from, one per size (16, 32 and 128 pixels). The style
// decodes all three for every icon, and the 128-pixel one is nearly all of that time, where a
// button shows the 16-pixel one only.
const char* FileStem(QStyle::StandardPixmap picture) {
    switch (picture) {
        case QStyle::SP_FileDialogContentsView: return "filecontents";
        case QStyle::SP_DialogApplyButton: return "standardbutton-apply";
        case QStyle::SP_DialogCancelButton: return "standardbutton-cancel";
        case QStyle::SP_DialogHelpButton: return "standardbutton-help";
        case QStyle::SP_DialogCloseButton: return "standardbutton-close";
        case QStyle::SP_DialogResetButton: return "standardbutton-clear";
        case QStyle::SP_DialogOkButton: return "standardbutton-ok";
        default: return nullptr;
    }
}

// The picture the style's icon gives at `size` in `mode`, from the one file of that size; a
// null pixmap where that road does not give the style's answer (another style, a size
// without a file of its own, a Qt without the file), so that the whole icon answers.
QPixmap FromOwnFile(QStyle::StandardPixmap picture, const QSize& size, QIcon::Mode mode) {
    const char* stem = FileStem(picture);
    const int side = size.width();
    if (stem == nullptr || side != size.height() || (side != 16 && side != 32 && side != 128) ||
        QApplication::style()->name() != QLatin1String("fusion"))
        return QPixmap();
    Built& built = BuiltFor(picture);
    const auto key = std::make_pair(side, static_cast<int>(mode));
    // The other modes are made from the palette, as the style's icon makes them anew for a
    // new palette.
    const qint64 palette = mode == QIcon::Normal ? 0 : QGuiApplication::palette().cacheKey();
    auto found = built.sized.find(key);
    if (found != built.sized.end() && found->second.palette == palette)
        return found->second.picture;

    QPixmap shown;
    if (mode == QIcon::Normal) {
        // A known format and no probing: probing loads every image plugin first.
        const QString path = QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
                                 .arg(QLatin1String(stem))
                                 .arg(side);
        QImageReader reader(path, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (image.size() == size) shown = QPixmap::fromImage(image);
    } else {
        // As the style's icon makes its other modes from the normal picture.
        const QPixmap normal = FromOwnFile(picture, size, QIcon::Normal);
        if (!normal.isNull()) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            shown = QApplication::style()->generatedIconPixmap(mode, normal, &option);
            if (shown.isNull()) shown = normal;
        }
    }
    built.sized[key] = Sized{shown, palette};
    return shown;
}

// Stands for the standard icon: the sizes a button shows come from their own file, and any
// other question builds the style's whole icon, once.
class StandardGlyphEngine : public QIconEngine {
  public:
    explicit StandardGlyphEngine(QStyle::StandardPixmap picture) : picture_(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        if (painter->device()->devicePixelRatio() == 1.0) {
            const QPixmap own = FromOwnFile(picture_, rect.size(), mode);
            if (!own.isNull()) {
                painter->drawPixmap(rect, own);
                return;
            }
        }
        WholeIcon(picture_).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (!FromOwnFile(picture_, size, mode).isNull()) return size;
        return WholeIcon(picture_).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QPixmap own = FromOwnFile(picture_, size, mode);
        if (!own.isNull()) return own;
        return WholeIcon(picture_).pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        if (scale == 1.0) return pixmap(size, mode, state);
        return WholeIcon(picture_).pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return WholeIcon(picture_).availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StandardGlyphEngine(picture_); }
    QString key() const override { return QStringLiteral("StandardGlyphEngine"); }
    bool isNull() override { return false; }  // a button lays out with its picture's room

  private:
    QStyle::StandardPixmap picture_;
};

}  // namespace

QIcon StandardGlyph(QStyle::StandardPixmap picture) {
    return QIcon(new StandardGlyphEngine(picture));
}
