/*
 * Holds the text and look rules behind the calculator, unit converter, pocket and translator
 * panels, and the ToolViews methods that QML calls, each of which hands its arguments to the
 * matching panel function and returns its result. Pocket icons come from an image provider that
 * pocketIcon registers with the view's QML engine on first use; the URL it builds carries the
 * file's type icon names in hex, and the provider turns them back into a theme icon or a drawn
 * page or folder. Converter modes arrive from QML as plain integers and are range-checked before
 * they become a Mode.
 */
#include "tools/toolviews.h"

#include "core/localeformats.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <algorithm>
#include <cmath>

// ---- Calculator ----

QString CalcPanel::subtitle(bool extras, bool showAsFraction)
{
    // The units extras win over the fraction state: with extras on, the subtitle is "Units"
    // whatever showAsFraction holds.
    if (extras)
        return QStringLiteral("Units");
    return showAsFraction ? QStringLiteral("Fractions on") : QStringLiteral("Tap a b/c for fractions");
}

// Five rows of four keys, top to bottom: clear, sign, percent and divide, then the digit rows with
// the other operators down the right column, and last 0, dot, fraction and equals.
QList<QList<CalcKey>> CalcPanel::rows()
{
    using K = CalcKey::Kind;
    const auto d = CalcKey::ofDigit;
    return {
        {CalcKey::of(K::ac), CalcKey::of(K::sign), CalcKey::of(K::percent), CalcKey::ofOp(CalcOp::div)},
        {d(7), d(8), d(9), CalcKey::ofOp(CalcOp::mul)},
        {d(4), d(5), d(6), CalcKey::ofOp(CalcOp::sub)},
        {d(1), d(2), d(3), CalcKey::ofOp(CalcOp::add)},
        {d(0), CalcKey::of(K::dot), CalcKey::of(K::fraction), CalcKey::of(K::equals)},
    };
}

CalcPanel::KeyLook CalcPanel::look(const CalcKey &key)
{
    using K = CalcKey::Kind;
    // Digit, dot and backspace leave the switch and take the plain fill look below; the fraction
    // key alone gets 10 where every other key gets 16.
    switch (key.kind) {
    case K::op:
        return {QStringLiteral("amber"), QStringLiteral("onAccent"), 16, true, true};
    case K::equals:
        return {QStringLiteral("yellow"), QStringLiteral("onAccent"), 16, true, true};
    case K::ac:
    case K::sign:
    case K::percent:
        return {QStringLiteral("fillStrong"), QStringLiteral("textPrimary"), 16, true, false};
    case K::fraction:
        return {QStringLiteral("fillStrong"), QStringLiteral("textPrimary"), 10, false, false};
    case K::digit:
    case K::dot:
    case K::backspace:
        break;
    }
    return {QStringLiteral("fill"), QStringLiteral("textPrimary"), 16, true, false};
}

QString CalcPanel::expressionLine(const QString &expression)
{
    // Never returns an empty string: an empty expression gives a single space.
    return expression.isEmpty() ? QStringLiteral(" ") : expression;
}

QString CalcPanel::readoutColor(bool error)
{
    return error ? QStringLiteral("coral") : QStringLiteral("textPrimary");
}

QString CalcPanel::compactWhole(const QString &digits)
{
    // Up to four digits are shown whole; longer runs become a mantissa of four digits, an ellipsis
    // and a power of ten.
    constexpr int shown = 4;
    if (digits.size() <= shown)
        return digits;
    // Indexed by digit value, so entry 0 is the superscript zero and entry 9 the superscript nine.
    static const char16_t superscripts[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
    QString power;
    // The exponent is one less than the digit count, written digit by digit in superscripts;
    // "1234567" has seven digits, so it reads "1.234…×10⁶".
    for (QChar c : QString::number(digits.size() - 1))
        power += QChar(superscripts[c.digitValue()]);
    return digits.left(1) + u'.' + digits.mid(1, shown - 1) + QStringLiteral("\u2026\u00D710") + power;
}

// ---- Unit convert ----

QList<UnitConvert::Mode> UnitConvert::modes()
{
    return {Mode::temp, Mode::px, Mode::length, Mode::time};
}

QString UnitConvert::caption(Mode mode)
{
    switch (mode) {
    case Mode::temp: return QStringLiteral("Temp");
    case Mode::px: return QStringLiteral("px / pt");
    case Mode::length: return QStringLiteral("in / cm");
    case Mode::time: return QStringLiteral("min / hr");
    }
    return {};
}

std::optional<double> UnitConvert::read(const QString &value)
{
    // A comma counts as the decimal point, so "2,5" reads as 2.5.
    QString text = value;
    text.replace(u',', u'.');
    bool ok = false;
    const double x = QLocale::c().toDouble(text, &ok);
    // The C locale's reader skips surrounding spaces; a number with spaces
    // around it is not one complete number.
    if (text != text.trimmed() || std::isnan(x))
        return 0;
    // Past the double's range the reader gives an infinity and no success;
    // a number too small for it reads as the 0 it rounds to.
    if (std::isinf(x))
        return std::nullopt;
    // Unreadable text such as "abc" reads as 0 rather than as none; only an overflowing number
    // like "1e400" gives none, which inRange turns into false.
    return ok ? x : 0;
}

namespace {
// Both conversions of x, first unit to second and back.
std::pair<double, double> converted(UnitConvert::Mode mode, double x)
{
    using M = UnitConvert::Mode;
    switch (mode) {
    case M::temp: return {(x - 32) * 5 / 9, x * 9 / 5 + 32};
    case M::px: return {x * 0.75, x / 0.75};
    case M::length: return {x * 2.54, x / 2.54};
    case M::time: return {x / 60, x * 60};
    }
    return {0, 0};
}
} // namespace

bool UnitConvert::inRange(Mode mode, const QString &value)
{
    // The input and both results must stay under 1e15 in size, so "2e15" is refused in every mode.
    constexpr double limit = 1e15;
    const std::optional<double> x = read(value);
    if (!x)
        return false;
    const auto [a, b] = converted(mode, *x);
    return std::abs(*x) < limit && std::abs(a) < limit && std::abs(b) < limit;
}

QString UnitConvert::line(Mode mode, const QString &value)
{
    // The check comes first because read is dereferenced below: inRange has already ruled out the
    // empty optional.
    if (!inRange(mode, value))
        return QStringLiteral("Too large to convert");
    const double x = *read(value);
    const auto [a, b] = converted(mode, x);
    const QString sep = QStringLiteral("   \u00B7   ");
    auto f = [](double v, int places) {
        // "-0.0" reads as "0.0".
        const QString s = QString::number(v, 'f', places);
        // At one place, -0.04 prints "-0.0" while 0.04 prints "0.0", which is 0, so the sign is
        // dropped; -0.06 prints "-0.1" and keeps it.
        return s.startsWith(u'-') && QString::number(-v, 'f', places).toDouble() == 0 ? s.mid(1) : s;
    };
    switch (mode) {
    case Mode::temp:
        return f(x, 1) + QStringLiteral(" °F → ") + f(a, 1) + QStringLiteral(" °C") + sep + f(x, 1)
            + QStringLiteral(" °C → ") + f(b, 1) + QStringLiteral(" °F");
    case Mode::px:
        return f(x, 1) + QStringLiteral(" px → ") + f(a, 1) + QStringLiteral(" pt") + sep + f(x, 1)
            + QStringLiteral(" pt → ") + f(b, 1) + QStringLiteral(" px");
    case Mode::length:
        return f(x, 2) + QStringLiteral(" in → ") + f(a, 2) + QStringLiteral(" cm") + sep + f(x, 2)
            + QStringLiteral(" cm → ") + f(b, 2) + QStringLiteral(" in");
    case Mode::time:
        // Minutes are shown whole and hours to two places, so 90 reads "90 min → 1.50 hr" and
        // "90.00 hr → 5400 min".
        return f(x, 0) + QStringLiteral(" min → ") + f(a, 2) + QStringLiteral(" hr") + sep + f(x, 2)
            + QStringLiteral(" hr → ") + f(b, 0) + QStringLiteral(" min");
    }
    return {};
}

// ---- Pocket ----

QString PocketPanel::subtitle(int count, bool unsaved, bool loaded)
{
    // Not "drop files here" while the held list is still being read.
    if (!loaded)
        return QStringLiteral("Reading the pocket\u2026");
    // An unsaved change outranks the count, so a failed save shows even while items are held.
    if (unsaved)
        return QStringLiteral("Couldn't save changes");
    if (count <= 0)
        return QStringLiteral("Drop files here, drag them out later");
    return QString::number(count) + QStringLiteral(" held");
}

QString PocketPanel::detail(bool isDirectory, qint64 byteCount, bool missing, const QLocale &locale)
{
    // A missing copy shows only that it is gone; a folder that is present shows no size.
    if (missing)
        return isDirectory ? QStringLiteral("Folder gone from disk") : QStringLiteral("File gone from disk");
    const QString tail = QStringLiteral("  \u00B7  drag out");
    if (isDirectory)
        return QStringLiteral("Folder") + tail;
    return LocaleFormats::dataSize(locale, byteCount) + tail;
}

QVariantMap PocketPanel::dragData(const QString &path, bool look)
{
    // With look set, a path no longer on disk gives an empty map, so no drag data is offered for
    // it.
    if (look && !QFileInfo::exists(path))
        return {};
    const QUrl url = QUrl::fromLocalFile(path);
    // One address per line, ended by CR LF as text/uri-list lines are.
    return {{QStringLiteral("text/uri-list"), QString::fromUtf8(url.toEncoded()) + QStringLiteral("\r\n")}};
}

// ---- Translator ----

QString TranslatorPanel::statusLine(bool busy, const QString &status, const QString &output, const QString &pairLabel)
{
    // Busy outranks everything; the named statuses then pass through as they are, and only without
    // one of them does the line fall back to a hint or the language pair.
    if (busy)
        return QStringLiteral("Translating…");
    if (status == QLatin1String("Copied") || status == QLatin1String("Pasted"))
        return status;
    if (status.startsWith(QLatin1String("Couldn't")) || status.startsWith(QLatin1String("Type"))
        || status.startsWith(QLatin1String("Clipboard")))
        return status;
    if (output.isEmpty())
        return QStringLiteral("Type, then translate");
    return pairLabel;
}

bool TranslatorPanel::showsClear(const QString &input, const QString &output)
{
    return !input.isEmpty() || !output.isEmpty();
}

QString TranslatorPanel::translateTitle(bool busy)
{
    return busy ? QStringLiteral("…") : QStringLiteral("Translate");
}

// ---- File icons ----

namespace {
// The name the provider is registered under; pocketIcon puts it in the URL's host place.
const QString iconProvider = QStringLiteral("pavletfileicon");

// A plain page, or a folder, in white at 58 %.
QImage drawnIcon(bool folder, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are laid out on a 24-unit grid and scaled to the asked size.
    p.scale(size.width() / 24.0, size.height() / 24.0);
    QPainterPath path;
    if (folder) {
        path.addRoundedRect(QRectF(2, 6.5, 20, 13.5), 2, 2);
        path.addRoundedRect(QRectF(2, 4, 8, 5), 1.5, 1.5);
    } else {
        path.moveTo(6, 2);
        path.lineTo(13.5, 2);
        path.lineTo(20, 8.5);
        path.lineTo(20, 20);
        path.quadTo(20, 22, 18, 22);
        path.lineTo(6, 22);
        path.quadTo(4, 22, 4, 20);
        path.lineTo(4, 4);
        path.quadTo(4, 2, 6, 2);
    }
    // The folder's body and tab overlap; simplified joins them into one outline so the overlap is
    // filled rather than left as a hole by the path's default odd-even rule.
    p.fillPath(path.simplified(), QColor::fromRgbF(1, 1, 1, 0.58f));
    return image;
}

// Ids are "d" (a folder) or "f" and, in hex, the icon names of the file's
// type, "name/generic name": the desktop theme's icon for them, else our own
// page or folder drawing. Files of one type share one id, so that the views'
// image cache draws each icon once, however many rows show it.
class FileIconProvider : public QQuickImageProvider {
public:
    FileIconProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &id, QSize *size, const QSize &requested) override
    {
        const bool dir = id.startsWith(u'd');
        // Everything after the first character is hex of UTF-8 "name/generic", the form pocketIcon
        // writes.
        const QString names = QString::fromUtf8(QByteArray::fromHex(id.mid(1).toLatin1()));
        const QString name = names.section(u'/', 0, 0), generic = names.section(u'/', 1);
        // Without a usable requested size the icon is made 56 by 56.
        const QSize want = requested.isValid() && !requested.isEmpty() ? requested : QSize(56, 56);
        QIcon icon = QIcon::fromTheme(name);
        // The type's own icon name is tried first, then its generic one, then the drawing.
        if (icon.isNull())
            icon = QIcon::fromTheme(generic);
        QImage image = icon.isNull() ? QImage() : icon.pixmap(want).toImage();
        if (image.isNull())
            image = drawnIcon(dir, want);
        // The size reported is the image actually returned, which a theme icon may make smaller
        // than asked.
        if (size)
            *size = image.size();
        return image;
    }
};
} // namespace

QUrl ToolViews::pocketIcon(const QString &path, bool isDirectory) const
{
    // The provider is added only once this object has a QML engine, and only when that engine has
    // none under the name yet; the URL is built either way.
    if (QQmlEngine *engine = qmlEngine(this)) {
        if (!engine->imageProvider(iconProvider))
            engine->addImageProvider(iconProvider, new FileIconProvider);
    }
    // The type goes by the name alone: nothing is read from the disk.
    static const QMimeDatabase mimes;
    // Matching by extension alone keeps the same type, and so the same URL, for every file with
    // that extension.
    const QMimeType type = isDirectory ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                       : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    const QString names = type.iconName() + u'/' + type.genericIconName();
    // Hex keeps slashes and any other characters of the icon names out of the URL path.
    return QUrl(QStringLiteral("image://") + iconProvider + QLatin1Char('/') + (isDirectory ? u'd' : u'f')
                + QString::fromLatin1(names.toUtf8().toHex()));
}

// ---- QML ----

QString ToolViews::calcSubtitle(bool extras, bool showAsFraction) const
{
    return CalcPanel::subtitle(extras, showAsFraction);
}

QList<CalcKeyRow> ToolViews::calcRows() const
{
    QList<CalcKeyRow> rows;
    // Each row of keys is wrapped in a CalcKeyRow for QML.
    for (const QList<CalcKey> &row : CalcPanel::rows())
        rows.append({row});
    return rows;
}

CalcKeyLook ToolViews::calcKeyLook(const CalcKey &key) const
{
    return CalcPanel::look(key);
}

QString ToolViews::calcExpressionLine(const QString &expression) const
{
    return CalcPanel::expressionLine(expression);
}

QString ToolViews::calcReadoutColor(bool error) const
{
    return CalcPanel::readoutColor(error);
}

QString ToolViews::calcCompactWhole(const QString &digits) const
{
    return CalcPanel::compactWhole(digits);
}

QList<ConvertMode> ToolViews::convertModes() const
{
    QList<ConvertMode> list;
    for (UnitConvert::Mode m : UnitConvert::modes())
        list.append({int(m), UnitConvert::caption(m)});
    return list;
}

QString ToolViews::convertLine(int mode, const QString &value) const
{
    // Only 0 up to the value of time become a Mode; any other integer gives an empty line.
    if (mode < 0 || mode > int(UnitConvert::Mode::time))
        return {};
    return UnitConvert::line(UnitConvert::Mode(mode), value);
}

bool ToolViews::convertInRange(int mode, const QString &value) const
{
    // An out-of-range mode counts as not in range.
    if (mode < 0 || mode > int(UnitConvert::Mode::time))
        return false;
    return UnitConvert::inRange(UnitConvert::Mode(mode), value);
}

QString ToolViews::pocketSubtitle(int count, bool unsaved, bool loaded) const
{
    return PocketPanel::subtitle(count, unsaved, loaded);
}

QString ToolViews::pocketDetail(bool isDirectory, qint64 byteCount, bool missing) const
{
    return PocketPanel::detail(isDirectory, byteCount, missing);
}

QVariantMap ToolViews::pocketDragData(const QString &path, bool look) const
{
    return PocketPanel::dragData(path, look);
}

QString ToolViews::translatorStatus(bool busy, const QString &status, const QString &output,
                                    const QString &pairLabel) const
{
    return TranslatorPanel::statusLine(busy, status, output, pairLabel);
}

bool ToolViews::translatorShowsClear(const QString &input, const QString &output) const
{
    return TranslatorPanel::showsClear(input, output);
}

QString ToolViews::translateTitle(bool busy) const
{
    return TranslatorPanel::translateTitle(busy);
}

double ToolViews::translatorInputTextHeight(double contentHeight, double lineHeight) const
{
    // The input box is held between three and six lines tall: with 20-pixel lines, content of 150
    // gives 120 and content of 40 gives 60.
    return std::clamp(contentHeight, 3 * lineHeight, 6 * lineHeight);
}
