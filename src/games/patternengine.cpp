/*
 * Runs the pattern memory game as a timed state machine. newGame clears the run and calls
 * nextRound, which appends one random pad and hands over to playSequence. playSequence and showHue
 * chain scheduler steps on m_watchTask that light each pad in turn and then open the input phase.
 * Taps in that phase are checked against m_sequence at m_inputIndex: a complete repeat may store a
 * new best and starts the next round, while a wrong pad ends the game. Each published value goes
 * through a setter that emits its signal only when assign reports a change.
 */
#include "games/patternengine.h"

#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/random.h"

namespace {
// Settings key for the best round; the constructor reads it and tap writes it.
const QString BestKey = QStringLiteral("pavlet.patternBest");
} // namespace

std::optional<PatternHue> hueFromRaw(int raw)
{
    // Only the four pad values map to a hue; 4 or -1 give none, so callers can simply drop bad
    // input.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return PatternHue(raw);
}

PatternEngine::PatternEngine(UserDefaults *defaults, Clock *clock, Scheduler *scheduler,
                             Random *random, QObject *parent)
    : ArcadeEngine(defaults, clock, scheduler, random, parent)
{
    // The best round carries over between runs; every other field starts at its declared default.
    m_best = readRecord(BestKey);
}

void PatternEngine::setPhase(Phase phase)
{
    if (assign(m_phase, phase))
        emit phaseChanged();
}

void PatternEngine::setSequence(const QList<PatternHue> &sequence)
{
    if (assign(m_sequence, sequence))
        emit sequenceChanged();
}

void PatternEngine::setLit(std::optional<PatternHue> lit)
{
    if (assign(m_lit, lit))
        emit litChanged();
}

void PatternEngine::setRound(int round)
{
    if (assign(m_round, round))
        emit roundChanged();
}

void PatternEngine::setInputIndex(int index)
{
    if (assign(m_inputIndex, index))
        emit inputIndexChanged();
}

void PatternEngine::setMissed(bool missed)
{
    if (assign(m_missed, missed))
        emit missedChanged();
}

void PatternEngine::setCursor(int hue)
{
    if (m_phase != Phase::howto && hueFromRaw(hue) && assign(m_cursor, hue))
        emit cursorChanged();
}

bool PatternEngine::handleKey(const KeyInput &key)
{
    using namespace KeyCode;
    if (m_phase == Phase::howto || m_phase == Phase::over)
        return false;
    // The pads sit two by two, with 0 and 1 on top and 2 and 3 below. From cursor 3 (row 1, column
    // 1), Left gives 2 and Up gives 1, while Right and Down stay on 3.
    const int row = m_cursor / 2;
    const int column = m_cursor % 2;
    switch (key.keyCode) {
    case LeftArrow: setCursor(row * 2); return true;
    case RightArrow: setCursor(row * 2 + 1); return true;
    case UpArrow: setCursor(column); return true;
    case DownArrow: setCursor(2 + column); return true;
    default: break;
    }
    // Digit keys are consumed in the watch phase too, but only a fresh press in the input phase
    // taps. A held key's auto-repeat therefore cannot enter the same pad twice.
    static constexpr int digits[] = {Digit1, Digit2, Digit3, Digit4};
    static constexpr int keypad[] = {Keypad1, Keypad2, Keypad3, Keypad4};
    for (int pad = 0; pad < 4; ++pad) {
        if (key.keyCode == digits[pad] || key.keyCode == keypad[pad]) {
            if (!key.autoRepeat && m_phase == Phase::input) {
                setCursor(pad);
                tap(pad);
            }
            return true;
        }
    }
    return false;
}

QList<int> PatternEngine::sequenceList() const
{
    QList<int> list;
    for (PatternHue h : m_sequence)
        list.append(int(h));
    return list;
}

QVariant PatternEngine::litValue() const
{
    // An unlit pad is published as a QVariant holding nullptr, so QML reads it as null.
    return m_lit ? QVariant(int(*m_lit)) : QVariant::fromValue(nullptr);
}

void PatternEngine::reset()
{
    // Only the run state goes back to the how-to card; the stored best is kept.
    stop();
    setPhase(Phase::howto);
    setSequence({});
    setLit(std::nullopt);
    setRound(0);
    setInputIndex(0);
    setMissed(false);
}

void PatternEngine::stop()
{
    m_watchTask.cancel();
    setLit(std::nullopt);
}

void PatternEngine::newGame()
{
    stop();
    setSequence({});
    setRound(0);
    setInputIndex(0);
    setMissed(false);
    // No phase is set here, because nextRound, through playSequence, moves straight to watch.
    nextRound();
}

void PatternEngine::nextRound()
{
    QList<PatternHue> sequence = m_sequence;
    // Each round adds exactly one pad, so round equals the sequence length: after three rounds,
    // round is 3.
    sequence.append(PatternHue(random().below(4)));
    setSequence(sequence);
    setRound(int(m_sequence.size()));
    setInputIndex(0);
    playSequence();
}

void PatternEngine::playSequence()
{
    setPhase(Phase::watch);
    if (m_watchTask.isActive()) {
        // A playback cut short still puts its pad out.
        m_watchTask.cancel();
        setLit(std::nullopt);
    }
    m_watchTask = scheduler()->after(LeadInMs, [this] {
        // The sequence is copied when the lead-in ends, so the steps that follow keep showing this
        // copy.
        const QList<PatternHue> sequence = m_sequence;
        if (sequence.isEmpty())
            setPhase(Phase::input);
        else
            showHue(sequence, 0);
    });
}

// Each hue is lit for 420 ms and followed by 160 ms of dark, the last one
// included; then the player's turn begins.
void PatternEngine::showHue(const QList<PatternHue> &sequence, int index)
{
    // Each step replaces m_watchTask, so stop() or a new playback cancels whichever step is
    // pending. For a sequence of 3, input opens after 380 + 3 × (420 + 160) = 2120 ms.
    setLit(sequence[index]);
    m_watchTask = scheduler()->after(LitMs, [this, sequence, index] {
        setLit(std::nullopt);
        m_watchTask = scheduler()->after(DarkMs, [this, sequence, index] {
            if (index + 1 < sequence.size())
                showHue(sequence, index + 1);
            else
                setPhase(Phase::input);
        });
    });
}

void PatternEngine::tap(int hue)
{
    if (const auto h = hueFromRaw(hue))
        tap(*h);
}

void PatternEngine::tap(PatternHue hue)
{
    if (m_phase != Phase::input)
        return;
    setLit(hue);
    // Finished flash tasks are pruned before a new one is added, so the list never grows past the
    // flashes still pending.
    std::erase_if(m_flashes, [](const TaskHandle &h) { return !h.isActive(); });
    m_flashes.push_back(scheduler()->after(TapFlashMs, [this, hue] {
        // The light is cleared only if no later tap or playback has changed it in the meantime.
        if (m_lit == hue)
            setLit(std::nullopt);
    }));

    if (m_inputIndex >= m_sequence.size())
        return;
    // A wrong pad ends the game at once, and stop() puts out the pad this tap lit.
    if (m_sequence[m_inputIndex] != hue) {
        setMissed(true);
        setPhase(Phase::over);
        stop();
        return;
    }
    setInputIndex(m_inputIndex + 1);
    // After the last correct pad of round N, N becomes the best if it beats it, and the next round
    // starts one pad longer.
    if (m_inputIndex == m_sequence.size()) {
        if (m_best < m_round) {
            m_best = m_round;
            writeRecord(BestKey, m_best);
            emit bestChanged();
        }
        nextRound();
    }
}
