/*
 * Shows and hides two frameless, always-on-top, see-through windows for editing the island. The
 * shade draws a ring and a caption and lets all input pass through, and the controls window takes
 * the mouse and keyboard. begin builds the windows on first use, loads a QML root view into each
 * with the view model (and the settings for the controls), places both from the settings and the
 * notched screen, and starts watching for changes. finish hides the windows and stops watching,
 * but keeps them for the next begin. While editing is active, an application-wide event filter
 * turns Escape into finish and Ctrl+Q into quitRequested.
 */
#include "notch/islandeditcontroller.h"

#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/logging.h"
#include "island/islandmetrics.h"
#include "notch/notchgeometry.h"
#include "platform/islandwindowhints.h"
#include "platform/keypositions.h"
#include "platform/screenprovider.h"
#include "store/appsettings.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegion>
#include <QSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <QQmlComponent>
#include <QQmlEngine>

namespace {
// The edit views are loaded from this resource folder; each view's QML file name is appended to
// it.
const QString viewFolder = QStringLiteral("qrc:/qt/qml/Pavlet/src/island/");
}

IslandEditController::IslandEditController(AppSettings *settings, platform::IScreenProvider *screens,
                                           QQmlEngine *engine, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_screens(screens)
    , m_engine(engine)
{
}

IslandEditController::~IslandEditController()
{
    // The observers and the application event filter are removed first, then the root views are
    // deleted; the windows themselves are held by unique_ptr members and go after the body.
    removeObservers();
    delete m_shadeView;
    delete m_controlsView;
}

void IslandEditController::setViewModel(QObject *model)
{
    m_model = model;
}

void IslandEditController::setPhase(IslandEditPhase phase)
{
    // An unchanged phase does no work; a new one re-lays out the panels only between
    // installObservers and removeObservers.
    if (m_phase == phase)
        return;
    m_phase = phase;
    if (m_observing)
        layoutPanels();
}

void IslandEditController::setHomeContentHeight(double height)
{
    // Only stored here; the next layoutPanels reads it through layoutInputs.
    m_homeContentHeight = height;
}

void IslandEditController::begin()
{
    // A second begin while active rebuilds nothing and installs nothing twice: it only re-lays
    // out, brings the controls to the front with the keyboard, and announces the panels again.
    if (m_active) {
        layoutPanels();
        if (m_controls) {
            setAcceptsMouse(m_controls.get(), true);
            m_controls->raise();
            m_controls->requestActivate();
            emit panelsShown(m_shade.get(), m_controls.get());
        }
        return;
    }
    m_active = true;
    emit isActiveChanged();
    emit activeChanged(true);
    buildPanels();
    setAcceptsMouse(m_controls.get(), true);
    layoutPanels();
    // Noted before the controls show: a window manager may give them the
    // keyboard as soon as they do.
    if (m_hints) {
        m_hints->keyboardTaken(m_controls.get());
        // Like the island, no entry of their own in a task bar or a pager.
        m_hints->keepOffTaskBar(m_shade.get());
        m_hints->keepOffTaskBar(m_controls.get());
    }
    m_shade->show();
    m_controls->show();
    m_controls->raise();
    m_controls->requestActivate();
    emit panelsShown(m_shade.get(), m_controls.get());
    installObservers();
}

void IslandEditController::finish()
{
    if (!m_active)
        return;
    // isActiveChanged and editFinished are sent while the panels still show; activeChanged(false)
    // is sent only after both are hidden.
    m_active = false;
    emit isActiveChanged();
    emit editFinished();
    removeObservers();
    // Both windows stop taking input before they hide; the next begin turns input back on for the
    // controls only.
    if (m_shade)
        setAcceptsMouse(m_shade.get(), false);
    if (m_controls)
        setAcceptsMouse(m_controls.get(), false);
    // The controls hand the keyboard back (to Settings) before they go.
    if (m_controls && m_hints)
        m_hints->keyboardReleased(m_controls.get());
    if (m_shade)
        m_shade->hide();
    if (m_controls)
        m_controls->hide();
    emit activeChanged(false);
}

void IslandEditController::setAcceptsMouse(QQuickWindow *window, bool accepts)
{
    // Input is switched through Qt::WindowTransparentForInput, which is set when the window should
    // not accept the mouse; a null window is ignored.
    if (window)
        window->setFlag(Qt::WindowTransparentForInput, !accepts);
}

void IslandEditController::buildPanels()
{
    const Qt::WindowFlags common = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool;
    // See-through panels: the desktop shows around the ring and the controls.
    auto clear = [](QQuickWindow *window) {
        QSurfaceFormat format = window->format();
        format.setAlphaBufferSize(8);
        window->setFormat(format);
        window->setColor(Qt::transparent);
    };
    // Each window is made only once and then reused across finish and begin; the shade never takes
    // input or focus.
    if (!m_shade) {
        m_shade = std::make_unique<QQuickWindow>();
        m_shade->setObjectName(shadeId);
        // Named as a screen reader or a window list reads them.
        m_shade->setTitle(QStringLiteral("Island outline"));
        m_shade->setFlags(common | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        clear(m_shade.get());
    }
    if (!m_controls) {
        m_controls = std::make_unique<QQuickWindow>();
        m_controls->setObjectName(controlsId);
        m_controls->setTitle(QStringLiteral("Island editor"));
        m_controls->setFlags(common);
        clear(m_controls.get());
    }
    // Unlike the windows, the root views are made anew on every build.
    installRootViews();
}

void IslandEditController::installRootViews()
{
    // Loads file into a new item inside window, adding the view model to the given properties; if
    // the result is not an item, the error is logged, the object deleted and null returned.
    auto make = [this](const QString &file, QQuickWindow *window, QVariantMap properties) -> QQuickItem * {
        if (!window || !m_engine)
            return nullptr;
        QQmlComponent component(m_engine, QUrl(viewFolder + file));
        properties.insert(QStringLiteral("model"), QVariant::fromValue<QObject *>(m_model.data()));
        QObject *object = component.createWithInitialProperties(properties);
        auto *item = qobject_cast<QQuickItem *>(object);
        if (!item) {
            qCWarning(lcApp) << "island editor:" << component.errorString();
            delete object;
            return nullptr;
        }
        item->setParentItem(window->contentItem());
        item->setSize(window->size());
        return item;
    };
    // The old views are deleted before the new ones are made, so rebuilding after a screen change
    // does not stack views.
    delete m_shadeView;
    delete m_controlsView;
    m_shadeView = make(QStringLiteral("IslandEditShadeView.qml"), m_shade.get(), {});
    m_controlsView = make(QStringLiteral("IslandEditControlsView.qml"), m_controls.get(),
                          {{QStringLiteral("settings"), QVariant::fromValue<QObject *>(m_settings)}});
    if (m_controlsView) {
        // These connections are looked up by name at run time: done ends the edit, and
        // holdingChanged re-lays out, so controls frozen under a held slider catch up once it is
        // let go.
        connect(m_controlsView, SIGNAL(done()), this, SLOT(finish()));
        connect(m_controlsView, SIGNAL(holdingChanged()), this, SLOT(layoutPanels()));
    }
}

IslandEditLayout::Inputs IslandEditController::layoutInputs() const
{
    IslandEditLayout::Inputs in;
    in.phase = m_phase;
    in.lipOffsetX = IslandMetrics::clampOffset(m_settings->lipOffsetX());
    in.expandedOffsetX = IslandMetrics::clampOffset(m_settings->expandedOffsetX());
    in.expandedOffsetY = IslandMetrics::clampOffset(m_settings->expandedOffsetY());
    in.homeContentHeight = m_homeContentHeight;
    // Without a screen provider or a notched screen, only the phase, the clamped offsets and the
    // home height are filled in; the screen, notch and floating fields keep their defaults.
    if (!m_screens)
        return in;
    const std::optional<platform::ScreenInfo> screen = NotchGeometry::notchedScreen(*m_screens);
    if (!screen)
        return in;
    const NotchGeometry geometry(*screen, m_settings->floatingIsland());
    in.screen = screen->frame;
    in.visibleHeight = screen->visibleFrame.height();
    in.notchRect = geometry.notchRect;
    in.floating = geometry.floating;
    return in;
}

IslandEditLayout::Frames IslandEditController::frames() const
{
    return IslandEditLayout::frames(layoutInputs());
}

bool IslandEditController::showsFloatingPill() const
{
    // Gathers every screen's top inset for the decision on the floating pill; the list is empty
    // without a provider.
    QList<double> insets;
    if (m_screens)
        for (const platform::ScreenInfo &s : m_screens->screens())
            insets.append(s.topInset);
    return IslandEditLayout::showsFloatingPill(m_settings->floatingIsland(), insets);
}

void IslandEditController::layoutPanels()
{
    if (!m_active)
        return;
    const IslandEditLayout::Inputs in = layoutInputs();
    const IslandEditLayout::Frames f = IslandEditLayout::frames(in);
    // Frames are flipped about the primary screen's height (0 without a provider) before they
    // become window geometry.
    const double pivot = m_screens ? m_screens->primaryHeight() : 0;
    if (m_shade) {
        m_shade->setGeometry(ScreenSpace::flip(f.shade, pivot).toRect());
        // Without a compositor the see-through parts would show black: the
        // window keeps only the ring's disc (its stroke included).
        const QPointF c = IslandEditLayout::ringCenter(in);
        // The disc's radius is the ring's rounded up plus 2 for the stroke. For example, a radius
        // of 40.3 gives r = 43, an 86×86 ellipse around the ring centre, joined with the caption
        // box.
        const int r = int(std::ceil(f.ringRadius)) + 2;
        m_shade->setMask(QRegion(QRect(int(c.x()) - r, int(c.y()) - r, 2 * r, 2 * r), QRegion::Ellipse)
                         | QRegion(f.captionBox.toAlignedRect()));
        if (m_shadeView) {
            m_shadeView->setSize(f.shade.size());
            m_shadeView->setProperty("ringCenter", IslandEditLayout::ringCenter(in));
            m_shadeView->setProperty("ringRadius", f.ringRadius);
            m_shadeView->setProperty("captionBox", f.captionBox);
            m_shadeView->setProperty("showsFloatingPill", showsFloatingPill());
        }
    }
    // A slider held in the controls keeps them in place: moved under the
    // pointer, the slider would read the move as the pointer's and run away.
    const bool held = m_controlsView && m_controlsView->property("holding").toBool();
    // While a slider is held, the controls' geometry, mask and view size are all left as they are.
    if (m_controls && !held) {
        m_controls->setGeometry(ScreenSpace::flip(f.controls, pivot).toRect());
        // The controls' card sits 8 in from the window's edges; where a
        // compositor runs its shadow shows in that margin.
        const QRegion card(QRectF(QPointF(), f.controls.size()).toRect().adjusted(8, 8, -8, -8));
        // The mask and the shape hint are sent only when the card changes. The hint is in device
        // pixels: at a ratio of 2, (8, 8, 284, 184) becomes (16, 16, 568, 368).
        if (m_controls->mask() != card) {
            m_controls->setMask(card);
            const double dpr = m_controls->devicePixelRatio();
            const QRectF c = card.boundingRect();
            if (m_hints)
                m_hints->shapeChanged(m_controls.get(), QRegion(QRectF(c.topLeft() * dpr, c.size() * dpr).toRect()));
        }
        if (m_controlsView) {
            m_controlsView->setSize(f.controls.size());
            m_controlsView->setProperty("showsFloatingPill", showsFloatingPill());
        }
    }
}

void IslandEditController::installObservers()
{
    if (m_observing)
        return;
    m_observing = true;
    // A slider write lands first, then the panels follow on the next turn.
    // The options the panels are placed by.
    for (auto changed : {&AppSettings::lipOffsetXChanged, &AppSettings::expandedOffsetXChanged,
                         &AppSettings::floatingIslandChanged})
        m_observers << connect(m_settings, changed, this, [this] {
            QMetaObject::invokeMethod(this, [this] { if (m_active) layoutPanels(); }, Qt::QueuedConnection);
        });
    // On a screen change the root views are made anew, sized to their windows, and then placed by
    // layoutPanels; nothing is done if editing has ended by the queued turn.
    if (m_screens)
        m_observers << connect(m_screens, &platform::IScreenProvider::screensChanged, this, [this] {
            QMetaObject::invokeMethod(this, [this] {
                if (!m_active)
                    return;
                installRootViews();
                layoutPanels();
            }, Qt::QueuedConnection);
        });
    // Filtering the whole application catches keys for every window; removeObservers takes the
    // filter out only when m_observing shows it was installed.
    qApp->installEventFilter(this);
}

void IslandEditController::removeObservers()
{
    for (const QMetaObject::Connection &c : std::as_const(m_observers))
        disconnect(c);
    m_observers.clear();
    // qApp is checked because this may run from the destructor as the application goes down.
    if (m_observing && qApp)
        qApp->removeEventFilter(this);
    m_observing = false;
}

bool IslandEditController::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is swallowed and finish is queued, so the key's delivery completes before the windows
    // hide.
    if (m_active && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        QMetaObject::invokeMethod(this, &IslandEditController::finish, Qt::QueuedConnection);
        return true;
    }
    // Once per key, as it reaches a window (its items see it again after).
    if (m_active && event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto &key = *static_cast<QKeyEvent *>(event);
        // Only these four modifiers count: Ctrl+Q matches alongside other modifier bits, but
        // Ctrl+Shift+Q does not.
        const Qt::KeyboardModifiers held =
            key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier);
        // Without key positions the key's place is Unknown, and shortcutKey judges the key from
        // the event and the Q candidate.
        const int place = m_keys ? m_keys->keyCode(key) : int(KeyCode::Unknown);
        if (held == Qt::ControlModifier && KeyInput::shortcutKey(key, place, {Qt::Key_Q}) == Qt::Key_Q) {
            // Once the key's own event is done with: quitting takes the
            // windows down.
            if (!key.isAutoRepeat())
                QMetaObject::invokeMethod(this, &IslandEditController::quitRequested, Qt::QueuedConnection);
            // Ctrl+Q is consumed even on auto-repeat, so a held key never reaches the windows,
            // while only the first press asks to quit.
            return true;
        }
    }
    // Every other event passes on untouched.
    return QObject::eventFilter(watched, event);
}
