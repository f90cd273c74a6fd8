/*
 * Decides before the GUI starts whether a display can be reached: an empty result means it can, or
 * that the check does not apply. An actual X connection is tried only when X11 would be used. A
 * connection that works is held in heldCheck until releaseDisplayCheck is called, or until a later
 * successful check closes it.
 */
#include "platform/linux/displaycheck.h"

#include <xcb/xcb.h>

namespace platform {

namespace {
xcb_connection_t *heldCheck = nullptr;
} // namespace

QString missingDisplayReason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform other than xcb or wayland set in QT_QPA_PLATFORM, such as "offscreen", skips the
    // check.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return {};
    const QByteArray display = qgetenv("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        if (wayland && !platform.startsWith("xcb"))
            return {};
        if (wayland)
            return QStringLiteral("DISPLAY is not set; on Wayland, Pavlet runs through Xwayland");
        return QStringLiteral("no DISPLAY or WAYLAND_DISPLAY is set");
    }
    // With Wayland present and xcb not forced, no X connection is tried.
    if (wayland && !platform.startsWith("xcb"))
        return {};
    xcb_connection_t *c = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return QStringLiteral("the X server at %1 refused the connection").arg(QString::fromLocal8Bit(display));
    }
    releaseDisplayCheck();
    heldCheck = c;
    return {};
}

void releaseDisplayCheck()
{
    if (heldCheck)
        xcb_disconnect(heldCheck);
    heldCheck = nullptr;
}

} // namespace platform
