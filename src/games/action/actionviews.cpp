/*
 * Static helpers that turn the action engines' phases, scores and field sizes into the texts,
 * colours, sizes and positions the QML screens draw, keeping no state of their own. The
 * screen-reader lines are built from the same text functions as the drawn labels, with spokenLine
 * dropping empty parts, so what is heard follows what is shown. Sizes scale with the field but are
 * held to small floors, so tiny fields still draw something. The how-to and hub pictures are fixed
 * lists of maps that QML lays out as they come.
 */
#include "games/action/actionviews.h"

#include "games/action/actionkinds.h"
#include "games/action/blocksengine.h"
#include "games/action/snakeengine.h"
#include "style/palette.h"

#include <cmath>

namespace {
// Three spaces on each side of the dot; scoreBestLine and pongResultLine use it, while
// snakeOverLine writes its own two-space form.
const QString middleDot = QStringLiteral("   \u00b7   ");

// Fixed one-decimal text, e.g. 7.46 gives "7.5"; used for live and final clicks-per-second values.
QString oneDecimal(double v)
{
    return QString::asprintf("%.1f", v);
}
} // namespace

QVariantList ActionViews::blocksKeyLegend()
{
    // Each row is a {key, meaning} map; the meaning comes from a Latin-1 C string.
    auto row = [](const QString &key, const char *meaning) {
        return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("meaning"), QString::fromLatin1(meaning)}};
    };
    return {row(QStringLiteral("\u2190 \u2192"), "move"), row(QStringLiteral("\u2191 / W"), "rotate"),
            row(QStringLiteral("\u2193"), "soft drop"), row(QStringLiteral("space"), "hard drop")};
}

QVariantList ActionViews::zigZagSquares()
{
    auto at = [](int col, int row) { return QVariantMap{{QStringLiteral("col"), col}, {QStringLiteral("row"), row}}; };
    // Five grid points, each a {col, row} map, in the order listed.
    return {at(0, 0), at(1, 0), at(1, 1), at(2, 2), at(3, 2)};
}

QVariantList ActionViews::cpsDurations()
{
    QVariantList out;
    // Follows the order of allCPSDurations, each cast to its raw seconds.
    for (CPSDuration d : allCPSDurations)
        out << int(d);
    return out;
}

QStringList ActionViews::pongDifficultyTitles()
{
    return {QStringLiteral("Easy"), QStringLiteral("Medium"), QStringLiteral("Hard")};
}

namespace {
// The white colour is filled in even for a gold bar; the QML uses it only when gold is false.
QVariantMap bar(double width, double dx, bool gold, double opacity)
{
    return {{QStringLiteral("width"), width}, {QStringLiteral("dx"), dx}, {QStringLiteral("gold"), gold},
            {QStringLiteral("white"), Palette::white(opacity)}};
}
} // namespace

QVariantList ActionViews::stackHowToBars()
{
    // Top bar first; only the top bar is gold and shifted, by dx -10.
    return {bar(54, -10, true, 1), bar(72, 0, false, 0.88), bar(80, 0, false, 0.55)};
}

QVariantList ActionViews::stackHubBars()
{
    return {bar(16, 0, true, 1), bar(22, 0, false, 0.88), bar(28, 0, false, 0.70)};
}

QString ActionViews::scoreBestLine(qint64 score, qint64 best)
{
    // For example scoreBestLine(120, 300) gives "Score 120   ·   Best 300".
    return scoreText(score) + middleDot + QStringLiteral("Best %1").arg(best);
}

QString ActionViews::scoreText(qint64 score)
{
    return QStringLiteral("Score %1").arg(score);
}

QString ActionViews::spokenLine(const QStringList &parts)
{
    // Removing QString() also drops empty strings, since an empty and a null QString compare
    // equal; {"GO!", "", "Best 12 ms"} gives "GO!. Best 12 ms".
    QStringList said = parts;
    said.removeAll(QString());
    return said.join(QStringLiteral(". "));
}

QString ActionViews::runAction(bool over)
{
    return over ? QStringLiteral("Play again") : QStringLiteral("Play");
}

// --- Blocks.

double ActionViews::blocksCell(double width, double height)
{
    // The smaller of the two per-cell sizes, so the whole well fits both ways; a negative width or
    // height gives 0.
    return std::max(0.0, std::min(width / BlocksEngine::Cols, height / BlocksEngine::Rows));
}

double ActionViews::blocksWellX(double width, double height)
{
    // Half of the width left over beside the well, so it sits centred; 0 when nothing is left
    // over.
    return std::max(0.0, (width - BlocksEngine::Cols * blocksCell(width, height)) / 2);
}

double ActionViews::blocksCellRadius(double cell)
{
    // 18% of the cell with a floor of 2: cell 20 gives 3.6, cell 8 gives 2.
    return std::max(0.18 * cell, 2.0);
}

QColor ActionViews::blockColor(int kind)
{
    static const QColor colors[] = {
        Palette::skyColor,   Palette::yellowColor, Palette::pinkColor,  Palette::greenColor,
        Palette::coralColor, Palette::blueColor,   Palette::amberColor,
    };
    // Kinds 0 to 6 map onto the seven colours; any other kind is transparent.
    return kind >= 0 && kind < int(std::size(colors)) ? colors[kind] : QColor(Qt::transparent);
}

QVariantList ActionViews::blocksPreview(int kind)
{
    QVariantList out;
    // The same 0–6 range as blockColor; an unknown kind gives an empty list.
    if (kind < 0 || kind > 6)
        return out;
    // Cells at rotation 0 are spaced 11 units apart: cell (1, 2) becomes (11, 22).
    for (const QPoint &c : BlocksEngine::cells(BlockKind(kind), 0))
        out << QPointF(11.0 * c.x(), 11.0 * c.y());
    return out;
}

QString ActionViews::blocksLinesText(int lines)
{
    return QStringLiteral("%1 lines").arg(lines);
}

QString ActionViews::blocksBestText(int best)
{
    // Zero or a negative best gives an empty string, so no label shows.
    return best >= 1 ? QStringLiteral("Best %1").arg(best) : QString();
}

double ActionViews::zigZagGap(double cell)
{
    return std::max(0.18 * cell, 1.4);
}

double ActionViews::zigZagRadius(double cell)
{
    return std::max(0.2 * cell, 1.5);
}

// --- Clicks per second.

QString ActionViews::cpsTitle(int seconds)
{
    // Seconds that are not a known test length give an empty title; the global cpsTitle names the
    // duration.
    const auto d = cpsDurationFromRaw(seconds);
    return d ? ::cpsTitle(*d) : QString();
}

QString ActionViews::cpsLargeText(CPSEngine::Phase phase, double cps, double lastCPS)
{
    switch (phase) {
    case CPSEngine::Phase::howto: return QStringLiteral("CPS");
    case CPSEngine::Phase::ready: return QStringLiteral("Click");
    case CPSEngine::Phase::running: return oneDecimal(cps);
    case CPSEngine::Phase::result: break;
    }
    // The result phase shows the last test's value, not the live one.
    return oneDecimal(lastCPS);
}

QString ActionViews::cpsDetailLine(CPSEngine::Phase phase, int seconds, double remaining, int clicks)
{
    switch (phase) {
    case CPSEngine::Phase::howto: return QStringLiteral("Clicks per second");
    case CPSEngine::Phase::ready: return QStringLiteral("First click starts ") + cpsTitle(seconds);
    case CPSEngine::Phase::running:
        // Under a minute the time shows tenths, e.g. "4.3s left · 12 clicks"; longer tests round
        // the remaining time up to whole seconds, with negatives held at 0, so 75.2 gives t 76 and
        // "1:16 · 12 clicks".
        if (seconds < 60)
            return QString::asprintf("%.1fs left \u00b7 %d clicks", remaining, clicks);
        else {
            const int t = int(std::ceil(std::max(remaining, 0.0)));
            return QString::asprintf("%d:%02d \u00b7 %d clicks", t / 60, t % 60, clicks);
        }
    case CPSEngine::Phase::result: break;
    }
    // Result phase: e.g. "42 clicks in " followed by the length's title.
    return QStringLiteral("%1 clicks in ").arg(clicks) + cpsTitle(seconds);
}

int ActionViews::cpsLargeSize(CPSEngine::Phase phase)
{
    return phase == CPSEngine::Phase::running ? 36 : 22;
}

QString ActionViews::cpsSpoken(CPSEngine::Phase phase, int seconds, double cps, double lastCPS, double remaining,
                               int clicks, bool isNewBest)
{
    // As a test starts its first click is not counted yet: the time alone.
    if (phase == CPSEngine::Phase::running)
        return cpsDetailLine(phase, seconds, remaining, clicks).section(QStringLiteral(" \u00b7 "), 0, 0);
    // Outside the running phase the three lines are joined; the result line is empty outside the
    // result, so it drops out.
    return spokenLine({cpsLargeText(phase, cps, lastCPS), cpsDetailLine(phase, seconds, remaining, clicks),
                       cpsResultLine(phase, isNewBest)});
}

QString ActionViews::cpsResultLine(CPSEngine::Phase phase, bool isNewBest)
{
    if (phase != CPSEngine::Phase::result)
        return {};
    return isNewBest ? QStringLiteral("New personal best") : QStringLiteral("Tap to go again");
}

QString ActionViews::cpsBestText(const QVariantMap &best, int seconds)
{
    // Bests are keyed by the length's seconds as decimal text; a missing, zero or negative best
    // gives no text.
    const QVariant v = best.value(QString::number(seconds));
    if (!v.isValid() || v.toDouble() <= 0)
        return {};
    return QStringLiteral("PB ") + oneDecimal(v.toDouble());
}

// --- Dino.

namespace {
double scrolled(int i, double pitch, double offset)
{
    // Negative offsets count as 0 and the offset wraps every pitch, so the pattern repeats: pitch
    // 90, i 2, offset 200 gives 180 − 20 = 160.
    return pitch * i - std::fmod(std::max(offset, 0.0), pitch);
}
} // namespace

double ActionViews::dinoDashX(int i, double groundOffset)
{
    return scrolled(i, 90, groundOffset);
}

double ActionViews::dinoTickX(int i, double groundOffset)
{
    return scrolled(i, 28, groundOffset);
}

QString ActionViews::dinoTitle(DinoEngine::Phase phase)
{
    return phase == DinoEngine::Phase::dead ? QStringLiteral("Bonk") : QStringLiteral("Pavlet Run");
}

QString ActionViews::runLine(bool crashed, qint64 score, qint64 best)
{
    // Shared by the Dino and Flap end cards: the score line after a crash, else the instruction.
    return crashed ? scoreBestLine(score, best) : QStringLiteral("Tap or press space");
}

// --- Flap.

QString ActionViews::flapTitle(FlapEngine::Phase phase)
{
    return phase == FlapEngine::Phase::dead ? QStringLiteral("Crashed") : QStringLiteral("Pavlet Flap");
}

double ActionViews::flapBirdTilt(double birdVy)
{
    // Vertical speed divided by 14 and held within ±28: 210 gives 15, 700 gives 28.
    return std::clamp(birdVy / 14, -28.0, 28.0);
}

double ActionViews::flapLowerHeight(double gapY)
{
    // The lower pipe is never drawn shorter than 18.
    return std::max(gapY, 18.0);
}

double ActionViews::flapUpperHeight(double fieldHeight, double gapY)
{
    // The field height less gapY and 128, held at 18 or more: field 400, gapY 150 gives 122.
    return std::max(fieldHeight - gapY - 128, 18.0);
}

// --- Pong.

double ActionViews::pongPaddleWidth(double fieldWidth)
{
    // 1.8% of the width with a floor of 5.
    return std::max(fieldWidth * 0.018, 5.0);
}

double ActionViews::pongPaddleHeight(double fieldHeight)
{
    // 22% of the height with a floor of 36.
    return std::max(fieldHeight * 0.22, 36.0);
}

double ActionViews::pongBallSize(double fieldHeight)
{
    // 4.4% of the height with a floor of 8: height 300 gives 13.2.
    return std::max(2 * fieldHeight * 0.022, 8.0);
}

QPointF ActionViews::pongDash(int i, double width, double height)
{
    // x is the centre less 1.5, half the 3-wide dash; y steps by a ninth of the height plus 8: i
    // 2, height 270 gives 68.
    return {width * 0.5 - 1.5, height / 9 * i + 8};
}

QString ActionViews::pongResultTitle(qint64 player, qint64 npc)
{
    // A tie goes to the computer, since the player must score strictly more.
    return player > npc ? QStringLiteral("You take it") : QStringLiteral("NPC takes it");
}

QString ActionViews::pongResultLine(qint64 player, qint64 npc, int difficulty, qint64 wins)
{
    const QStringList titles = pongDifficultyTitles();
    // An unknown difficulty leaves the level empty, but both separators stay.
    const QString level = difficulty >= 0 && difficulty < titles.size() ? titles.at(difficulty) : QString();
    // For example "11–7   ·   Hard   ·   Wins 3".
    return QStringLiteral("%1\u2013%2").arg(player).arg(npc) + middleDot + level + middleDot
        + QStringLiteral("Wins %1").arg(wins);
}

// --- Stack.

double ActionViews::stackSlabLeft(double x, double width)
{
    // x is a share of the field width after the 18 inset on each side: x 0.5, width 236 gives 18 +
    // 100 = 118.
    return 18 + x * stackFieldWidth(width);
}

bool ActionViews::stackSlabGold(int index, int count, bool perfect)
{
    // Only the top slab (the last index) turns gold, and only on a perfect drop.
    return perfect && index == count - 1;
}

QColor ActionViews::stackSlabWhite(int index, int count)
{
    // The top slab is brighter than the ones below it.
    return Palette::white(index == count - 1 ? 0.92 : 0.78);
}

// --- Snake.

double ActionViews::snakeCell(double width, double height)
{
    constexpr int columns = SnakeEngine::Columns, rows = SnakeEngine::Rows;
    // The board's gaps come out before dividing, so that columns × cell plus the gaps fits the
    // width; the smaller of the two sizes wins and negatives give 0.
    return std::max(0.0, std::min((width - (columns - 1) * SnakeGap) / columns,
                                  (height - (rows - 1) * SnakeGap) / rows));
}

QString ActionViews::snakeApples(qint64 score)
{
    return QStringLiteral("Apples %1").arg(score);
}

QString ActionViews::snakeBest(qint64 best)
{
    return best >= 1 ? QStringLiteral("Best %1").arg(best) : QString();
}

QString ActionViews::snakeOverLine(qint64 score, qint64 best)
{
    // Two spaces around the dot here, unlike middleDot.
    return QStringLiteral("Apples %1  \u00b7  Best %2").arg(score).arg(best);
}

// --- Reflex.

QString ActionViews::reflexHeadline(ReflexEngine::Phase phase, const QVariant &lastMS)
{
    using Phase = ReflexEngine::Phase;
    switch (phase) {
    case Phase::ready: return QStringLiteral("Pavlet Reflex");
    case Phase::waiting: return QStringLiteral("Wait\u2026");
    case Phase::go: return QStringLiteral("GO!");
    // A result with no reading, null or invalid, falls back to the game's title.
    case Phase::result: return lastMS.isNull() || !lastMS.isValid() ? QStringLiteral("Pavlet Reflex")
                                                                    : QStringLiteral("%1 ms").arg(lastMS.toLongLong());
    case Phase::falseStart: break;
    }
    // Only falseStart reaches this line.
    return QStringLiteral("Too soon");
}

QString ActionViews::reflexHint(ReflexEngine::Phase phase)
{
    using Phase = ReflexEngine::Phase;
    switch (phase) {
    case Phase::ready: return QStringLiteral("Tap when it says GO");
    case Phase::waiting: return QStringLiteral("Don\u2019t click yet");
    case Phase::go: return QStringLiteral("Now");
    case Phase::result:
    case Phase::falseStart: break;
    }
    // Both the result and a false start ask for another try.
    return QStringLiteral("Tap to try again");
}

int ActionViews::reflexHeadlineSize(ReflexEngine::Phase phase)
{
    return phase == ReflexEngine::Phase::go ? 34 : 18;
}

QColor ActionViews::reflexHeadlineWhite(ReflexEngine::Phase phase)
{
    return Palette::white(phase == ReflexEngine::Phase::falseStart ? 0.72 : 0.92);
}

QColor ActionViews::reflexCardFill(ReflexEngine::Phase phase)
{
    using Phase = ReflexEngine::Phase;
    // The card is dimmest on a false start, a little brighter at GO, and brightest otherwise.
    return Palette::white(phase == Phase::go ? 0.06 : phase == Phase::falseStart ? 0.04 : 0.08);
}

QColor ActionViews::reflexOutline(ReflexEngine::Phase phase)
{
    return Palette::white(phase == ReflexEngine::Phase::go ? 0.18 : 0.06);
}

bool ActionViews::reflexShowsRating(ReflexEngine::Phase phase, const QVariant &lastMS)
{
    return phase == ReflexEngine::Phase::result && lastMS.isValid() && !lastMS.isNull();
}

bool ActionViews::reflexShowsBest(ReflexEngine::Phase phase, const QVariant &bestMS)
{
    // The best stays hidden only during GO, whenever one exists.
    return phase != ReflexEngine::Phase::go && bestMS.isValid() && !bestMS.isNull();
}

QString ActionViews::reflexBestLine(const QVariant &bestMS)
{
    return bestMS.isValid() && !bestMS.isNull() ? QStringLiteral("Best %1 ms").arg(bestMS.toLongLong()) : QString();
}

QString ActionViews::reflexSpoken(ReflexEngine::Phase phase, const QVariant &lastMS, const QString &rating,
                                  const QVariant &bestMS)
{
    using Phase = ReflexEngine::Phase;
    const QString headline = reflexHeadline(phase, lastMS);
    switch (phase) {
    // Before a start the headline and hint are heard; "Wait…" and "GO!" are heard alone.
    case Phase::ready: return spokenLine({headline, reflexHint(phase)});
    case Phase::waiting:
    case Phase::go: return headline;
    case Phase::result:
    case Phase::falseStart: break;
    }
    // Result and false start add the rating only when a reading exists in the result, and the best
    // when one exists; empty parts drop out in spokenLine.
    return spokenLine({headline, reflexShowsRating(phase, lastMS) ? rating : QString(),
                       reflexShowsBest(phase, bestMS) ? reflexBestLine(bestMS) : QString()});
}
