#include "platform/linux/x11pointerlocation.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <xcb/xcbext.h>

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
    if (!reply && xcb_connection_has_error(c)) {
        m_asked.reset();
        m_x.reset();
    }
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
    m_last = made(*reply, origin.get());
    return *m_last;
}

IPointerLocation::Sample X11PointerLocation::latest(const QWindow *window) const
{
    if (!window || !window->handle() || !unscaled() || !connectOnce())
        return sample(window);
    const auto id = xcb_window_t(window->winId());
    if (m_asked && m_asked->window != id)
        forget();
    if (m_asked && take(*m_asked)) {
        if (m_asked->pointerReply)
            m_last = made(*m_asked->pointerReply, m_asked->placedReply.get());
        m_asked.reset();
    }
    // A server gone away: QCursor from now on.
    if (m_x && xcb_connection_has_error(m_x->get())) {
        m_asked.reset();
        m_x.reset();
        return sample(window);
    }
    // The next answer is on its way while the frame goes on.
    if (!m_asked)
        m_asked = ask(id);
    // Until the server first answers, its answer is waited for once.
    return m_last ? *m_last : sample(window);
}

X11PointerLocation::Asked X11PointerLocation::ask(xcb_window_t window) const
{
    xcb_connection_t *c = m_x->get();
    Asked asked;
    asked.window = window;
    asked.placed = xcb_translate_coordinates(c, window, m_x->root(), 0, 0);
    asked.pointer = xcb_query_pointer(c, m_x->root());
    xcb_flush(c);
    return asked;
}

bool X11PointerLocation::take(Asked &asked) const
{
    xcb_connection_t *c = m_x->get();
    const auto poll = [c](unsigned int sequence, auto &into) {
        void *reply = nullptr;
        xcb_generic_error_t *error = nullptr;
        if (!xcb_poll_for_reply(c, sequence, &reply, &error))
            return false;
        // A window gone meanwhile answers with an error: no place told.
        std::free(error);
        into.reset(static_cast<typename std::remove_reference_t<decltype(into)>::element_type *>(reply));
        return true;
    };
    if (!asked.placedAnswered)
        asked.placedAnswered = poll(asked.placed.sequence, asked.placedReply);
    if (!asked.pointerAnswered)
        asked.pointerAnswered = poll(asked.pointer.sequence, asked.pointerReply);
    return asked.placedAnswered && asked.pointerAnswered;
}

void X11PointerLocation::forget() const
{
    if (m_asked && m_x) {
        if (!m_asked->placedAnswered)
            xcb_discard_reply(m_x->get(), m_asked->placed.sequence);
        if (!m_asked->pointerAnswered)
            xcb_discard_reply(m_x->get(), m_asked->pointer.sequence);
    }
    m_asked.reset();
}

IPointerLocation::Sample X11PointerLocation::made(const xcb_query_pointer_reply_t &pointer,
                                                  const xcb_translate_coordinates_reply_t *origin) const
{
    // Xwayland has no window under the pointer once it is over another
    // program's surface or the bare desktop.
    const bool lost = m_xwayland && pointer.child == XCB_WINDOW_NONE;
    const QPoint at(pointer.root_x, pointer.root_y);
    if (!origin || !pointer.same_screen)
        return {at, std::nullopt, lost, m_xwayland};
    return {at, QPoint(origin->dst_x, origin->dst_y), lost, m_xwayland};
}

} // namespace platform
