/*
 * Draws and drives a frameless, always-on-top menu window and shows it to screen readers. popup()
 * stores the lines, lays them out from the application font into m_rects, places the window beside
 * the icon or the given point, and shows it; exposeEvent then grabs the pointer and the keys.
 * Mouse and key events move m_marked through mark() and step() and end in choose(), which closes
 * the menu before emitting chosen(), or in dismiss(). A factory installed once gives each menu a
 * TrayMenuAccessible, which makes one TrayLineAccessible per line on demand; a line reads m_lines
 * and m_marked through friendship and presses through choose().
 */
#include "platform/linux/traymenuwindow.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QScreen>

namespace platform {

namespace {

// The menu's measures follow its font: a line is one and a half text
// heights tall, a separator half of one.
struct Measures {
    explicit Measures(const QFont &font) : text(font)
    {
        const int h = text.height();
        line = h + h / 2;
        separator = h / 2 + 1;
        // The frame is never thinner than 2 pixels, however small the font.
        frame = qMax(2, h / 4);
        checkColumn = h + h / 2;
        gap = 2 * h;
    }
    QFontMetrics text;
    int line, separator, frame, checkColumn, gap;
};

QString shortcutText(const StatusMenuItem &line)
{
    // An empty sequence gives an empty string, which layOut measures as zero width and paintEvent
    // skips.
    return line.shortcut.toString(QKeySequence::NativeText);
}

} // namespace

// A line of the menu as a screen reader meets it: a menu item (a check box
// where it has a check mark) named by its text, the marked one focused,
// whose press chooses it as a click does.
class TrayLineAccessible final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TrayLineAccessible(TrayMenuWindow *menu, int index) : m_menu(menu), m_index(index) {}

    // The QPointer turns null once the menu is deleted, and setLines may shrink the list below
    // m_index; every accessor checks this before calling line().
    bool isValid() const override { return m_menu && m_index < m_menu->m_lines.size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_menu; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return line().text;
        return t == QAccessible::Accelerator ? shortcutText(line()) : QString();
    }
    QRect rect() const override
    {
        return isValid() ? QRect(m_menu->mapToGlobal(m_menu->lineRect(m_index).topLeft()),
                                 m_menu->lineRect(m_index).size())
                         : QRect();
    }
    QAccessible::Role role() const override
    {
        // A line that no longer exists reports itself as a separator, with no state or action.
        if (!isValid() || line().separator)
            return QAccessible::Separator;
        return line().checkable ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_menu || !m_menu->isVisible();
        if (isValid() && !line().separator) {
            state.focusable = true;
            // Follows m_marked, which mark() also announces with a Focus event.
            state.focused = m_menu->m_marked == m_index;
            state.checkable = line().checkable;
            state.checked = line().checked;
        }
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered; any other request gets null.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() && !line().separator ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        // Pressing goes through choose(), as a click does: the menu closes, then chosen() is
        // emitted.
        if (name == pressAction() && isValid() && !line().separator)
            m_menu->choose(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const StatusMenuItem &line() const { return m_menu->m_lines.at(m_index); }
    QPointer<TrayMenuWindow> m_menu;
    int m_index;
};

namespace {

// The menu itself: a popup menu of its lines, named by its title.
class TrayMenuAccessible final : public QAccessibleObject
{
public:
    explicit TrayMenuAccessible(TrayMenuWindow *menu) : QAccessibleObject(menu) {}
    ~TrayMenuAccessible() override
    {
        // Each line interface was registered, so it is deleted through the registry by its id.
        for (QAccessibleInterface *line : std::as_const(m_lines))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(line));
    }

    TrayMenuWindow *menu() const { return static_cast<TrayMenuWindow *>(object()); }
    QWindow *window() const override { return menu(); }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    // Separators count as children, so child indexes equal menu line indexes and the index
    // chosen() carries.
    int childCount() const override { return int(menu()->lines().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface a line, made when first asked for and kept.
        while (m_lines.size() <= index) {
            // Interfaces are made in order up to index, so the one at position i always has index
            // i; after the list shrinks they stay, and isValid() turns false.
            auto *line = new TrayLineAccessible(menu(), int(m_lines.size()));
            QAccessible::registerAccessibleInterface(line);
            m_lines.append(line);
        }
        return m_lines.at(index);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return int(m_lines.indexOf(const_cast<QAccessibleInterface *>(child)));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Compares against rect(), which the line maps to screen coordinates.
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y))
                return child(i);
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? menu()->title() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::PopupMenu; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !menu()->isVisible();
        return state;
    }
    QRect rect() const override { return menu()->geometry(); }

private:
    mutable QList<QAccessibleInterface *> m_lines;
};

QAccessibleInterface *trayMenuAccessible(const QString &, QObject *object)
{
    auto *menu = qobject_cast<TrayMenuWindow *>(object);
    // Null for any other object, so that Qt's other factories handle it.
    return menu ? new TrayMenuAccessible(menu) : nullptr;
}

} // namespace

TrayMenuWindow::TrayMenuWindow()
{
    // The static initialiser installs the factory once per process, when the first menu is made.
    static const bool described = (QAccessible::installFactory(trayMenuAccessible), true);
    Q_UNUSED(described);
    // Not a Qt popup: Qt leaves popups out of what it shows screen readers
    // of the program, so they could neither read the lines nor press them.
    // Passing the window manager by gives the same unmanaged window a popup
    // gets, and the menu takes the pointer and the keys itself.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("trayMenu"));
    // The title is the name a screen reader gives the menu.
    setTitle(QStringLiteral("Pavlet menu"));
}

void TrayMenuWindow::popup(const QList<StatusMenuItem> &lines, const QPoint &at, const QRect &icon)
{
    // Clearing the mark first keeps a line from an earlier showing from being highlighted.
    m_marked = -1;
    setLines(lines);
    QScreen *screen = QGuiApplication::screenAt(icon.isEmpty() ? at : icon.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, the window's own rectangle at the point serves as the area to keep
    // within.
    const QRect area = screen ? screen->geometry() : QRect(at, size());
    QPoint corner = at;
    if (!icon.isEmpty() && screen) {
        // The panel's room is what the work area leaves out on that edge.
        const QRect work = screen->availableGeometry();
        // Distances from the icon to each screen edge; the nearest edge is taken as the panel's.
        // Ties go to bottom, then top, then left.
        const int toTop = icon.top() - area.top(), toBottom = area.bottom() - icon.bottom();
        const int toLeft = icon.left() - area.left(), toRight = area.right() - icon.right();
        const int nearest = qMin(qMin(toTop, toBottom), qMin(toLeft, toRight));
        // The coordinate not moved below stays at the icon's corner, and the bounds at the end
        // keep it on screen.
        corner = icon.topLeft();
        // Example: screen rows 0 to 1079, icon rows 1050 to 1073, work area ending at row 1039:
        // toBottom is 6, the smallest, so the menu's top is 1040 minus its height.
        if (nearest == toBottom)
            corner.ry() = qMin(icon.top(), work.bottom() + 1) - height();
        else if (nearest == toTop)
            corner.ry() = qMax(icon.bottom() + 1, work.top());
        else if (nearest == toLeft)
            corner.rx() = qMax(icon.right() + 1, work.left());
        else
            corner.rx() = qMin(icon.left(), work.right() + 1) - width();
    } else {
        // Example: area right 1919, at.x 1800, width 200: 2000 passes 1920, so the menu opens to
        // the left at x 1600.
        if (corner.x() + width() > area.right() + 1)
            corner.rx() = at.x() - width();
        if (corner.y() + height() > area.bottom() + 1)
            corner.ry() = at.y() - height();
    }
    // qMax keeps the upper bound from falling below the lower one, so a menu wider or taller than
    // the screen is pinned to its left or top edge.
    corner.rx() = qBound(area.left(), corner.x(), qMax(area.left(), area.right() + 1 - width()));
    corner.ry() = qBound(area.top(), corner.y(), qMax(area.top(), area.bottom() + 1 - height()));
    if (screen)
        setScreen(screen);
    setPosition(corner);
    show();
    raise();
    // Activation makes event() set m_wasActive, from which on losing the focus can close the menu.
    requestActivate();
}

void TrayMenuWindow::setLines(const QList<StatusMenuItem> &lines)
{
    m_lines = lines;
    // Only a mark past the new end is dropped; a surviving index keeps its mark even if the line
    // there changed.
    if (m_marked >= m_lines.size())
        m_marked = -1;
    layOut();
    update();
}

QAccessibleInterface *TrayMenuWindow::accessibleRoot() const
{
    return QAccessible::queryAccessibleInterface(const_cast<TrayMenuWindow *>(this));
}

QRect TrayMenuWindow::lineRect(int index) const
{
    // value() gives an empty rectangle for an index out of range, e.g. -1.
    return m_rects.value(index);
}

void TrayMenuWindow::layOut()
{
    // paintEvent builds the same Measures, so drawing matches these rectangles while the font
    // stays the same.
    const Measures m(QGuiApplication::font());
    int textWidth = 0;
    int shortcutWidth = 0;
    for (const StatusMenuItem &line : std::as_const(m_lines)) {
        textWidth = qMax(textWidth, m.text.horizontalAdvance(line.text));
        shortcutWidth = qMax(shortcutWidth, m.text.horizontalAdvance(shortcutText(line)));
    }
    m_textLeft = m.frame + m.checkColumn;
    // Example: frame 4, check column 24, widest text 100, widest shortcut 40, gap 32: text starts
    // at 28, width is 224, shortcuts end at 200, and each line is 216 wide.
    const int width = m_textLeft + textWidth + (shortcutWidth ? m.gap + shortcutWidth : 0) + m.checkColumn;
    m_shortcutRight = width - m.checkColumn;
    m_rects.clear();
    int y = m.frame;
    for (const StatusMenuItem &line : std::as_const(m_lines)) {
        const int height = line.separator ? m.separator : m.line;
        m_rects << QRect(m.frame, y, width - 2 * m.frame, height);
        y += height;
    }
    const QSize size(width, y + m.frame);
    // Equal minimum and maximum sizes fix the window to its contents.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
}

void TrayMenuWindow::paintEvent(QPaintEvent *)
{
    const QPalette palette = QGuiApplication::palette();
    const Measures m(QGuiApplication::font());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(QPoint(0, 0), size()), palette.color(QPalette::Window));
    p.setPen(palette.color(QPalette::Mid));
    // With antialiasing, the half-pixel offset puts the one-pixel border on whole pixels instead
    // of blurring it over two.
    p.drawRect(QRectF(0.5, 0.5, width() - 1.0, height() - 1.0));
    p.setFont(QGuiApplication::font());
    for (int i = 0; i < m_lines.size(); ++i) {
        const StatusMenuItem &line = m_lines.at(i);
        const QRect r = m_rects.value(i);
        if (line.separator) {
            p.setPen(palette.color(QPalette::Mid));
            // The half pixel puts the separator on one row of pixels.
            const qreal middle = r.center().y() + 0.5;
            p.drawLine(QPointF(r.left() + m.frame, middle), QPointF(r.right() - m.frame, middle));
            continue;
        }
        const bool marked = i == m_marked;
        if (marked)
            p.fillRect(r, palette.color(QPalette::Highlight));
        const QColor ink = palette.color(marked ? QPalette::HighlightedText : QPalette::WindowText);
        if (line.checkable && line.checked) {
            // A tick in the column before the text.
            const qreal side = m.text.height() * 0.6;
            const QRectF box(r.left() + (m.checkColumn - side) / 2, r.center().y() - side / 2 + 0.5, side, side);
            QPainterPath tick;
            tick.moveTo(box.left(), box.top() + side * 0.55);
            tick.lineTo(box.left() + side * 0.38, box.bottom() - side * 0.1);
            tick.lineTo(box.right(), box.top() + side * 0.1);
            p.setPen(QPen(ink, qMax(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(tick);
        }
        p.setPen(ink);
        p.drawText(QRect(m_textLeft, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, line.text);
        if (!line.shortcut.isEmpty()) {
            p.setPen(marked ? ink : palette.color(QPalette::PlaceholderText));
            // Shortcuts are right-aligned to end at m_shortcutRight, leaving the last check-column
            // width empty.
            p.drawText(QRect(r.left(), r.top(), m_shortcutRight - r.left(), r.height()), Qt::AlignRight | Qt::AlignVCenter,
                       shortcutText(line));
        }
    }
}

void TrayMenuWindow::exposeEvent(QExposeEvent *event)
{
    QRasterWindow::exposeEvent(event);
    // The grab is taken once per showing; dismiss() clears m_grabbed for the next one.
    if (!isExposed() || m_grabbed)
        return;
    // Clicks anywhere come here while the menu is open, so that one outside
    // closes it; where another program holds the pointer, losing the focus
    // closes it instead.
    m_grabbed = setMouseGrabEnabled(true);
    setKeyboardGrabEnabled(true);
}

int TrayMenuWindow::lineAt(const QPoint &pos) const
{
    for (int i = 0; i < m_rects.size(); ++i) {
        // Separators are never hit, so hovering one clears the mark.
        if (m_rects.at(i).contains(pos) && !m_lines.at(i).separator)
            return i;
    }
    return -1;
}

void TrayMenuWindow::mark(int index)
{
    // Leaving an unchanged mark alone avoids repainting and a repeated focus event.
    if (index == m_marked)
        return;
    m_marked = index;
    update();
    // The marked line has the focus for a screen reader.
    if (index >= 0 && QAccessible::isActive()) {
        QAccessibleEvent focus(this, QAccessible::Focus);
        focus.setChild(index);
        QAccessible::updateAccessibility(&focus);
    }
}

void TrayMenuWindow::step(int by)
{
    if (m_lines.isEmpty())
        return;
    // Example: lines A, separator, B. With nothing marked, Down starts from -1 and marks A, Up
    // starts past the end and marks B; from A, Down skips the separator to B, and from B wraps to
    // A. The tries bound stops a list of only separators without marking any.
    int index = m_marked < 0 ? (by > 0 ? -1 : int(m_lines.size())) : m_marked;
    for (int tries = 0; tries < m_lines.size(); ++tries) {
        index = (index + by + int(m_lines.size())) % int(m_lines.size());
        if (!m_lines.at(index).separator) {
            mark(index);
            return;
        }
    }
}

void TrayMenuWindow::mouseMoveEvent(QMouseEvent *event)
{
    mark(lineAt(event->position().toPoint()));
}

void TrayMenuWindow::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Presses outside the window arrive only through the pointer grab, and close the menu.
    if (!QRect(QPoint(0, 0), size()).contains(pos))
        dismiss();
    else
        mark(lineAt(pos));
}

void TrayMenuWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing over any line chooses it, wherever the press was; over a separator or outside,
    // nothing happens.
    const int index = lineAt(event->position().toPoint());
    if (index >= 0)
        choose(index);
}

void TrayMenuWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Up:
        step(-1);
        break;
    case Qt::Key_Down:
        step(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With nothing marked these keys do nothing.
        if (m_marked >= 0)
            choose(m_marked);
        break;
    default:
        break;
    }
}

bool TrayMenuWindow::event(QEvent *event)
{
    // A deactivation before the first activation is ignored, and so is one while the pointer is
    // grabbed, since an outside click closes the menu then.
    if (event->type() == QEvent::WindowActivate)
        m_wasActive = true;
    else if (event->type() == QEvent::WindowDeactivate && m_wasActive && !m_grabbed && isVisible())
        dismiss();
    return QRasterWindow::event(event);
}

void TrayMenuWindow::choose(int index)
{
    // Closing first means listeners of chosen() find the menu already hidden.
    dismiss();
    emit chosen(index);
}

void TrayMenuWindow::dismiss()
{
    // The pointer is released only when held; the keyboard grab is dropped in every case.
    if (m_grabbed)
        setMouseGrabEnabled(false);
    setKeyboardGrabEnabled(false);
    m_grabbed = false;
    m_wasActive = false;
    m_marked = -1;
    hide();
}

} // namespace platform
