#pragma once

#include "platform/islandwindowhints.h"
#include "platform/linux/x11clipboardreader.h"
#include "platform/linux/x11connection.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <functional>

#include <memory>

namespace platform {

// EWMH hints for the island window: _NET_WM_STATE ABOVE, STICKY,
// SKIP_TASKBAR and SKIP_PAGER, and _NET_WM_DESKTOP "all desktops". A window
// of ours that took the keyboard gives it back to the one that had it, by
// _NET_ACTIVE_WINDOW or, without a window manager, by the input focus; with
// that one gone, to the topmost other window of the desktop where a window
// manager runs, else to none; without one, a press on another program's
// window that closes ours gives that window the keyboard. Set as
// properties before the window is mapped and asked for by client message
// once it is. For compositors: full opacity (_NET_WM_WINDOW_OPACITY, so no
// rule for inactive windows dims it), no shadow of theirs (_COMPTON_SHADOW 0;
// the island draws its own) and composited rather than bypassed
// (_NET_WM_BYPASS_COMPOSITOR 2). The window keeps its pixels in place on the
// screen when it is moved and resized (static bit gravity), and its resizes
// happen under a server grab together with the new shape. Nothing happens
// when Qt does not run on X11. The window is raised again when the stacking
// of the root's children changes and a window other than its partners is
// above it (read from the root's substructure events on Qt's connection:
// nothing runs while the screen's windows stay put). A window that had the
// keyboard and is minimized as it is to get it back (the island editor puts
// the desktop's windows away while it runs) gets it once it shows again.
// While the island holds the keyboard, its focus changes and the root's
// _NET_ACTIVE_WINDOW tell when the keys go to another program, whatever way
// they went there: in a Wayland session the compositor moves them to its
// own clients without the X server seeing a click. When a window of ours
// that had them goes (the settings window, a dialog), they come back to the
// island, wherever the window manager or the server put them.
class X11IslandWindowHints final : public platform::IIslandWindowHints, private QAbstractNativeEventFilter {
public:
    X11IslandWindowHints();
    ~X11IslandWindowHints() override;
    void apply(QWindow *window, bool mapped) override;
    void beginFrameChange(QWindow *window) override;
    void endFrameChange(QWindow *window) override;
    void shapeChanged(QWindow *window, const QRegion &outline) override;
    void keyboardTaken(QWindow *window) override;
    void keyboardReleased(QWindow *window) override;
    void pressedElsewhere(QWindow *window, const QPoint &at) override;
    // Heard from the followed window's focus changes and the root's
    // _NET_ACTIVE_WINDOW, on Qt's connection.
    void followKeyboard(QWindow *window, std::function<void()> gone) override;
    void askForKeyboard(QWindow *window) override;
    void keepOffTaskBar(QWindow *window) override;
    void keepOnTop(QWindow *window, std::function<QList<QWindow *>()> allowedAbove, std::function<void()> raise) override;
    // Takes window out of the program's window group (WM_HINTS), of which
    // the island, a tool window of Qt's, is a transient.
    void standOverIsland(QWindow *window, bool over) override;
    // The drag's list is read from the XdndSelection.
    bool readDragList(std::function<void(std::optional<DragList>)> done) override;
    void forgetDragList() override;

    // Whether a compositing manager holds the screen's _NET_WM_CM selection.
    bool compositorRunning();

private:
    bool onQtsConnection() const;
    void dragListRead(quint64 serial, const X11ClipboardReader::Content &content);
    xcb_window_t inputFocus() const;
    // Whether w exists and is shown.
    bool viewable(xcb_window_t w) const;
    // The windows the window manager manages (_NET_CLIENT_LIST).
    QList<xcb_window_t> clients() const;
    // The managed window that holds w, or none.
    xcb_window_t client(xcb_window_t w) const;
    // w or the first window above it for which is holds; none when none does.
    xcb_window_t firstAncestor(xcb_window_t w, const std::function<bool(xcb_window_t)> &is) const;
    bool windowManagerRunning() const;
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;
    // Hears the root's substructure and property changes on Qt's connection.
    void listenToRoot();
    // Qt's events pass through nativeEventFilter() from then on.
    void filterEvents();
    // The island's window type stays the dock's, whatever Qt writes there.
    void keepDockType();
    // Asks the window manager to give w the keyboard, as a pager would.
    void activate(xcb_window_t w, xcb_window_t requester);
    // The keyboard goes to the window still waiting for it, once it shows.
    void handBackWhenShown();
    // A window manager that came while a window of ours held the keyboard
    // gives it back to that window.
    void reclaim();
    bool covered();
    // Raises the island when a window covers it, at most four times a second.
    void raiseIfCovered();
    // Ours that take no keyboard (the island at rest, the editor's shade),
    // and letting, the one letting go of it.
    QSet<xcb_window_t> keyboardless(xcb_window_t letting) const;
    bool isDock(xcb_window_t w) const;
    // The topmost window the window manager manages that can have the
    // keyboard instead of letting, or none.
    xcb_window_t otherWindow(xcb_window_t letting) const;
    // The keyboard goes to that window, or to none (always without a
    // window manager: nobody chose another window).
    void park(xcb_window_t letting);
    // The window of another program's shown at that point of the screen
    // (the root's child there), or none.
    xcb_window_t othersWindowAt(const QPoint &at) const;
    // The window a window is a transient (a dialog) of; none when it is none's.
    xcb_window_t transientFor(xcb_window_t window) const;
    xcb_window_t topLevel(QWindow *window);
    // Whether w is one of the program's windows or a dialog over one (the
    // file picker's, shown by a helper), or inside one.
    bool ours(xcb_window_t w) const;
    // Whether the keys that go to focus reach another program's window: one
    // the window manager manages, or without one any window but the root.
    // None, the root and the window manager's own windows are nobody's.
    bool anotherProgramHas(xcb_window_t focus) const;
    // The window followed asks for the keyboard again, a few times at most
    // in a while: never a fight with a window manager that says no.
    void askBack();
    xcb_window_t activeWindow() const;
    // Where the keys go now, for the window followed. Keys seen elsewhere
    // are looked for again a moment later (confirm) before it is told: a
    // window manager may park the focus on a window of its own for a moment
    // as it passes it from one window of ours to another.
    void checkKeyboard(bool confirm);
    void queueKeyboardCheck();
    // Whether the keys went to a window of another program's that went
    // again within a moment (a flash: a notice or a splash that took the
    // focus), and the window manager then handed them on to a window that
    // was there before, which nobody chose.
    bool takenByAFlash(xcb_window_t focus) const;
    // Where the keys go: the input focus as the server has it (none and
    // pointer root too), and the window manager's active window.
    struct KeyboardPlace {
        xcb_window_t focus = XCB_WINDOW_NONE;
        xcb_window_t active = XCB_WINDOW_NONE;
        // Another window of the program's that takes keys shows.
        bool otherShown = false;
        // The window of ours other than the one followed (or a dialog of
        // ours) that holds the focus, or none.
        xcb_window_t ourOther = XCB_WINDOW_NONE;
    };
    KeyboardPlace keyboardPlace() const;

    QPointer<QWindow> m_onTop;
    std::function<QList<QWindow *>()> m_allowedAbove;
    std::function<void()> m_raise;
    bool m_raisePending = false;
    bool m_raiseHeldBack = false;
    QElapsedTimer m_raisesCounted;
    int m_raises = 0;

    X11Connection m_conn;
    bool m_grabbed = false;
    bool m_compositor = false;
    QElapsedTimer m_compositorChecked;
    // For each of our windows that took the keyboard, who had it before.
    QHash<xcb_window_t, xcb_window_t> m_focusBefore;
    // A window that had the keyboard but was hidden (minimized) when it was
    // to get it back: it gets it once it shows again, if soon.
    xcb_window_t m_handBackTo = XCB_WINDOW_NONE;
    xcb_window_t m_handBackFrom = XCB_WINDOW_NONE;
    QElapsedTimer m_handBackSince;
    // Where the keyboard went when it had nobody to go back to; whether it
    // went to none, until the next press.
    xcb_window_t m_parkedOn = XCB_WINDOW_NONE;
    bool m_parkedNowhere = false;
    // A press outside a window of ours that is about to let the keyboard
    // go, and where it landed.
    xcb_window_t m_pressedFor = XCB_WINDOW_NONE;
    QPoint m_pressedAt;
    QElapsedTimer m_pressedSince;
    int m_handBacks = 0;
    // The managed windows on screen when the keyboard was let go.
    QSet<xcb_window_t> m_shownAtRelease;
    // Our windows that have taken the keyboard.
    QSet<xcb_window_t> m_takers;
    bool m_handBackPending = false;
    xcb_window_t m_lastTaker = XCB_WINDOW_NONE;
    QElapsedTimer m_reclaimSince;
    int m_reclaims = 0;
    bool m_reclaimPending = false;
    bool m_listening = false;
    bool m_filtering = false;
    xcb_window_t m_dock = XCB_WINDOW_NONE;
    // The window whose keyboard is followed, while it holds it; where the
    // keys went when last looked, and what moved off the program's windows
    // since, to be looked at again.
    QPointer<QWindow> m_followed;
    std::function<void()> m_keyboardGone;
    bool m_following = false;
    KeyboardPlace m_keysAt;
    bool m_focusMoved = false;
    bool m_activeMoved = false;
    // A window of ours that had the keys went, and they are to come back to
    // the window followed wherever they went meanwhile.
    bool m_letGo = false;
    // The window of another program's that first took the keys off the
    // window followed, since when, and the windows the window manager
    // managed then; looked at again once the keys have been there a moment
    // (m_confirm).
    xcb_window_t m_takenBy = XCB_WINDOW_NONE;
    QElapsedTimer m_takenSince;
    QList<xcb_window_t> m_clientsWhenTaken;
    QTimer m_confirm;
    // In a Wayland session the compositor's own clients take the keys with
    // the X focus left nowhere; on a plain X server nobody has them there.
    bool m_xwayland = false;
    QElapsedTimer m_askedBackSince;
    int m_asksBack = 0;
    bool m_checkPending = false;
    // Queued work ends with these hints: a raise still posted when they go
    // is dropped with them.
    QObject m_queued;
    // Reads the address lists of drags; the read it answers for, and who
    // is waiting for that one.
    std::unique_ptr<X11ClipboardReader> m_dragReader;
    quint64 m_dragReads = 0;
    std::function<void(std::optional<DragList>)> m_dragDone;
    // The time of the drag's last position, and of the one asked for.
    quint32 m_dragTime = 0;
    quint32 m_dragAskedAt = 0;
};

} // namespace platform
