#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

class QPoint;
class QRegion;
class QWindow;

namespace platform {

// What the window system needs to hear about the island window beyond Qt's
// flags: on every workspace, out of the task bar and the pager, above
// ordinary windows.
class IIslandWindowHints {
public:
    // The address list (text/uri-list) a drag offers, as its source sent
    // it; tooLong when it was longer than could be taken (list empty then).
    struct DragList {
        QByteArray list;
        bool tooLong = false;
    };
    // While a drag that offers file addresses is over the island: reads its
    // address list away from the main thread, on a connection of its own,
    // so that a list of any length never holds up the island; done runs on
    // the main thread once it is in, with none when the source did not give
    // it. False when drags cannot be read that way (done never runs). A
    // newer read, or forgetDragList(), gives up the one before: its done
    // never runs.
    virtual bool readDragList(std::function<void(std::optional<DragList>)> done)
    {
        Q_UNUSED(done)
        return false;
    }
    virtual void forgetDragList() {}

    virtual ~IIslandWindowHints() = default;
    // Called once the window exists, before it is first mapped (mapped
    // false), and again once it is on screen (mapped true), for a window
    // manager that takes requests only for the windows it manages.
    virtual void apply(QWindow *window, bool mapped) = 0;
    // Between these two calls the window's place and size, its shape and
    // what it draws change as one: no other program on the display sees the
    // one without the other, and what the window showed stays where it was on
    // the screen until it draws again.
    virtual void beginFrameChange(QWindow *window) { Q_UNUSED(window) }
    virtual void endFrameChange(QWindow *window) { Q_UNUSED(window) }
    // After the window's mask was set to the island's outline, given here in
    // the window's device pixels (the mask itself is in its logical pixels,
    // so at a scale factor of 2 its curves step in 2-pixel blocks). Where a
    // compositor runs the window draws its own edge (antialiased, with its
    // shadow) and the outline only bounds where clicks land; elsewhere it
    // cuts the window at the screen's own resolution.
    virtual void shapeChanged(QWindow *window, const QRegion &outline) { Q_UNUSED(window) Q_UNUSED(outline) }
    // Before window (the island or one of its panels) takes the keyboard:
    // notes which window has it now.
    virtual void keyboardTaken(QWindow *window) { Q_UNUSED(window) }
    // Once window is done with the keyboard: if it still has it, it goes back
    // to the window noted when it took it, if that still exists and shows;
    // else, where a window manager runs, to the topmost other window of the
    // desktop that can have it, and without one to none (never to a window
    // the user did not choose): never to window, nor to whatever is under the
    // pointer (often the island). A noted window that exists but is hidden (minimized) gets it
    // once it shows again, if that is soon and the user has not chosen
    // another window that was on screen. While a window holds the keyboard
    // (taken, not yet released), a window manager that starts again gives it
    // back to that window.
    virtual void keyboardReleased(QWindow *window) { Q_UNUSED(window) }
    // A press at `at` (window-system coordinates) outside window, which is
    // about to let go of the keyboard for it: where nothing else gives the
    // keyboard to the window pressed (no window manager runs), the release
    // hands it to that window, not back to the one noted when window took it.
    // So too for a press just after window let it go to nobody.
    virtual void pressedElsewhere(QWindow *window, const QPoint &at) { Q_UNUSED(window) Q_UNUSED(at) }
    // After Qt's own request: asks once more for window to get the
    // keyboard, as the user's own choice does (a pager's request), which a
    // window manager grants where it holds back a program's request for a
    // panel of the desktop's (mutter, when a Wayland window has the keys).
    virtual void askForKeyboard(QWindow *window) { Q_UNUSED(window) }
    // While window holds the keyboard (taken, not yet released), gone runs
    // on the main thread whenever the window system shows that the keys,
    // which had reached the program, now go elsewhere: another program's
    // window has the input focus, the window manager's active window moved
    // off the program's windows, or (in a Wayland session, where the
    // compositor's own clients take them so) the focus went to none or to
    // the root. Keys that a window of the program's let go as it went (the
    // settings window, a dialog), and on a plain X server keys that went to
    // nobody, come back to window instead. Only one window is followed; a
    // later call replaces the one before.
    virtual void followKeyboard(QWindow *window, std::function<void()> gone)
    {
        Q_UNUSED(window) Q_UNUSED(gone)
    }
    // Before each showing of another window of the program's that sits over
    // the desktop with the island (the on-screen editor's): out of the task
    // bar and the pager, as the island is.
    virtual void keepOffTaskBar(QWindow *window) { Q_UNUSED(window) }
    // While over: window, another of the program's that the island lets
    // stand over it (keepOnTop()'s allowedAbove), can be raised over the
    // island, which window managers that keep the island over the rest of
    // the program's windows (xfwm4) would not let it; over false ends that.
    // Once window is shown, and after any change of its flags.
    virtual void standOverIsland(QWindow *window, bool over) { Q_UNUSED(window) Q_UNUSED(over) }
    // Once the window is on screen: whenever the stacking of the screen's
    // windows changes (a dock or another window of the program comes over
    // it, with or without a window manager) and a window other than those
    // `allowedAbove` gives (the program's own, stacked over it on purpose)
    // covers it, `raise` puts it back on top.
    virtual void keepOnTop(QWindow *window, std::function<QList<QWindow *>()> allowedAbove,
                           std::function<void()> raise)
    {
        Q_UNUSED(window) Q_UNUSED(allowedAbove) Q_UNUSED(raise)
    }
};

} // namespace platform
