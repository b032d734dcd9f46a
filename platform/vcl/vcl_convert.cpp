// Colours, exceptions and the number conversions.
#include <QFontDatabase>
#include <limits>

#include "vcl_internal.h"

QColor ToQColor(TColor c) {
    if ((c >> 24) != 0) return QColor();
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

Exception::Exception(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString IntToHex(uint64_t value, int digits) {
    return QString::number(value, 16).toUpper().rightJustified(digits > 0 ? digits : 0,
                                                               QLatin1Char('0'));
}

QString IntToStr(int64_t value) {
    return QString::number(value);
}

int32_t StrToInt(const QString& text) {
    const auto invalid = [&text] {
        return EConvertError(QStringLiteral("'") + text +
                             QStringLiteral("' is not a valid integer value"));
    };
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size()) throw invalid();
    // One past the largest magnitude allowed, so -2147483648 fits and 2147483648 does not.
    const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) throw invalid();
        magnitude = magnitude * 10 + (ch.unicode() - '0');
        if (magnitude > limit) throw invalid();
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

namespace vcl_detail {

void ApplyColors(QWidget* widget, QPalette::ColorRole textRole, TColor text,
                 QPalette::ColorRole backgroundRole, TColor background) {
    QPalette palette = widget->palette();
    const QColor fore = ToQColor(text);
    const QColor back = ToQColor(background);
    if (fore.isValid()) palette.setColor(textRole, fore);
    if (back.isValid()) palette.setColor(backgroundRole, back);
    widget->setPalette(palette);
}

void ApplyFixedPitch(QWidget* widget) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    const QFont current = widget->font();
    if (current.pixelSize() > 0)
        font.setPixelSize(current.pixelSize());
    else if (current.pointSizeF() > 0)
        font.setPointSizeF(current.pointSizeF());
    widget->setFont(font);
}

}  // namespace vcl_detail
