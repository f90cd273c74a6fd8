#pragma once

#include "platform/linux/x11connection.h"
#include "platform/pointer.h"

#include <memory>
#include <optional>

namespace platform {

// The pointer as the X server tells it, asked over a connection of its own.
// The island asks 60 times a second for the whole run: on Qt's connection
// each answer goes through Qt's event reader thread, which wakes both
// threads; here the main thread alone waits for its answer. Where the
// island's coordinates are not the server's pixels (a scaled screen), off
// X11, or when no connection can be made, QCursor answers. The question
// asked each frame is never waited for: its answer is read when it has come,
// and a busy server holds up no frame.
class X11PointerLocation final : public IPointerLocation {
public:
    X11PointerLocation() = default;
    ~X11PointerLocation() override = default;
    X11PointerLocation(const X11PointerLocation &) = delete;
    X11PointerLocation &operator=(const X11PointerLocation &) = delete;

    QPointF position() const override;
    Sample sample(const QWindow *window) const override;
    Sample latest(const QWindow *window) const override;

private:
    // The two questions of a sample, sent and not yet all answered.
    struct Asked {
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_query_pointer_cookie_t pointer{};
        xcb_translate_coordinates_cookie_t placed{};
        XcbReply<xcb_query_pointer_reply_t> pointerReply{nullptr, &std::free};
        XcbReply<xcb_translate_coordinates_reply_t> placedReply{nullptr, &std::free};
        bool pointerAnswered = false;
        bool placedAnswered = false;
    };
    // Sends both questions about window, for an answer read later.
    Asked ask(xcb_window_t window) const;
    // Takes what has come of the answers, without waiting; whether both have.
    bool take(Asked &asked) const;
    // Drops the questions still out, their answers unread.
    void forget() const;
    // The sample the server's answers make, with the server's pointer
    // relative to its root and window's place on it (none when not told).
    Sample made(const xcb_query_pointer_reply_t &pointer, const xcb_translate_coordinates_reply_t *origin) const;

    bool connectOnce() const;
    // The server's answer for the pointer relative to window (the root when
    // none); null when it gives none.
    XcbReply<xcb_query_pointer_reply_t> query(xcb_window_t window) const;

    mutable std::unique_ptr<X11Connection> m_x;
    mutable bool m_tried = false;
    // The server is Xwayland, which sees the pointer only over its windows.
    mutable bool m_xwayland = false;
    mutable std::optional<Asked> m_asked;
    // The last sample the server answered, for the frames its next answer
    // has not come by.
    mutable std::optional<Sample> m_last;
};

} // namespace platform
