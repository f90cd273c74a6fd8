/*
 * Turns requests for pointer moves, clicks, wheel turns and keys into events, either through XTEST
 * on the display opened here or, when PAVLET_HANDS_SEAT is set, through a CompositorSeat that
 * takes evdev codes and relative motion. The pointer's place is kept twice: m_position in Qt's
 * logical points and m_device in the X server's pixels, which the seat needs to turn each absolute
 * target into a relative step. Actions flush through sync(), which either runs the event loop or
 * only sleeps, as setSpinning chose. Keys held by hold() are recorded in m_held so the destructor
 * can let them go.
 */
#include "xinput.h"
#include "compositorseat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineF>
#include <QScreen>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XInput::XInput()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTEST the display is closed and nulled, so isOpen() reports false and the actions
    // that check m_display do nothing.
    if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    const QString seat = qEnvironmentVariable("PAVLET_HANDS_SEAT");
    // No seat named: events go through XTEST on this display.
    if (seat.isEmpty())
        return;
    m_seat = CompositorSeat::open(seat);
    // A seat that cannot be opened leaves isOpen() false rather than falling back to XTEST, which
    // a Wayland session's own windows would not see.
    if (!m_seat) {
        XCloseDisplay(m_display);
        m_display = nullptr;
        return;
    }
    // A far negative relative move pins the pointer to the top left corner, so it starts where
    // m_device and m_position (both 0,0) say it is.
    m_seat->motion(-100000, -100000);
    // The seat's keyboard comes with its first key, and the X server takes
    // its keymap then, losing that key: a Shift goes first.
    const KeyCode shift = XKeysymToKeycode(m_display, XK_Shift_L);
    // The seat takes evdev codes, which are X keycodes less 8.
    m_seat->key(shift - 8, true);
    m_seat->key(shift - 8, false);
    m_seat->sync();
}

XInput::~XInput()
{
    if (!m_display)
        return;
    // A key left down would go on repeating into the next journey.
    for (unsigned char code : std::as_const(m_held))
        fakeKey(code, false);
    if (m_seat)
        m_seat->sync();
    // Flushes the releases before the connection closes, so they reach the server.
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

void XInput::pause(int ms)
{
    // Processes events in slices of at most 5 ms with 1 ms sleeps while time remains; with ms 0 it
    // still runs one pass.
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (t.elapsed() < ms)
            QThread::msleep(1);
    } while (t.elapsed() < ms);
}

void XInput::fakeKey(unsigned char code, bool down)
{
    // Evdev's codes are the X server's less 8.
    if (m_seat)
        m_seat->key(code - 8, down);
    else
        XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
}

void XInput::fakeButton(int button, bool down)
{
    if (!m_seat) {
        XTestFakeButtonEvent(m_display, button, down ? True : False, CurrentTime);
        return;
    }
    // Left, middle and right; the wheel is not handed on.
    constexpr int codes[] = {0x110, 0x112, 0x111};
    // The table is indexed by X button number less one; buttons 4 and up are dropped on the seat
    // path, where scroll() uses the seat's wheel instead.
    if (button >= 1 && button <= 3)
        m_seat->button(codes[button - 1], down);
}

void XInput::sync()
{
    if (m_seat)
        m_seat->sync();
    XSync(m_display, False);
    // Spinning gives the program 16 ms to take the events in; otherwise only a 4 ms sleep, since
    // the caller is itself inside the event loop.
    if (m_spinning)
        pause(16);
    else
        QThread::msleep(4);
}

void XInput::bubble(std::optional<QPoint> at)
{
    // Only one bubble exists at a time: the old one goes first, and an empty point only removes
    // it.
    if (m_bubble)
        XDestroyWindow(m_display, m_bubble);
    XSetWindowAttributes override = {};
    override.override_redirect = True;
    const QPoint p = toDevice(at.value_or(QPoint()));
    // An 80 × 40 window centred on the point in device pixels; override-redirect keeps the window
    // manager from placing or framing it.
    m_bubble = at ? XCreateWindow(m_display, DefaultRootWindow(m_display), p.x() - 40, p.y() - 20, 80, 40, 0, 0,
                                  InputOutput, nullptr, CWOverrideRedirect, &override) : 0;
    if (m_bubble)
        XMapRaised(m_display, m_bubble);
    sync();
}

void XInput::grabKeyboard(bool grab)
{
    // The grab on the root window takes every key from the program until XUngrabKeyboard.
    if (grab)
        XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    else
        XUngrabKeyboard(m_display, CurrentTime);
    sync();
}

// For example, a screen at (1920, 0) with ratio 2 maps (2020, 100) to (1920, 0) + (100, 100) × 2 =
// (2120, 200). A point on no screen uses the primary screen; with no screen at all it is returned
// as it is.
QPoint XInput::toDevice(QPoint at)
{
    // A scaled screen keeps its top left corner where the X server has it
    // and grows from there by its ratio.
    const QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return at;
    const QPoint corner = screen->geometry().topLeft();
    return corner + ((at - corner).toPointF() * screen->devicePixelRatio()).toPoint();
}

// Tries each screen's inverse and keeps the first result that falls inside that screen; otherwise
// the point comes back unchanged.
QPoint XInput::fromDevice(QPoint at)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QPoint corner = screen->geometry().topLeft();
        const QPoint logical = corner + ((at - corner).toPointF() / screen->devicePixelRatio()).toPoint();
        if (screen->geometry().contains(logical))
            return logical;
    }
    return at;
}

void XInput::moveTo(QPoint to, int steps)
{
    if (!m_display)
        return;
    const QPoint from = m_position;
    steps = std::max(1, steps);
    // A mouse reports many small moves, never a few long jumps.
    if (m_seat)
        steps = std::max(steps, int(QLineF(from, to).length() / 6));
    for (int i = 1; i <= steps; ++i) {
        // Each step is computed from the start and the target, so integer rounding does not add
        // up, and the last step lands exactly on the target.
        const QPoint p = toDevice(from + (to - from) * i / steps);
        if (m_seat)
            m_seat->motion(p.x() - m_device.x(), p.y() - m_device.y());
        else
            XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), CurrentTime);
        m_device = p;
        sync();
    }
    m_position = to;
}

void XInput::press(int button)
{
    if (!m_display)
        return;
    fakeButton(button, true);
    sync();
}

void XInput::release(int button)
{
    if (!m_display)
        return;
    fakeButton(button, false);
    sync();
}

void XInput::click(QPoint at, int button)
{
    moveTo(at, 3);
    wait(40);
    press(button);
    wait(40);
    release(button);
}

void XInput::wait(int ms)
{
    // Not spinning, only a quarter of the time is slept: wait(40) sleeps 10 ms.
    if (m_spinning)
        pause(ms);
    else
        QThread::msleep(ms / 4);
}

void XInput::drag(QPoint from, QPoint to, int steps)
{
    moveTo(from, 3);
    wait(40);
    press(1);
    // A first small move starts the drag; the rest carries it.
    moveTo(from + QPoint(0, 4), 2);
    moveTo(to, steps);
    wait(60);
    release(1);
}

void XInput::scroll(int clicks)
{
    if (m_seat) {
        // The seat's wheel takes the opposite sign of clicks, up being positive here.
        m_seat->wheel(-clicks);
        sync();
        return;
    }
    // Under XTEST, button 4 turns the wheel up and 5 down, one press and release per click; zero
    // clicks sends nothing.
    const int button = clicks > 0 ? 4 : 5;
    for (int i = 0; i < std::abs(clicks); ++i) {
        press(button);
        release(button);
    }
}

void XInput::sendKeysym(unsigned long sym, bool shift, bool control, bool alt)
{
    if (!m_display)
        return;
    const KeyCode code = XKeysymToKeycode(m_display, sym);
    if (code == 0)
        return;
    // A symbol on the key's second level needs Shift.
    if (XkbKeycodeToKeysym(m_display, code, 0, 0) != sym && XkbKeycodeToKeysym(m_display, code, 0, 1) == sym)
        shift = true;
    // Modifiers go down in order and come up in the reverse order.
    const KeyCode held[] = {control ? XKeysymToKeycode(m_display, XK_Control_L) : KeyCode(0),
                            alt ? XKeysymToKeycode(m_display, XK_Alt_L) : KeyCode(0),
                            shift ? XKeysymToKeycode(m_display, XK_Shift_L) : KeyCode(0)};
    // Zero entries stand for modifiers not asked for and are skipped both going down and coming
    // up.
    for (KeyCode m : held) {
        if (m)
            fakeKey(m, true);
    }
    fakeKey(code, true);
    fakeKey(code, false);
    for (int i = int(std::size(held)) - 1; i >= 0; --i) {
        if (held[i])
            fakeKey(held[i], false);
    }
    sync();
}

void XInput::key(const QString &name, bool shift, bool control, bool alt)
{
    if (!m_display)
        return;
    const KeySym sym = XStringToKeysym(name.toLatin1().constData());
    if (sym != NoSymbol)
        sendKeysym(sym, shift, control, alt);
}

void XInput::hold(const QString &name, bool down)
{
    if (!m_display)
        return;
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(name.toLatin1().constData()));
    // Names with no keycode, a key already down asked down, or a key not held asked up are
    // ignored, so m_held never holds duplicates.
    if (code == 0 || m_held.contains(code) == down)
        return;
    fakeKey(code, down);
    if (down)
        m_held.append(code);
    else
        m_held.removeAll(code);
    sync();
}

void XInput::type(const QString &text)
{
    // Characters above Latin-1 are skipped without a sound; capitals and symbols get Shift from
    // sendKeysym.
    for (const QChar c : text) {
        KeySym sym = NoSymbol;
        if (c == QLatin1Char('\n'))
            sym = XK_Return;
        else if (c == QLatin1Char(' '))
            sym = XK_space;
        else if (c.unicode() < 0x100)
            sym = c.unicode(); // Latin-1 keysyms are their code points
        if (sym != NoSymbol)
            sendKeysym(sym, false, false, false);
    }
}
