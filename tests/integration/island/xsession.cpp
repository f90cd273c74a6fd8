/*
 * Runs a private Xvfb server for one test, together with the helpers that work against it. The
 * constructor starts the server and learns its display from a pipe, and m_display stays empty if
 * that fails. start() launches long-lived programs that the session owns and stops in reverse
 * order on destruction. run() runs a short command to completion and returns its output.
 * startWindowManager and startCompositor poll the server until the program is really working.
 * Every child gets environment(), which points DISPLAY at this server.
 */
#include "xsession.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

XSession::XSession(int width, int height)
{
    // With -displayfd, Xvfb picks a free display itself and writes its number to the write end, so
    // parallel sessions never collide.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_server = std::make_unique<QProcess>();
    m_server->setProgram(QStringLiteral("Xvfb"));
    m_server->setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-noreset"),
                            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(width).arg(height)});
    m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server->setStandardOutputFile(QProcess::nullDevice());
    m_server->start();
    ::close(fds[1]);
    if (!m_server->waitForStarted(60000)) {
        ::close(fds[0]);
        return;
    }
    char buf[32] = {};
    // One byte is kept for the terminating zero. For example, "1\n" becomes ":1".
    const ssize_t n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    if (n <= 0)
        return;
    m_display = QStringLiteral(":") + QString::fromLatin1(buf).trimmed();
}

XSession::~XSession()
{
    // Children stop in reverse start order, so a compositor started after the window manager goes
    // first, and all of them go before the server.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        (*it)->terminate();
        // terminate gets up to 3 s, then kill, then 1 s more to reap the process.
        if (!(*it)->waitForFinished(3000))
            (*it)->kill();
        (*it)->waitForFinished(1000);
    }
    if (m_server) {
        m_server->terminate();
        if (!m_server->waitForFinished(3000))
            m_server->kill();
        m_server->waitForFinished(1000);
    }
}

QProcessEnvironment XSession::environment(const QString &base) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Removed so programs connect to this server rather than a Wayland session or a forced
    // platform.
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // A non-empty base gives a test its own folders. For example, "/t1" gives XDG_CONFIG_HOME
    // "/t1/config". An empty base keeps the caller's folders.
    if (!base.isEmpty()) {
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), base + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("/runtime"));
        // The one-instance socket lives in the temporary folder: one per test.
        env.insert(QStringLiteral("TMPDIR"), base + QStringLiteral("/tmp"));
    }
    return env;
}

QProcess *XSession::start(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    // If the start fails, the unique_ptr deletes the process. On success it moves into m_children,
    // and the returned pointer stays valid until the session is destroyed.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->setProgram(program);
    p->setArguments(args);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(60000))
        return nullptr;
    m_children.push_back(std::move(p));
    return m_children.back().get();
}

// before is the property as it read prior to the start, so a check window left by an earlier
// manager that is being replaced does not count.
bool XSession::waitForWindowManager(int timeoutMs, const QString &before)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QString check =
            run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        if (check.contains(QStringLiteral("window id")) && check != before) {
            // The check window comes early in its start-up; windows mapped
            // before it has settled may be missed.
            QThread::msleep(400);
            return waitUntilManaging(timeoutMs);
        }
        QThread::msleep(50);
    }
    return false;
}

// A manager is taken as working only once a freshly mapped probe window appears in
// _NET_CLIENT_LIST. The timer is its own, so it may add up to timeoutMs to the caller's wait.
bool XSession::waitUntilManaging(int timeoutMs) const
{
    xcb_connection_t *c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto atom = [c](const char *name) {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, quint16(strlen(name)), name), nullptr);
        // A failed intern yields XCB_ATOM_NONE instead of reading a null reply.
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    const xcb_atom_t clientList = atom("_NET_CLIENT_LIST");
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    // It never takes the focus: no input, and a user time of 0.
    const quint32 hints[9] = {1, 0}; // WM_HINTS: the input field, false
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    const quint32 never = 0;
    // A user time of 0 asks an EWMH manager not to focus the window when it is mapped.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, probe, atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1, &never);
    const auto listed = [&] {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, screen->root, clientList, XCB_ATOM_WINDOW, 0, 4096), nullptr);
        bool found = false;
        if (r) {
            const auto *ids = static_cast<const xcb_window_t *>(xcb_get_property_value(r));
            found = std::find(ids, ids + xcb_get_property_value_length(r) / 4, probe) != ids + xcb_get_property_value_length(r) / 4;
            free(r);
        }
        return found;
    };
    // Mapped again every second it is not taken on: a window manager still
    // starting may drop the request.
    QElapsedTimer t;
    t.start();
    bool managed = false;
    // mappedAt starts at -1000, so the first pass maps at once (0 - (-1000) >= 1000). After that
    // the probe is remapped each second while the list is polled every 50 ms.
    for (qint64 mappedAt = -1000; !managed && t.elapsed() < timeoutMs; QThread::msleep(50)) {
        if (t.elapsed() - mappedAt >= 1000) {
            // Mapping a window that is already mapped has no effect, so it is unmapped first to
            // make each map a fresh request.
            xcb_unmap_window(c, probe);
            xcb_map_window(c, probe);
            xcb_flush(c);
            mappedAt = t.elapsed();
        }
        managed = listed();
    }
    // Gone from the list again before a test counts the windows there.
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    // This runs only if the probe was listed, and it shares the timer so it stays bounded.
    while (managed && listed() && t.elapsed() < timeoutMs)
        QThread::msleep(50);
    xcb_disconnect(c);
    return managed;
}

bool XSession::startWindowManager(const QString &program)
{
    // Any program other than xfwm4 gets the second set of flags.
    const QStringList args = program == QLatin1String("xfwm4")
        ? QStringList{QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable"), QStringLiteral("--replace")}
        : QStringList{QStringLiteral("--sm-disable"), QStringLiteral("--replace")};
    const QString before =
        run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    QProcess *wm = start(program, args, environment(QString()));
    // The manager process stays in m_children until the session ends.
    return wm && waitForWindowManager(60000, before);
}

bool XSession::startCompositor(const QStringList &extra)
{
    QProcess *p = start(QStringLiteral("picom"), QStringList{QStringLiteral("--backend"), QStringLiteral("xrender")} + extra,
                        environment(QString()));
    if (!p)
        return false;
    // picom owns the _NET_WM_CM_S0 selection once it composites.
    QElapsedTimer t;
    t.start();
    // A new connection is made on each pass. The loop gives up early if picom has exited.
    while (t.elapsed() < 60000) {
        xcb_connection_t *c = xcb_connect(m_display.toLatin1().constData(), nullptr);
        bool owned = false;
        if (!xcb_connection_has_error(c)) {
            const char name[] = "_NET_WM_CM_S0";
            // sizeof name - 1 leaves out the terminating zero.
            xcb_intern_atom_reply_t *a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
            if (a) {
                xcb_get_selection_owner_reply_t *o =
                    xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr);
                owned = o && o->owner != XCB_WINDOW_NONE;
                free(o);
                free(a);
            }
        }
        xcb_disconnect(c);
        if (owned)
            return true;
        if (p->state() != QProcess::Running)
            return false;
        QThread::msleep(50);
    }
    return false;
}

QString XSession::run(const QString &program, const QStringList &args, int *exitCode) const
{
    QProcess p;
    p.setProcessEnvironment(environment(QString()));
    p.start(program, args);
    // A crash gives an exit code of -1. Only standard output is returned, and standard error is
    // dropped.
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QImage XSession::screenshot() const
{
    // Opening the file reserves its name. The file is removed when it goes out of scope, after
    // QImage has already read it.
    QTemporaryFile file(QStringLiteral("/tmp/pavlet-shot-XXXXXX.png"));
    file.open();
    run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file.fileName()});
    return QImage(file.fileName());
}

void XSession::paintDesktop(quint32 rgb) const
{
    xcb_connection_t *c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // The value is used as the raw pixel, not allocated as a colour.
    const quint32 pixel = rgb;
    xcb_change_window_attributes(c, screen->root, XCB_CW_BACK_PIXEL, &pixel);
    // A width and height of 0 clear the whole root, repainting it in the new background.
    xcb_clear_area(c, 0, screen->root, 0, 0, 0, 0);
    xcb_flush(c);
    // This round trip makes sure the server has handled the requests above before the connection
    // is closed.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

quint64 XSession::findWindow(const QString &name, int timeoutMs) const
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const QString out = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), name});
        bool ok = false;
        // With no output, value(0) is an empty string, so ok stays false and the search is retried
        // every 100 ms. The result is 0 if the timeout passes.
        const quint64 id = out.split('\n', Qt::SkipEmptyParts).value(0).toULongLong(&ok);
        if (ok)
            return id;
        QThread::msleep(100);
    }
    return 0;
}
