#include "platform/linux/x11pointerlocation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {
// The island's coordinates are the server's pixels only while no screen is
// scaled.
bool unscaled()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (screen->devicePixelRatio() != 1.0)
            return false;
    }
    return !screens.isEmpty();
}
} // namespace

namespace platform {

bool X11PointerLocation::connectOnce() const
{
    if (!m_tried) {
        m_tried = true;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            m_x = std::make_unique<X11Connection>(X11Connection::Kind::own);
            if (!*m_x || m_x->root() == XCB_WINDOW_NONE) {
                m_x.reset();
            } else {
                // Xwayland names its outputs so.
                const QList<QScreen *> screens = QGuiApplication::screens();
                m_xwayland = std::any_of(screens.cbegin(), screens.cend(), [](const QScreen *screen) {
                    return screen->name().startsWith(QLatin1String("XWAYLAND"));
                });
            }
        }
    }
    return m_x != nullptr;
}

XcbReply<xcb_query_pointer_reply_t> X11PointerLocation::query(xcb_window_t window) const
{
    xcb_connection_t *c = m_x->get();
    auto reply = owned(xcb_query_pointer_reply(c, xcb_query_pointer(c, window), nullptr));
    // A server gone away or restarted: QCursor from now on.
    if (!reply && xcb_connection_has_error(c))
        m_x.reset();
    return reply;
}

QPointF X11PointerLocation::position() const
{
    if (!unscaled() || !connectOnce())
        return QCursor::pos();
    const auto reply = query(m_x->root());
    return reply ? QPointF(reply->root_x, reply->root_y) : QCursor::pos();
}

IPointerLocation::Sample X11PointerLocation::sample(const QWindow *window) const
{
    // A window not made yet, or gone: no place of its own to tell.
    if (!window || !window->handle() || !unscaled() || !connectOnce())
        return {position(), std::nullopt, false};
    // Both questions go out before either answer is waited for.
    xcb_connection_t *c = m_x->get();
    const auto placed = xcb_translate_coordinates(c, xcb_window_t(window->winId()), m_x->root(), 0, 0);
    const auto reply = query(m_x->root());
    const auto origin = m_x ? owned(xcb_translate_coordinates_reply(c, placed, nullptr))
                            : XcbReply<xcb_translate_coordinates_reply_t>(nullptr, &std::free);
    if (!reply)
        return {position(), std::nullopt, false};
    // Xwayland has no window under the pointer once it is over another
    // program's surface or the bare desktop.
    const bool lost = m_xwayland && reply->child == XCB_WINDOW_NONE;
    const QPoint at(reply->root_x, reply->root_y);
    if (!origin || !reply->same_screen)
        return {at, std::nullopt, lost, m_xwayland};
    return {at, QPoint(origin->dst_x, origin->dst_y), lost, m_xwayland};
}

} // namespace platform
