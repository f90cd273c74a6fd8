/*
 * Runs the stacking game: a slab slides back and forth across a lane one unit wide, and each tap
 * trims it to its overlap with the tower's top slab until a miss ends the run. Taps and Space go
 * through tap(), which moves between phases; startTimer hands the frame timer advance(), which
 * moves the slab and eases the camera each frame. placeSlab decides a topple or a new slab,
 * republishes the slab model and starts a timed cheer. Each setter emits only on a real change,
 * and the best score is read once and written only when it is beaten.
 */
#include "games/action/stackengine.h"

#include "core/clock.h"
#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/userdefaults.h"

#include <algorithm>
#include <cmath>

// roleValue reads these same Qt::UserRole offsets, so the two must change together.
QHash<int, QByteArray> StackSlab::roles()
{
    return {{Qt::UserRole, "itemId"}, {Qt::UserRole + 1, "x"}, {Qt::UserRole + 2, "width"}};
}

QVariant StackSlab::roleValue(int role) const
{
    // Offsets 0 to 2 map to id, x and width; any other role gives an empty QVariant.
    switch (role - Qt::UserRole) {
    case 0: return id;
    case 1: return x;
    case 2: return width;
    }
    return {};
}

// Speed grows by 0.035 per slab and is capped at 1.35 lanes per second.
double StackEngine::speedFor(int slabCount)
{
    return std::min(StartSpeed + 0.035 * slabCount, 1.35);
}

// The camera stays at 0 for the first six slabs and then rises one RowPitch per slab; with 9 slabs
// the target is 3 * RowPitch.
double StackEngine::cameraTarget(int slabCount)
{
    return std::max(slabCount - 6, 0) * RowPitch;
}

QString StackEngine::shoutLine(bool perfect, qint64 score, double fit)
{
    static const QStringList perfectLines = {QStringLiteral("Insane!"),  QStringLiteral("Pixel perfect"),
                                             QStringLiteral("Locked in"), QStringLiteral("Surgical"),
                                             QStringLiteral("Don't blink"), QStringLiteral("Architect"),
                                             QStringLiteral("Chef's kiss")};
    static const QStringList great = {QStringLiteral("That's the one"), QStringLiteral("Clean"),
                                      QStringLiteral("Stack royalty"), QStringLiteral("Butter"),
                                      QStringLiteral("Nailed it")};
    static const QStringList good = {QStringLiteral("Nice"), QStringLiteral("Solid"), QStringLiteral("We'll take it"),
                                     QStringLiteral("Keep going"), QStringLiteral("Respectable")};
    static const QStringList fair = {QStringLiteral("Meh.."), QStringLiteral("Close enough"),
                                     QStringLiteral("Decent"), QStringLiteral("It stays"), QStringLiteral("Mid")};
    static const QStringList thin = {QStringLiteral("Yikes"), QStringLiteral("Barely"), QStringLiteral("Oof"),
                                     QStringLiteral("Trimmed thin"), QStringLiteral("Sweaty")};
    static const QStringList scraps = {QStringLiteral("By a thread"), QStringLiteral("Don't look down"),
                                       QStringLiteral("Drama"), QStringLiteral("Barely"),
                                       QStringLiteral("Yikes..")};
    // A perfect drop outranks every fit band; for example a fit of 0.85 is not perfect, so it
    // takes the good list.
    const QStringList &list = perfect       ? perfectLines
                              : fit >= 0.92 ? great
                              : fit >= 0.78 ? good
                              : fit >= 0.58 ? fair
                              : fit >= 0.4  ? thin
                                            : scraps;
    // The score picks the line, so the same score always gets the same cheer; a negative score
    // counts as 0. For example, score 7 in the five-line great list gives index 2, "Stack
    // royalty".
    return list[int(std::max<qint64>(score, 0) % list.size())];
}

StackEngine::StackEngine(UserDefaults *defaults, Clock *clock, Scheduler *scheduler, Random *random,
                         QObject *parent)
    : ArcadeEngine(defaults, clock, scheduler, random, parent)
    , m_model(new RecordListModel<StackSlab>(this))
    , m_frame(this->scheduler(), this->clock())
{
    m_best = readRecord(BestKey);
    // The tower always holds at least the base slab, so placeSlab can always read back().
    m_slabs = {baseSlab()};
    publishSlabs();
}

// Rebuilds the tower without changing the phase; the first moving slab starts at the left, heading
// right, as wide as the base.
void StackEngine::freshTower()
{
    setScore(0);
    setCamera(0);
    setPerfect(false);
    setShout(QString());
    m_velocity = StartSpeed;
    m_goingRight = true;
    m_nextID = 1;
    m_slabs = {baseSlab()};
    publishSlabs();
    setMoving(0, baseSlab().width, true);
}

void StackEngine::reset()
{
    // Stopping first means no frame step or cheer task runs while the tower is rebuilt.
    stop();
    setPhase(Phase::howto);
    freshTower();
}

void StackEngine::stop()
{
    m_frame.stop();
    m_frame.clearLastTick();
    m_shoutTask.cancel();
    // Its clearing task is gone, so the cheer would otherwise stay up.
    setShout(QString());
}

void StackEngine::start()
{
    // Only howto and ready can start; a running or finished game ignores start().
    if (m_phase == Phase::howto || m_phase == Phase::ready)
        startTimer();
}

void StackEngine::tap()
{
    // Over rebuilds and restarts in one tap; howto ignores taps.
    switch (m_phase) {
    case Phase::howto:
        break;
    case Phase::ready:
        startTimer();
        break;
    case Phase::running:
        placeSlab();
        break;
    case Phase::over:
        freshTower();
        startTimer();
        break;
    }
}

void StackEngine::resume()
{
    // Restarts the frames only when a running game has lost them.
    if (m_phase == Phase::running && !m_frame.isRunning())
        startTimer();
}

void StackEngine::startTimer()
{
    setPhase(Phase::running);
    // Each frame step reaches advance with its delta capped at StepCap.
    m_frame.startStepping(FrameTimer::Rate60, StepCap, [this](double dt) { advance(dt); });
}

void StackEngine::tick()
{
    // Steps one frame by hand, through the same advance path the timer uses.
    advance(m_frame.takeStep(StepCap));
}

void StackEngine::advance(double dt)
{
    // The negated test also rejects a NaN delta, not only zero and negative ones.
    dt = std::min(dt, StepCap);
    if (!(dt > 0) || m_phase != Phase::running)
        return;
    const double now = clock()->monotonicSeconds();
    // The perfect flag drops once PerfectSeconds have passed since the perfect drop.
    if (m_perfectUntil && now > *m_perfectUntil) {
        setPerfect(false);
        m_perfectUntil.reset();
    }

    const double distance = dt * m_velocity;
    double x = m_movingX;
    bool right = m_goingRight;
    if (right) {
        // The right limit keeps x + width within 1, with a floor of 0.08: width 0.5 gives 0.5,
        // width 0.95 gives 0.08.
        const double limit = std::max(1 - m_movingWidth, 0.08);
        x += distance;
        // Past either end the slab is clamped and turns back; the rest of that frame's distance is
        // dropped.
        if (x >= limit) {
            x = limit;
            right = false;
        }
    } else {
        x -= distance;
        if (x <= 0) {
            x = 0;
            right = true;
        }
    }
    setMoving(x, m_movingWidth, right);

    const double target = cameraTarget(int(m_slabs.size()));
    // Each frame closes dt*8 of the gap to the target, about 13% at 60 fps; the cap at 1 keeps a
    // long frame from overshooting.
    setCamera(m_camera + std::min(dt * 8, 1.0) * (target - m_camera));
}

void StackEngine::placeSlab()
{
    if (m_phase != Phase::running)
        return;
    const StackSlab top = m_slabs.back();
    // For example, a top at x 0.2 with width 0.5 and a slab at x 0.3 with width 0.5 give left 0.3,
    // right 0.7 and overlap 0.4.
    const double left = std::max(m_movingX, top.x);
    const double right = std::min(m_movingX + m_movingWidth, top.x + top.width);
    const double overlap = right - left;

    // The phase is set to over before stop(), so a later resume() cannot restart frames; the best
    // is written only when beaten.
    if (overlap < ToppleBelow) {
        setPhase(Phase::over);
        stop();
        setShout(QString());
        if (m_score > m_best) {
            m_best = m_score;
            writeRecord(BestKey, m_best);
            emit bestChanged();
        }
        return;
    }

    // Fit is measured against the top's width; the 0.001 floor avoids dividing by zero. The
    // example above gives 0.4 / 0.5 = 0.8.
    const double fit = overlap / std::max(top.width, 0.001);
    const bool isPerfect = std::abs(m_movingX - top.x) < PerfectTolerance
                           && std::abs(m_movingWidth - top.width) < PerfectTolerance;
    StackSlab slab;
    // A perfect drop copies the top exactly, so the width does not shrink through tolerance drift,
    // and it scores 2 instead of 1.
    if (isPerfect) {
        slab = StackSlab{m_nextID, top.x, top.width};
        setPerfect(true);
        m_perfectUntil = clock()->monotonicSeconds() + PerfectSeconds;
        setScore(m_score + 2);
    } else {
        slab = StackSlab{m_nextID, left, overlap};
        setPerfect(false);
        setScore(m_score + 1);
    }
    ++m_nextID;
    m_slabs.push_back(slab);
    publishSlabs();

    // The direction flips on every placement, and the new slab keeps the placed slab's width.
    const bool nowRight = !m_goingRight;
    // After a rightward drop the next slab enters at the right.
    setMoving(nowRight ? 0 : std::max(1 - slab.width, 0.0), slab.width, nowRight);
    m_velocity = speedFor(int(m_slabs.size()));
    // The cheer is chosen from the score after this placement.
    showShout(shoutLine(isPerfect, m_score, fit));
}

void StackEngine::showShout(const QString &text)
{
    // Each cheer gets a new id, so an older clearing task that fires later leaves a newer cheer
    // up.
    ++m_shoutID;
    m_shout = text;
    emit shoutChanged();
    const qint64 id = m_shoutID;
    m_shoutTask = scheduler()->after(ShoutMs, [this, id] {
        if (m_shoutID == id)
            setShout(QString());
    });
}

void StackEngine::setMoving(double x, double width, bool goingRight)
{
    m_goingRight = goingRight;
    // The direction is stored even when x and width are unchanged, but movingChanged fires only
    // when x or width changes.
    if (m_movingX == x && m_movingWidth == width)
        return;
    m_movingX = x;
    m_movingWidth = width;
    emit movingChanged();
}

void StackEngine::publishSlabs()
{
    m_model->sync(m_slabs);
}

void StackEngine::setPhase(Phase p)
{
    if (m_phase == p)
        return;
    m_phase = p;
    emit phaseChanged();
}

void StackEngine::setScore(qint64 s)
{
    if (m_score == s)
        return;
    m_score = s;
    emit scoreChanged();
}

void StackEngine::setCamera(double c)
{
    if (m_camera == c)
        return;
    m_camera = c;
    emit cameraChanged();
}

void StackEngine::setPerfect(bool p)
{
    if (m_perfect == p)
        return;
    m_perfect = p;
    emit perfectChanged();
}

void StackEngine::setShout(const QString &s)
{
    if (m_shout == s)
        return;
    m_shout = s;
    emit shoutChanged();
}

bool StackEngine::handleKey(const KeyInput &key)
{
    // In the how-to Space is left to the card's Play, which has the keyboard.
    if (key.keyCode != KeyCode::Space || phase() == Phase::howto)
        return false;
    // A held key places slab after slab, but the next tower waits for a
    // fresh press.
    if (!(key.autoRepeat && phase() != Phase::running))
        tap();
    // Space is taken even when a repeat is ignored, so it never reaches other handlers.
    return true;
}
