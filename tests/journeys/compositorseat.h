#pragma once

#include <QString>

#include <memory>

// The hands of a Wayland session: input that enters through the
// compositor's seat, as a mouse's and a keyboard's do, so that the
// compositor decides which surface gets it (Xwayland's or another
// program's) and moves the pointer by relative motion, as a mouse moves it.
// Mutter's through org.gnome.Mutter.RemoteDesktop (one session, kept open:
// ending it takes the seat's pointer away), KWin's through
// org_kde_kwin_fake_input.
class CompositorSeat {
public:
    virtual ~CompositorSeat() = default;
    // "mutter" or "kwin" (PAVLET_HANDS_SEAT); null when that seat cannot be
    // reached.
    static std::unique_ptr<CompositorSeat> open(const QString &compositor);

    virtual void motion(double dx, double dy) = 0;
    // An evdev button code (BTN_LEFT 0x110).
    virtual void button(int code, bool down) = 0;
    // Wheel clicks down (negative: up).
    virtual void wheel(int clicks) = 0;
    // An evdev key code (the X key code less 8).
    virtual void key(int code, bool down) = 0;
    // Until the compositor has taken in what was sent.
    virtual void sync() = 0;
};
