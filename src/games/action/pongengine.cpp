/*
 * Plays one-player Pong on a unit field against a computer paddle. A frame timer drives advance,
 * which moves the ball, bounces it off the top and bottom, lets checkPaddle return it, steers the
 * computer paddle by the difficulty's Tuning and awards a point when the ball leaves either side.
 * pointScored then either schedules the next serve after a pause or ends the match and saves a
 * player win. stop cancels both the timer and any pending serve.
 */
#include "games/action/pongengine.h"

#include "core/clock.h"
#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/random.h"
#include "core/userdefaults.h"
#include "games/action/closedrandom.h"

#include <algorithm>
#include <cmath>

const PongEngine::Tuning &PongEngine::tuning(PongDifficulty d)
{
    static const Tuning table[] = {
        {0.62, 3, 1.6, 0.22, 0.24},
        {0.44, 9, 3.4, 0.42, 0.11},
        {0.3, 20, 6.2, 0.62, 0.05},
    };
    // Rows follow the difficulty's integer value, clamped to the three rows; with the fields in
    // Tuning's order, the middle row re-aims past x 0.44, skips every ninth frame and moves 0.42
    // field heights per second.
    return table[std::clamp(int(d), 0, 2)];
}

PongEngine::PongEngine(UserDefaults *defaults, Clock *clock, Scheduler *scheduler, Random *random,
                       QObject *parent)
    : ArcadeEngine(defaults, clock, scheduler, random, parent)
    , m_frame(this->scheduler(), this->clock())
{
    m_wins = readRecord(WinsKey);
}

bool PongEngine::coin()
{
    return random().between(0, 1) == 1;
}

void PongEngine::reset()
{
    stop();
    setPhase(Phase::howto);
    setScores(0, 0);
    setPositions(0.5, 0.5, 0.5, 0.5);
    m_ballVX = 0;
    m_ballVY = 0;
    m_serveToPlayer = coin();
    m_npcAim = 0.5;
}

void PongEngine::stop()
{
    m_frame.stop();
    m_frame.clearLastTick();
    // A serve still waiting out the pause after a point must not bring the
    // match back to life once the games are left.
    m_serveTask.cancel();
}

void PongEngine::newMatch()
{
    setScores(0, 0);
    setPositions(0.5, 0.5, m_ballX, m_ballY);
    m_serveToPlayer = coin();
    serve();
}

void PongEngine::start(PongDifficulty difficulty)
{
    if (m_difficulty != difficulty) {
        m_difficulty = difficulty;
        emit difficultyChanged();
    }
    newMatch();
}

void PongEngine::playAgain()
{
    if (m_phase != Phase::over)
        return;
    newMatch();
}

void PongEngine::backToHowTo()
{
    stop();
    setPhase(Phase::howto);
    setScores(0, 0);
    setPositions(m_playerY, m_npcY, 0.5, 0.5);
}

void PongEngine::resume()
{
    if (m_frame.isRunning() || m_serveTask.isActive())
        return;
    if (m_phase == Phase::playing)
        startTimer();
    else if (m_phase == Phase::serving)
        serve();
}

void PongEngine::movePlayer(double y, double height)
{
    const double h = height < 0 ? m_field.height() : height;
    if (m_phase == Phase::howto || !(h > 0))
        return;
    // A pointer at y 120 of 240 gives 0.5; y 10 gives about 0.04, which is clamped to 0.11. Moves
    // of 0.002 or less are skipped to spare a frameChanged.
    const double target = std::clamp(y / h, PaddleMin, PaddleMax);
    if (std::abs(target - m_playerY) <= 0.002)
        return;
    setPositions(target, m_npcY, m_ballX, m_ballY);
}

bool PongEngine::handleKey(const KeyInput &key)
{
    using namespace KeyCode;
    if (m_phase != Phase::serving && m_phase != Phase::playing)
        return false;
    double step = 0;
    switch (key.keyCode) {
    case UpArrow: case W: step = -KeyStep; break;
    case DownArrow: case S: step = KeyStep; break;
    default: return false;
    }
    setPositions(std::clamp(m_playerY + step, PaddleMin, PaddleMax), m_npcY, m_ballX, m_ballY);
    return true;
}

void PongEngine::setField(double width, double height)
{
    if (width > 40 && height > 40)
        m_field = QSizeF(width, height);
}

void PongEngine::serve()
{
    m_serveTask.cancel();
    setPhase(Phase::serving);
    setPositions(m_playerY, m_npcY, 0.5, 0.5);
    m_npcAim = m_npcY;
    // When the serve goes to the player, the ball heads left toward the player's paddle at 0.4 per
    // second; otherwise it heads toward the computer. Resetting the aim above keeps the computer
    // from chasing the last rally's target.
    m_ballVX = m_serveToPlayer ? -0.4 : 0.4;
    m_ballVY = closedUniform(random(), -0.2, 0.2);
    startTimer();
    setPhase(Phase::playing);
}

void PongEngine::startTimer()
{
    m_frame.startStepping(FrameTimer::Rate60, StepCap, [this](double dt) { advance(dt); });
}

void PongEngine::tick()
{
    advance(m_frame.takeStep(StepCap));
}

void PongEngine::advance(double dt)
{
    dt = std::min(dt, StepCap);
    if (!(dt > 0) || m_phase != Phase::playing)
        return;
    ++m_frames;

    m_ballX += m_ballVX * dt;
    m_ballY += m_ballVY * dt;

    if (m_ballY - BallR <= 0) {
        m_ballY = BallR;
        m_ballVY = std::abs(m_ballVY);
    } else if (m_ballY + BallR >= 1) {
        m_ballY = 1 - BallR;
        m_ballVY = -std::abs(m_ballVY);
    }

    checkPaddle(true, PlayerX, m_playerY);
    checkPaddle(false, NpcX, m_npcY);

    const Tuning &t = tuning(m_difficulty);
    // The computer re-aims only while the ball comes toward it past the wake line, and not on
    // frames whose count is a multiple of lapsePeriod.
    if (m_ballVX > 0 && m_ballX > t.wakeLine && m_frames % t.lapsePeriod != 0) {
        double target = m_ballY;
        if (m_difficulty == PongDifficulty::easy && m_frames % 19 == 0)
            target = closedUniform(random(), 0.18, 0.82);
        target += closedUniform(random(), -t.aimError, t.aimError);
        target = std::clamp(target, PaddleMin, PaddleMax);
        // At 60 frames per second on the middle row, the aim closes 3.4/60, about 5.7 percent of
        // the gap, each frame.
        m_npcAim += (target - m_npcAim) * std::min(dt * t.aimRate, 1.0);
    }

    double npcY = m_npcY;
    const double gap = m_npcAim - npcY;
    // Gaps of 0.006 or less are ignored so the paddle does not jitter.
    if (std::abs(gap) > 0.006) {
        const double most = dt * t.paddleSpeed;
        npcY += std::clamp(gap, -most, most);
    }
    npcY = std::clamp(npcY, PaddleMin, PaddleMax);
    m_npcY = npcY;
    emit frameChanged();

    if (m_ballX + BallR < 0) {
        setScores(m_playerScore, m_npcScore + 1);
        pointScored(false);
    } else if (m_ballX - BallR > 1) {
        setScores(m_playerScore + 1, m_npcScore);
        pointScored(true);
    }
}

void PongEngine::checkPaddle(bool isPlayer, double paddleX, double paddleY)
{
    if (isPlayer ? !(m_ballVX < 0) : !(m_ballVX > 0))
        return;
    // The hit window is 0.035 across and 0.132 along the paddle, which is half its height plus the
    // ball radius.
    if (!(std::abs(m_ballX - paddleX) < 0.035) || !(std::abs(m_ballY - paddleY) <= 0.132))
        return;
    const double offset = (m_ballY - paddleY) / 0.11;
    // A 0.4 serve hit at offset 0.5 leaves at speed 0.435, with vx about 0.409 and vy about 0.185.
    const double speed = std::min(std::hypot(m_ballVX, m_ballVY) + 0.035, 0.88);
    const double dir = isPlayer ? 1.0 : -1.0;
    m_ballVX = dir * speed * 0.94;
    m_ballVY = std::clamp(0.2 * m_ballVY + offset * speed * 0.85, -0.7, 0.7);
    // The ball is placed just in front of the paddle, and its direction now points away, so the
    // next frame does not hit it again.
    m_ballX = paddleX + dir * 0.037;
}

void PongEngine::pointScored(bool byPlayer)
{
    // The player who lost the point receives the next serve.
    m_serveToPlayer = !byPlayer;
    if (m_playerScore < WinScore && m_npcScore < WinScore) {
        m_ballVX = 0;
        m_ballVY = 0;
        setPositions(m_playerY, m_npcY, 0.5, 0.5);
        setPhase(Phase::serving);
        // The frame timer keeps running through the pause.
        m_serveTask = scheduler()->after(ServePauseMs, [this] {
            // The serve goes ahead only if nothing has moved the phase on during the pause.
            if (m_phase == Phase::serving)
                serve();
        });
        return;
    }
    setPhase(Phase::over);
    stop();
    if (m_playerScore > m_npcScore) {
        ++m_wins;
        writeRecord(WinsKey, m_wins);
        emit winsChanged();
    }
}

void PongEngine::setBall(double x, double y, double vx, double vy)
{
    m_ballVX = vx;
    m_ballVY = vy;
    setPositions(m_playerY, m_npcY, x, y);
}

void PongEngine::setPhase(Phase p)
{
    if (m_phase == p)
        return;
    m_phase = p;
    emit phaseChanged();
}

void PongEngine::setScores(qint64 player, qint64 npc)
{
    if (m_playerScore == player && m_npcScore == npc)
        return;
    m_playerScore = player;
    m_npcScore = npc;
    emit scoreChanged();
}

void PongEngine::setPositions(double playerY, double npcY, double ballX, double ballY)
{
    if (m_playerY == playerY && m_npcY == npcY && m_ballX == ballX && m_ballY == ballY)
        return;
    m_playerY = playerY;
    m_npcY = npcY;
    m_ballX = ballX;
    m_ballY = ballY;
    emit frameChanged();
}
