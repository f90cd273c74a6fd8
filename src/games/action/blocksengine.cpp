/*
 * Runs a falling-block game on a grid of Rows by Cols cells, each either empty or holding the kind
 * that locked there. A frame timer calls advance, which counts m_dropIn down and, when it runs
 * out, moves the active piece one row down or locks it. Locking copies the piece into the board,
 * clearLines removes full rows and spawn brings in the previewed kind. Each setter emits its
 * signal only on a real change. A spawn that does not fit ends the game, stopping the timer and
 * saving a higher score.
 */
#include "games/action/blocksengine.h"

#include "core/clock.h"
#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/random.h"
#include "core/userdefaults.h"

#include <algorithm>
#include <cmath>

namespace {

using Cell = BlocksEngine::Cell;
using Shape = std::array<Cell, 4>;

// Each state lists its cells as (dx, dy) in drawing order.
const std::array<Shape, 4> iStates = {{
    {Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(3, 1)},
    {Cell(2, 0), Cell(2, 1), Cell(2, 2), Cell(2, 3)},
    {Cell(0, 2), Cell(1, 2), Cell(2, 2), Cell(3, 2)},
    {Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(1, 3)},
}};
const Shape oState = {Cell(1, 0), Cell(2, 0), Cell(1, 1), Cell(2, 1)};
const std::array<Shape, 4> tStates = {{
    {Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1)},
    {Cell(1, 0), Cell(1, 1), Cell(2, 1), Cell(1, 2)},
    {Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(1, 2)},
    {Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(1, 2)},
}};
const std::array<Shape, 2> sStates = {{
    {Cell(1, 0), Cell(2, 0), Cell(0, 1), Cell(1, 1)},
    {Cell(1, 0), Cell(1, 1), Cell(2, 1), Cell(2, 2)},
}};
const std::array<Shape, 2> zStates = {{
    {Cell(0, 0), Cell(1, 0), Cell(1, 1), Cell(2, 1)},
    {Cell(2, 0), Cell(1, 1), Cell(2, 1), Cell(1, 2)},
}};
const std::array<Shape, 4> jStates = {{
    {Cell(0, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1)},
    {Cell(1, 0), Cell(2, 0), Cell(1, 1), Cell(1, 2)},
    {Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(2, 2)},
    {Cell(1, 0), Cell(1, 1), Cell(0, 2), Cell(1, 2)},
}};
const std::array<Shape, 4> lStates = {{
    {Cell(2, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1)},
    {Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(2, 2)},
    {Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(0, 2)},
    {Cell(0, 0), Cell(1, 0), Cell(1, 1), Cell(1, 2)},
}};

// Maps any rotation count onto 0..states-1, since rotate only ever adds 1 and C++ % keeps the
// sign: wrap(-1, 4) gives 3 and wrap(5, 2) gives 1.
int wrap(int rotation, int states)
{
    const int r = rotation % states;
    return r < 0 ? r + states : r;
}

} // namespace

BlocksEngine::BlocksEngine(UserDefaults *defaults, Clock *clock, Scheduler *scheduler, Random *random,
                           QObject *parent)
    : ArcadeEngine(defaults, clock, scheduler, random, parent)
    , m_frame(this->scheduler(), this->clock())
{
    m_best = int(readRecord(BestKey, std::numeric_limits<int>::max()));
    m_nextKind = drawKind();
}

// O has one state, so its rotation is ignored, and S and Z cycle through two states; the final
// return covers enum values outside the listed kinds.
std::array<Cell, 4> BlocksEngine::cells(BlockKind kind, int rotation)
{
    switch (kind) {
    case BlockKind::i: return iStates[size_t(wrap(rotation, 4))];
    case BlockKind::o: return oState;
    case BlockKind::t: return tStates[size_t(wrap(rotation, 4))];
    case BlockKind::s: return sStates[size_t(wrap(rotation, 2))];
    case BlockKind::z: return zStates[size_t(wrap(rotation, 2))];
    case BlockKind::j: return jStates[size_t(wrap(rotation, 4))];
    case BlockKind::l: return lStates[size_t(wrap(rotation, 4))];
    }
    return oState;
}

QList<QPoint> BlocksEngine::shapeCells(BlockKind kind, int rotation) const
{
    const auto shape = cells(kind, rotation);
    return QList<QPoint>(shape.begin(), shape.end());
}

// Seconds between automatic drops, 0.035 shorter per cleared line: 10 lines give 0.37 s, and from
// 18 lines on (0.72 - 0.63 = 0.09) the 0.12 floor holds.
double BlocksEngine::fallInterval(int lines)
{
    return std::max(0.72 - 0.035 * lines, 0.12);
}

int BlocksEngine::clearScore(int rows)
{
    // Counts outside 0..4 are clamped, so 1 row scores 100 and 4 rows score 800.
    static constexpr int table[] = {0, 100, 300, 500, 800};
    return table[std::clamp(rows, 0, 4)];
}

// Flattened row by row from the top, with a filled cell as its kind's enum value and an empty one
// as -1.
QList<int> BlocksEngine::boardList() const
{
    QList<int> out;
    out.reserve(Rows * Cols);
    for (const Row &row : m_board) {
        for (const auto &cell : row)
            out.append(cell ? int(*cell) : -1);
    }
    return out;
}

QList<QPoint> BlocksEngine::activeCells() const
{
    QList<QPoint> out;
    if (!m_active)
        return out;
    for (const Cell &c : cells(m_active->kind, m_active->rotation))
        out.append(QPoint(m_active->col + c.x(), m_active->row + c.y()));
    return out;
}

QList<QPoint> BlocksEngine::shadowCells() const
{
    QList<QPoint> out;
    // The piece slides down while it still fits; outside the running phase the list is empty, so
    // the view hides the landing spot.
    if (!m_active || m_phase != Phase::running)
        return out;
    const Piece &p = *m_active;
    int row = p.row;
    while (fits(p.kind, p.rotation, p.col, row + 1))
        ++row;
    for (const Cell &c : cells(p.kind, p.rotation))
        out.append(QPoint(p.col + c.x(), row + c.y()));
    return out;
}

bool BlocksEngine::fits(BlockKind kind, int rotation, int col, int row) const
{
    for (const Cell &c : cells(kind, rotation)) {
        const int x = col + c.x();
        const int y = row + c.y();
        // Cells above the top (y < 0) pass if their column is in range, so a new piece may stick
        // out above the board; only rows 0 and below are looked up in the board.
        if (x < 0 || x >= Cols || y >= Rows)
            return false;
        if (y >= 0 && m_board[size_t(y)][size_t(x)])
            return false;
    }
    return true;
}

void BlocksEngine::reset()
{
    stop();
    setPhase(Phase::howto);
    clearGame();
    // Emptying the bag makes the next preview come from a freshly shuffled bag.
    m_bag.clear();
    setNextKind(drawKind());
}

void BlocksEngine::clearGame()
{
    setBoard(Board{});
    setActive(std::nullopt);
    setScore(0);
    setLines(0);
    m_dropIn = 0.7;
}

void BlocksEngine::stop()
{
    m_frame.stop();
    m_frame.clearLastTick();
}

void BlocksEngine::begin()
{
    if (m_phase == Phase::howto || m_phase == Phase::ready)
        start();
}

void BlocksEngine::tap()
{
    switch (m_phase) {
    case Phase::howto:
        break;
    case Phase::ready:
        start();
        break;
    case Phase::running:
        rotate();
        break;
    case Phase::over:
        // The bag and the preview carry over into the new game.
        clearGame();
        start();
        break;
    }
}

void BlocksEngine::resume()
{
    if (m_phase == Phase::running && !m_frame.isRunning())
        startTimer();
}

// The phase must be running before spawn, because spawn may switch it to over.
void BlocksEngine::start()
{
    setPhase(Phase::running);
    spawn();
    m_dropIn = fallInterval(m_lines);
    // A spawn that does not fit ends the game at once; no timer then.
    if (m_phase == Phase::running)
        startTimer();
}

void BlocksEngine::startTimer()
{
    m_frame.startStepping(FrameTimer::Rate60, StepCap, [this](double dt) { advance(dt); });
}

void BlocksEngine::move(int dx)
{
    if (m_phase != Phase::running || !m_active)
        return;
    Piece p = *m_active;
    if (fits(p.kind, p.rotation, p.col + dx, p.row)) {
        p.col += dx;
        setActive(p);
    }
}

void BlocksEngine::rotate()
{
    if (m_phase != Phase::running || !m_active)
        return;
    const Piece &p = *m_active;
    // Tries the turned piece in place, then one column left, one right, two left and two right,
    // keeping the first that fits; if none fits, the piece stays as it was.
    for (int shift : {0, -1, 1, -2, 2}) {
        if (fits(p.kind, p.rotation + 1, p.col + shift, p.row)) {
            setActive(Piece{p.kind, p.rotation + 1, p.col + shift, p.row});
            return;
        }
    }
}

// Each row moved scores 1; a piece that can no longer move locks at once instead of waiting for
// the timer.
void BlocksEngine::softDrop()
{
    if (m_phase != Phase::running)
        return;
    if (stepDown())
        setScore(m_score + 1);
    else
        lockPiece();
}

// Falls to the landing row, scoring 2 per row, then locks: a drop of 5 rows adds 10.
void BlocksEngine::hardDrop()
{
    if (m_phase != Phase::running || !m_active)
        return;
    Piece p = *m_active;
    int rows = 0;
    while (fits(p.kind, p.rotation, p.col, p.row + 1)) {
        ++p.row;
        ++rows;
    }
    setActive(p);
    setScore(m_score + 2 * rows);
    lockPiece();
}

// Each bag hands out every kind exactly once, taken from the back, and is refilled and reshuffled
// only when empty.
BlockKind BlocksEngine::drawKind()
{
    if (m_bag.empty()) {
        m_bag.assign(std::begin(allBlockKinds), std::end(allBlockKinds));
        random().shuffle(m_bag);
    }
    const BlockKind k = m_bag.back();
    m_bag.pop_back();
    return k;
}

bool BlocksEngine::stepDown()
{
    if (!m_active)
        return false;
    Piece p = *m_active;
    if (!fits(p.kind, p.rotation, p.col, p.row + 1))
        return false;
    ++p.row;
    setActive(p);
    return true;
}

void BlocksEngine::spawn()
{
    const BlockKind kind = m_nextKind;
    setNextKind(drawKind());
    // The piece is set even when it overlaps locked cells, so the final board shows it, and then
    // the game ends.
    setActive(Piece{kind, 0, 3, 0});
    if (!fits(kind, 0, 3, 0))
        gameOver();
}

void BlocksEngine::lockPiece()
{
    if (!m_active)
        return;
    const Piece p = *m_active;
    Board next = m_board;
    for (const Cell &c : cells(p.kind, p.rotation)) {
        const int x = p.col + c.x();
        const int y = p.row + c.y();
        // Any cell above the top ends the game before the copy is stored, so the board keeps its
        // old contents and nothing is cleared or spawned.
        if (y < 0) {
            gameOver();
            return;
        }
        if (y < Rows && x >= 0 && x < Cols)
            next[size_t(y)][size_t(x)] = p.kind;
    }
    setActive(std::nullopt);
    setBoard(next);
    clearLines();
    if (m_phase == Phase::running)
        spawn();
}

void BlocksEngine::clearLines()
{
    Board next{};
    int target = Rows - 1;
    int cleared = 0;
    // Copies each non-full row, bottom up, to the lowest free row of a fresh board, so rows above
    // the cleared ones slide down. With the bottom two rows full, the third row from the bottom
    // lands on the bottom row and the score gains 300.
    for (int r = Rows - 1; r >= 0; --r) {
        const Row &row = m_board[size_t(r)];
        const bool full = std::all_of(row.begin(), row.end(), [](const auto &c) { return c.has_value(); });
        if (full)
            ++cleared;
        else
            next[size_t(target--)] = row;
    }
    if (cleared == 0)
        return;
    setBoard(next);
    setLines(m_lines + cleared);
    setScore(m_score + clearScore(cleared));
}

void BlocksEngine::tick()
{
    advance(m_frame.takeStep(StepCap));
}

void BlocksEngine::advance(double dt)
{
    // Non-positive or NaN steps are ignored. At most one row falls per call, and the countdown
    // restarts at the full interval instead of carrying over the overshoot.
    dt = std::min(dt, StepCap);
    if (!(dt > 0) || m_phase != Phase::running)
        return;
    m_dropIn -= dt;
    if (m_dropIn > 0)
        return;
    m_dropIn = fallInterval(m_lines);
    if (!stepDown())
        lockPiece();
}

void BlocksEngine::gameOver()
{
    setPhase(Phase::over);
    stop();
    // Only a score above the stored best replaces it and is written to the record.
    if (m_best < m_score) {
        m_best = m_score;
        writeRecord(BestKey, m_best);
        emit bestChanged();
    }
}

void BlocksEngine::setBoard(const Board &board)
{
    if (m_board == board)
        return;
    m_board = board;
    emit boardChanged();
    emit activeChanged(); // the landing shadow depends on the board
}

void BlocksEngine::setActive(const std::optional<Piece> &piece)
{
    if (m_active == piece)
        return;
    m_active = piece;
    emit activeChanged();
}

void BlocksEngine::setPhase(Phase p)
{
    if (m_phase == p)
        return;
    m_phase = p;
    emit phaseChanged();
    emit activeChanged(); // the shadow shows only while running
}

void BlocksEngine::setScore(int s)
{
    if (m_score == s)
        return;
    m_score = s;
    emit scoreChanged();
}

void BlocksEngine::setLines(int n)
{
    if (m_lines == n)
        return;
    m_lines = n;
    emit linesChanged();
}

void BlocksEngine::setNextKind(BlockKind k)
{
    if (m_nextKind == k)
        return;
    m_nextKind = k;
    emit nextKindChanged();
}

bool BlocksEngine::handleKey(const KeyInput &key)
{
    using namespace KeyCode;
    // Before a game the keys are the how-to card's Play; after one, the
    // card's Play again, which holds the keyboard (Space or Return start
    // the next game), or whatever control the user has moved to.
    if (phase() == Phase::howto || phase() == Phase::over)
        return false;
    // In the ready phase these keys are still taken, though the moves do nothing until running;
    // unlisted keys return false so other handlers may use them.
    switch (key.keyCode) {
    case A: case LeftArrow: move(-1); return true;
    case D: case RightArrow: move(1); return true;
    case W: case UpArrow: rotate(); return true;
    case S: case DownArrow: softDrop(); return true;
    case Space: hardDrop(); return true;
    default: return false;
    }
}
