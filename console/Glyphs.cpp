#include "Glyphs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>
#include <map>

namespace {

// One icon per standard pixmap, for the life of the application object.
std::map<QStyle::StandardPixmap, QIcon>& Built() {
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    return icons;
}

void ForgetBuilt() {
    Built().clear();
}

const QIcon& BuiltIcon(QStyle::StandardPixmap picture) {
    auto& icons = Built();
    auto found = icons.find(picture);
    if (found != icons.end()) return found->second;
    // Its pixmaps go with the application object that made them.
    if (icons.empty()) qAddPostRoutine(ForgetBuilt);
    return icons.emplace(picture, QApplication::style()->standardIcon(picture)).first->second;
}

// Stands for the standard icon and builds it at the first question only its pictures answer.
class StandardGlyphEngine : public QIconEngine {
  public:
    explicit StandardGlyphEngine(QStyle::StandardPixmap picture) : picture_(picture) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StandardGlyphEngine(picture_); }
    QString key() const override { return QStringLiteral("StandardGlyphEngine"); }
    bool isNull() override { return false; }  // a button lays out with its picture's room

  private:
    const QIcon& Icon() { return BuiltIcon(picture_); }
    QStyle::StandardPixmap picture_;
};

}  // namespace

QIcon StandardGlyph(QStyle::StandardPixmap picture) {
    return QIcon(new StandardGlyphEngine(picture));
}
