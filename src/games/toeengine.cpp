/*
 * Runs tic-tac-toe on a nine-cell board, m_cells, numbered 0...8 row by row. A move comes in
 * through play() or handleKey() and is written by place(), and then checkEnd() decides whether the
 * game is over. If the game goes on, the turn flips, and against the computer scheduleNPCMove()
 * sets busy and queues npcMove() after a delay that depends on the level; play() refuses input
 * while busy. npcChooseCell() picks the computer's cell by chance-weighted preferences: complete a
 * line, block red, take the centre, take a corner, or else any open cell. Each setter emits its
 * signal only when assign() returns true.
 */
#include "games/toeengine.h"

#include "core/keycodes.h"
#include "core/keyinput.h"
#include "core/random.h"

#include <algorithm>

namespace {
// The count of red wins against the computer is read from this key in the constructor and written
// here by checkEnd().
const QString WinsKey = QStringLiteral("pavlet.toeWins");
// On the 3×3 board numbered row by row, the corners are 0, 2, 6 and 8, and the centre is 4.
constexpr std::array<int, 4> Corners{0, 2, 6, 8};
constexpr int Centre = 4;
} // namespace

ToeEngine::ToeEngine(UserDefaults *defaults, Clock *clock, Scheduler *scheduler, Random *random,
                     QObject *parent)
    : ArcadeEngine(defaults, clock, scheduler, random, parent)
{
    m_cells.fill(ToeMark::empty);
    // m_wins starts from the count stored under WinsKey, not from zero.
    m_wins = readRecord(WinsKey);
}

const std::array<std::array<int, 3>, 8> &ToeEngine::lines()
{
    // This table is built on the first call. winningLine() and cellCompletingLine() scan it in
    // this order, so when two lines qualify, the earlier one here is returned.
    static const std::array<std::array<int, 3>, 8> table{{
        {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, // rows
        {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, // columns
        {0, 4, 8}, {2, 4, 6},            // diagonals
    }};
    return table;
}

// Harder levels answer sooner: easy 380 ms, medium 280 ms, hard 140 ms. A value outside the enum
// falls back to the medium delay.
int ToeEngine::npcDelayMs(ArcadeNPCLevel level)
{
    switch (level) {
    case ArcadeNPCLevel::easy:
        return 380;
    case ArcadeNPCLevel::medium:
        return 280;
    case ArcadeNPCLevel::hard:
        return 140;
    }
    return 280;
}

void ToeEngine::setPhase(Phase phase)
{
    if (assign(m_phase, phase))
        emit phaseChanged();
}

void ToeEngine::setVersus(const ArcadeVersus &versus)
{
    if (assign(m_versus, versus))
        emit versusChanged();
}

void ToeEngine::setVersusNpc(const QString &level)
{
    // When levelFromRaw gives an empty optional, the opponent is left as it is.
    if (const auto l = levelFromRaw(level))
        setVersus(ArcadeVersus::npc(*l));
}

void ToeEngine::setRedTurn(bool red)
{
    if (assign(m_redTurn, red))
        emit redTurnChanged();
}

void ToeEngine::setOutcome(std::optional<Outcome> outcome)
{
    if (assign(m_outcome, outcome))
        emit outcomeChanged();
}

void ToeEngine::setWinLine(const QList<int> &line)
{
    if (assign(m_winLine, line))
        emit winLineChanged();
}

void ToeEngine::setBusy(bool busy)
{
    if (assign(m_busy, busy))
        emit busyChanged();
}

void ToeEngine::setCells(const Board &cells)
{
    if (assign(m_cells, cells))
        emit cellsChanged();
}

void ToeEngine::setCursorValue(int index)
{
    if (assign(m_cursor, index))
        emit cursorChanged();
}

void ToeEngine::setCursor(int index)
{
    // Ignored outside a running game or outside 0...8. handleKey() relies on this for its arrow
    // moves.
    if (m_phase == Phase::playing && index >= 0 && index < int(m_cells.size()))
        setCursorValue(index);
}

void ToeEngine::place(int index, ToeMark mark)
{
    // The board is copied, changed and set as a whole, so cellsChanged fires once. placed is
    // emitted only after the new mark is on the board. The index is not checked here, so callers
    // check it first.
    Board cells = m_cells;
    cells[index] = mark;
    setCells(cells);
    emit placed(index);
}

QList<int> ToeEngine::cellList() const
{
    QList<int> list;
    for (ToeMark m : m_cells)
        list.append(int(m));
    return list;
}

QVariant ToeEngine::outcomeValue() const
{
    // While no outcome is set, the view gets a null QVariant instead of an Outcome.
    return m_outcome ? QVariant::fromValue(*m_outcome) : QVariant::fromValue(nullptr);
}

void ToeEngine::reset()
{
    // stop() comes first, so a pending computer move cannot land on the new board.
    stop();
    setPhase(Phase::howto);
    setVersus(ArcadeVersus::npc(ArcadeNPCLevel::medium));
    newBoard();
}

void ToeEngine::start()
{
    // The current opponent is kept. stop() cancels a pending computer move before the board is
    // cleared and play begins.
    stop();
    newBoard();
    setPhase(Phase::playing);
}

void ToeEngine::newBoard()
{
    Board empty;
    empty.fill(ToeMark::empty);
    setCells(empty);
    setRedTurn(true);
    setOutcome(std::nullopt);
    setWinLine({});
    setBusy(false);
    // Each new board puts the cursor back on the centre cell.
    setCursorValue(Centre);
}

void ToeEngine::stop()
{
    // checkEnd() also calls this, so a finished game leaves no queued computer move and busy is
    // false.
    m_npcTask.cancel();
    setBusy(false);
}

void ToeEngine::play(int index)
{
    // Nothing happens outside play, while the computer is thinking, for an index outside 0...8, or
    // for an occupied cell.
    if (m_phase != Phase::playing || m_busy || index < 0 || index >= int(m_cells.size())
        || m_cells[index] != ToeMark::empty)
        return;
    // Against the computer, input only ever places red. Blue's cells come from npcMove().
    if (!m_versus.isLocal() && !m_redTurn)
        return;
    setCursorValue(index);
    place(index, m_redTurn ? ToeMark::red : ToeMark::blue);
    if (checkEnd())
        return;
    // The turn flips only when the game goes on. If it is now red's turn, the move just made was
    // blue's and nothing is queued.
    setRedTurn(!m_redTurn);
    if (m_redTurn)
        return;
    // A local game has no level, so blue waits for the second person. Example: against medium, red
    // plays 0, the turn passes to blue, and npcMove runs 280 ms later.
    if (const auto level = m_versus.npcLevel())
        scheduleNPCMove(*level);
}

bool ToeEngine::handleKey(const KeyInput &key)
{
    using namespace KeyCode;
    if (m_phase != Phase::playing)
        return false;
    const int code = key.keyCode;
    // The cursor splits into row and column. Example: with cursor 5 (row 1, column 2), Right
    // clamps and stays on 5, and Up moves to 2.
    const int row = m_cursor / 3;
    const int column = m_cursor % 3;
    switch (code) {
    case LeftArrow: setCursor(row * 3 + std::max(0, column - 1)); return true;
    case RightArrow: setCursor(row * 3 + std::min(2, column + 1)); return true;
    case UpArrow: setCursor(std::max(0, row - 1) * 3 + column); return true;
    case DownArrow: setCursor(std::min(2, row + 1) * 3 + column); return true;
    default: break;
    }
    // The digits count the cells as they are read, from the top left.
    static constexpr int digits[] = {Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9};
    static constexpr int keypad[] = {Keypad1, Keypad2, Keypad3, Keypad4, Keypad5,
                                     Keypad6, Keypad7, Keypad8, Keypad9};
    // Digit n stands for cell n−1, counted from the top left. An auto-repeated press is still
    // consumed but plays nothing.
    for (int cell = 0; cell < 9; ++cell) {
        if (code == digits[cell] || code == keypad[cell]) {
            if (!key.autoRepeat) {
                setCursor(cell);
                play(cell);
            }
            return true;
        }
    }
    return false;
}

bool ToeEngine::checkEnd()
{
    // With no line and at least one empty cell the game continues. With no line and no empty cell
    // it is a draw.
    const auto line = winningLine(m_cells);
    if (!line) {
        if (std::find(m_cells.begin(), m_cells.end(), ToeMark::empty) != m_cells.end())
            return false;
        setOutcome(Outcome::draw);
        setPhase(Phase::over);
        stop();
        return true;
    }
    setWinLine({(*line)[0], (*line)[1], (*line)[2]});
    // All three cells of a winning line hold the same mark, so the first cell names the winner.
    const bool redWon = m_cells[(*line)[0]] == ToeMark::red;
    setOutcome(redWon ? Outcome::red : Outcome::blue);
    setPhase(Phase::over);
    stop();
    // Only red's wins against the computer are counted and stored. Local games never change the
    // record.
    if (redWon && !m_versus.isLocal()) {
        ++m_wins;
        writeRecord(WinsKey, m_wins);
        emit winsChanged();
    }
    return true;
}

std::optional<std::array<int, 3>> ToeEngine::winningLine(const Board &cells)
{
    // A line wins when all three of its cells hold the same mark and that mark is not empty.
    for (const auto &line : lines()) {
        const ToeMark a = cells[line[0]];
        if (a != ToeMark::empty && a == cells[line[1]] && a == cells[line[2]])
            return line;
    }
    return std::nullopt;
}

std::optional<int> ToeEngine::cellCompletingLine(ToeMark mark) const
{
    for (const auto &line : lines()) {
        // Each line counts the cells holding mark and collects its empty cells. Exactly two held
        // and one empty gives the missing cell. A line containing the other mark leaves no single
        // gap and is passed over.
        int held = 0;
        QList<int> open;
        for (int i : line) {
            if (m_cells[i] == mark)
                ++held;
            else if (m_cells[i] == ToeMark::empty)
                open.append(i);
        }
        if (held == 2 && open.size() == 1)
            return open.first();
    }
    return std::nullopt;
}

void ToeEngine::scheduleNPCMove(ArcadeNPCLevel level)
{
    setBusy(true);
    // The handle is kept in m_npcTask so that stop() can cancel the move before it fires.
    m_npcTask = scheduler()->after(npcDelayMs(level), [this, level] { npcMove(level); });
}

void ToeEngine::npcMove(ArcadeNPCLevel level)
{
    // If the game has left play by the time the task fires, nothing is placed.
    if (m_phase != Phase::playing)
        return;
    // When there is no open cell, nothing is placed and checkEnd() decides.
    if (const auto cell = npcChooseCell(level))
        place(*cell, ToeMark::blue);
    setBusy(false);
    // The turn goes back to red only if the computer's cell did not end the game.
    if (!checkEnd())
        setRedTurn(true);
}

std::optional<int> ToeEngine::npcChooseCell(ArcadeNPCLevel level)
{
    QList<int> open;
    for (int i = 0; i < int(m_cells.size()); ++i) {
        if (m_cells[i] == ToeMark::empty)
            open.append(i);
    }
    // A full board gives no cell.
    if (open.isEmpty())
        return std::nullopt;

    const bool hard = level == ArcadeNPCLevel::hard;
    const bool easy = level == ArcadeNPCLevel::easy;
    // A chance is drawn only when its option exists.
    auto take = [&](double p) { return hard || closedUnit(random()) < p; };

    // Completing a line is taken at chance 0.25 on easy and 0.88 on medium. Blocking red is taken
    // at 0.2 on easy and 0.72 on medium. A refusal falls through to the next preference.
    if (const auto win = cellCompletingLine(ToeMark::blue); win && take(easy ? 0.25 : 0.88))
        return win;
    if (const auto block = cellCompletingLine(ToeMark::red); block && take(easy ? 0.2 : 0.72))
        return block;
    // Easy skips the centre and corner preferences and goes straight to a random open cell.
    if (!easy) {
        if (m_cells[Centre] == ToeMark::empty && take(0.5))
            return Centre;
        QList<int> corners;
        for (int c : Corners) {
            if (m_cells[c] == ToeMark::empty)
                corners.append(c);
        }
        if (!corners.isEmpty() && take(0.45))
            return corners[random().below(int(corners.size()))];
    }
    // The last resort picks a random open cell. open is non-empty here because the empty case
    // returned above.
    return open[random().below(int(open.size()))];
}
