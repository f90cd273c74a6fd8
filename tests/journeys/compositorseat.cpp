#include "compositorseat.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

#include <cstring>
#include <wayland-client.h>

namespace {

class MutterSeat final : public CompositorSeat {
public:
    bool start()
    {
        QDBusInterface desktop(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                               QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                               QStringLiteral("org.gnome.Mutter.RemoteDesktop"));
        const QDBusReply<QDBusObjectPath> path = desktop.call(QStringLiteral("CreateSession"));
        if (!path.isValid())
            return false;
        m_session = std::make_unique<QDBusInterface>(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                                                     path.value().path(),
                                                     QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"));
        return m_session->call(QStringLiteral("Start")).type() == QDBusMessage::ReplyMessage;
    }
    ~MutterSeat() override
    {
        if (m_session)
            m_session->call(QStringLiteral("Stop"));
    }
    void motion(double dx, double dy) override { call("NotifyPointerMotionRelative", dx, dy); }
    void button(int code, bool down) override { call("NotifyPointerButton", code, down); }
    void key(int code, bool down) override { call("NotifyKeyboardKeycode", uint(code), down); }
    void wheel(int clicks) override { call("NotifyPointerAxisDiscrete", uint(0), clicks); }
    // Each call is answered once mutter has queued its event.
    void sync() override {}

private:
    template <typename... Args>
    void call(const char *method, Args... args)
    {
        m_session->call(QString::fromLatin1(method), QVariant::fromValue(args)...);
    }
    std::unique_ptr<QDBusInterface> m_session;
};

// org_kde_kwin_fake_input, version 4, as KWin 5.27 offers it.
const wl_interface *const noTypes[] = {nullptr, nullptr, nullptr};
const wl_message fakeInputRequests[] = {
    {"authenticate", "ss", const_cast<const wl_interface **>(noTypes)},
    {"pointer_motion", "ff", const_cast<const wl_interface **>(noTypes)},
    {"button", "uu", const_cast<const wl_interface **>(noTypes)},
    {"axis", "uf", const_cast<const wl_interface **>(noTypes)},
    {"touch_down", "2uff", const_cast<const wl_interface **>(noTypes)},
    {"touch_motion", "2uff", const_cast<const wl_interface **>(noTypes)},
    {"touch_up", "2u", const_cast<const wl_interface **>(noTypes)},
    {"touch_cancel", "2", const_cast<const wl_interface **>(noTypes)},
    {"touch_frame", "2", const_cast<const wl_interface **>(noTypes)},
    {"pointer_motion_absolute", "3ff", const_cast<const wl_interface **>(noTypes)},
    {"keyboard_key", "4uu", const_cast<const wl_interface **>(noTypes)},
};
const wl_interface fakeInputInterface = {"org_kde_kwin_fake_input", 4, 11, fakeInputRequests, 0, nullptr};
enum FakeInput { authenticate = 0, pointerMotion = 1, button = 2, axis = 3, keyboardKey = 10 };

class KWinSeat final : public CompositorSeat {
public:
    bool start()
    {
        m_display = wl_display_connect(nullptr);
        if (!m_display)
            return false;
        wl_registry *registry = wl_display_get_registry(m_display);
        static const wl_registry_listener listener = {
            [](void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t version) {
                auto *self = static_cast<KWinSeat *>(data);
                if (std::strcmp(interface, fakeInputInterface.name) == 0 && version >= 4)
                    self->m_input = static_cast<wl_proxy *>(wl_registry_bind(registry, name, &fakeInputInterface, 4));
            },
            [](void *, wl_registry *, uint32_t) {}};
        wl_registry_add_listener(registry, &listener, this);
        wl_display_roundtrip(m_display);
        wl_registry_destroy(registry);
        if (!m_input)
            return false;
        wl_proxy_marshal(m_input, authenticate, "pavlet journeys", "a user's hands");
        return wl_display_roundtrip(m_display) >= 0;
    }
    ~KWinSeat() override
    {
        if (m_input)
            wl_proxy_destroy(m_input);
        if (m_display)
            wl_display_disconnect(m_display);
    }
    void motion(double dx, double dy) override
    {
        wl_proxy_marshal(m_input, pointerMotion, wl_fixed_from_double(dx), wl_fixed_from_double(dy));
    }
    void button(int code, bool down) override { wl_proxy_marshal(m_input, FakeInput::button, uint32_t(code), uint32_t(down)); }
    void key(int code, bool down) override { wl_proxy_marshal(m_input, keyboardKey, uint32_t(code), uint32_t(down)); }
    // Vertical, 15 a click as a mouse's wheel gives.
    void wheel(int clicks) override { wl_proxy_marshal(m_input, axis, uint32_t(0), wl_fixed_from_int(15 * clicks)); }
    void sync() override { wl_display_roundtrip(m_display); }

private:
    wl_display *m_display = nullptr;
    wl_proxy *m_input = nullptr;
};

} // namespace

std::unique_ptr<CompositorSeat> CompositorSeat::open(const QString &compositor)
{
    if (compositor == QLatin1String("mutter")) {
        auto seat = std::make_unique<MutterSeat>();
        return seat->start() ? std::move(seat) : nullptr;
    }
    if (compositor == QLatin1String("kwin")) {
        auto seat = std::make_unique<KWinSeat>();
        return seat->start() ? std::move(seat) : nullptr;
    }
    return nullptr;
}
