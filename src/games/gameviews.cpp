/*
 * Turns engine values into the text, colours and numbers the game screens show, so the QML needs
 * no rules of its own. Every function is static and reads only its arguments, fixed tables and
 * GameRegistry. Values that arrive as QVariant are unpacked through cardOf and tileOf. Several
 * helpers build on one another: toeMoveText trims toeCellName, blackjackDrawText uses cardName and
 * blackjackTotalText, and wordle tiles and keys share markFill.
 */
#include "games/gameviews.h"

#include "games/gameregistry.h"
#include "style/palette.h"

#include <algorithm>
#include <iterator>

namespace {
// QVariant::value gives a default-constructed card when the variant holds something else.
BlackjackCard cardOf(const QVariant &v)
{
    return v.value<BlackjackCard>();
}

// Same unpacking for a word-game tile; another type gives a default tile.
WordleTile tileOf(const QVariant &v)
{
    return v.value<WordleTile>();
}
} // namespace

QStringList GameViews::keyRows()
{
    // Three rows of 10, 9 and 7 letters.
    return {QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"), QStringLiteral("zxcvbnm")};
}

QVariantList GameViews::pavPile()
{
    // Each tile becomes a map whose keys the QML reads by name.
    auto tile = [](const char *letter, double goldOpacity, double rotation, double dx, double dy) {
        return QVariantMap{{QStringLiteral("letter"), QString::fromLatin1(letter)},
                           {QStringLiteral("goldOpacity"), goldOpacity},
                           {QStringLiteral("rotation"), rotation},
                           {QStringLiteral("dx"), dx},
                           {QStringLiteral("dy"), dy}};
    };
    return {tile("P", 1, -16, -9, 5), tile("A", 0.55, 7, 1, -6), tile("V", 0, 18, 11, 4)};
}

QVariantList GameViews::blackjackHubBacks()
{
    auto back = [](double dx, double rotation, bool gold) {
        return QVariantMap{{QStringLiteral("dx"), dx}, {QStringLiteral("rotation"), rotation},
                           {QStringLiteral("gold"), gold}};
    };
    // Two card backs; only the second one is gold.
    return {back(-7, -18, false), back(6, 12, true)};
}

QString GameViews::pageTitle(int page)
{
    // When GameRegistry has no entry for the page, the arcade's title is shown.
    const GameEntry *game = GameRegistry::find(page);
    return game ? game->title : GameRegistry::arcadeTitle();
}

QString GameViews::pageSubtitle(int page)
{
    const GameEntry *game = GameRegistry::find(page);
    // Same fallback as pageTitle, with the arcade's subtitle.
    return game ? game->subtitle : GameRegistry::arcadeSubtitle();
}

QString GameViews::viewSource(int page)
{
    const GameEntry *game = GameRegistry::find(page);
    // The registry holds the view as a Latin-1 C string.
    return game ? QString::fromLatin1(game->view) : QString();
}

QString GameViews::backSymbol(int page)
{
    // Only page 0 leads home; every other page leads back to the arcade.
    return page == 0 ? QStringLiteral("chevron.left") : QStringLiteral("square.grid.2x2.fill");
}

QString GameViews::backHelp(int page)
{
    return page == 0 ? QStringLiteral("Home") : QStringLiteral("Arcade");
}

// --- Opponent chips.

QStringList GameViews::versusTitles()
{
    return {QStringLiteral("Local"), QStringLiteral("Easy"), QStringLiteral("Medium"), QStringLiteral("Hard")};
}

QString GameViews::versusLevel(int choice)
{
    // Chips 1 to 3 map to allNPCLevels[0..2]; for example, choice 2 reads allNPCLevels[1]. Chip 0,
    // Local, and any other number give an empty level.
    return choice >= 1 && choice <= 3 ? rawValue(allNPCLevels[size_t(choice - 1)]) : QString();
}

bool GameViews::versusSelected(int choice, bool local, const QString &level)
{
    // Chip 0 is lit for a local game; a level chip is lit only when the game is not local and its
    // level matches.
    return choice == 0 ? local : !local && level == versusLevel(choice);
}

// --- Tic-tac-toe.

QString GameViews::toeTurnText(ToeEngine::Phase phase, bool local, bool redTurn)
{
    // Outside play the header shows the game's name.
    if (phase != ToeEngine::Phase::playing)
        return QStringLiteral("Tic-Tac-Toe");
    if (local)
        return redTurn ? QStringLiteral("Red\u2019s turn") : QStringLiteral("Blue\u2019s turn");
    return redTurn ? QStringLiteral("Your turn") : QStringLiteral("NPC");
}

QString GameViews::toeResultText(const QVariant &outcome, bool local)
{
    // A null or invalid outcome means play is still going, so nothing is shown.
    if (outcome.isNull() || !outcome.isValid())
        return QString();
    // Draw falls out of the switch, as does an int outside the enum, and both show "Draw".
    switch (ToeEngine::Outcome(outcome.toInt())) {
    case ToeEngine::Outcome::red: return local ? QStringLiteral("Red takes it") : QStringLiteral("You take it");
    case ToeEngine::Outcome::blue: return local ? QStringLiteral("Blue takes it") : QStringLiteral("NPC takes it");
    case ToeEngine::Outcome::draw: break;
    }
    return QStringLiteral("Draw");
}

int GameViews::toeLineMark(const QList<int> &cells, const QList<int> &winLine)
{
    // The line's mark is read from its first cell; an empty line or an index outside the board
    // gives 0.
    if (winLine.isEmpty() || winLine.first() < 0 || winLine.first() >= cells.size())
        return 0;
    return cells.at(winLine.first());
}

QColor GameViews::toeLineFill(int mark)
{
    // Mark 1 gets red and every other value gets blue, both at alpha 0.22.
    QColor c = mark == 1 ? QColor::fromRgbF(0.94f, 0.32f, 0.32f) : QColor::fromRgbF(0.38f, 0.58f, 1.0f);
    c.setAlphaF(0.22f);
    return c;
}

double GameViews::toeLineWidth(double size)
{
    // The floors keep small boards legible: a size of 20 gives 2.0, so 2.4 is used.
    return std::max(size * 0.1, 2.4);
}

double GameViews::toeMiniSpacing(double cell)
{
    return std::max(cell * 0.16, 1.5);
}

double GameViews::toeMiniRadius(double cell)
{
    return std::max(cell * 0.18, 1.5);
}

QString GameViews::toeCellName(int index, ToeMark mark)
{
    static const char *const places[] = {"Top left", "Top", "Top right", "Left", "Middle",
                                         "Right", "Bottom left", "Bottom", "Bottom right"};
    // Indices run 0 to 8, row by row; anything outside that gives an empty string.
    if (index < 0 || index >= int(std::size(places)))
        return {};
    const char *shown = mark == ToeMark::red ? "X" : mark == ToeMark::blue ? "O" : "empty";
    return QStringLiteral("%1, %2").arg(QLatin1String(places[index]), QLatin1String(shown));
}

QString GameViews::toeMoveText(int index, ToeMark mark, bool local)
{
    // Reuses the cell name with the empty mark, then cuts ", empty": "Top left, empty" becomes
    // "Top left".
    QString place = toeCellName(index, ToeMark::empty);
    place.chop(QStringLiteral(", empty").size());
    if (local)
        return QStringLiteral("%1 on %2").arg(mark == ToeMark::red ? QStringLiteral("X") : QStringLiteral("O")).arg(place);
    return mark == ToeMark::red ? QStringLiteral("You play %1").arg(place) : QStringLiteral("NPC plays %1").arg(place);
}

// --- Connect four.

QString GameViews::stack4ColumnName(int column, const QList<int> &board)
{
    int free = 0;
    // The board is stored column by column, Rows entries per column; an index past the list's end
    // reads as 1, not as empty.
    for (int row = 0; row < Stack4Engine::Rows; ++row)
        free += board.value(column * Stack4Engine::Rows + row, 1) == int(Stack4Engine::Slot::empty);
    if (free == 0)
        return QStringLiteral("Column %1, full").arg(column + 1);
    return QStringLiteral("Column %1, %2 free").arg(column + 1).arg(free);
}

QString GameViews::stack4DropText(int column, Stack4Engine::Slot colour, bool local)
{
    const bool red = colour == Stack4Engine::Slot::red;
    if (local)
        return QStringLiteral("%1 drops in column %2").arg(red ? QStringLiteral("Red") : QStringLiteral("Blue")).arg(column + 1);
    // Against the NPC, red is the player.
    return (red ? QStringLiteral("You drop in column %1") : QStringLiteral("NPC drops in column %1")).arg(column + 1);
}

QString GameViews::stack4StatusText(Stack4Engine::Phase phase, bool local, bool redTurn)
{
    if (phase != Stack4Engine::Phase::playing)
        return QStringLiteral("Stack4");
    if (local)
        return redTurn ? QStringLiteral("Red drops") : QStringLiteral("Blue drops");
    return redTurn ? QStringLiteral("Your drop") : QStringLiteral("NPC");
}

QString GameViews::stack4ResultText(Stack4Engine::Slot winner, bool local)
{
    switch (winner) {
    case Stack4Engine::Slot::red: return local ? QStringLiteral("Red takes it") : QStringLiteral("You take it");
    case Stack4Engine::Slot::blue: return local ? QStringLiteral("Blue takes it") : QStringLiteral("NPC takes it");
    case Stack4Engine::Slot::empty: break;
    }
    return QStringLiteral("Draw");
}

double GameViews::stack4DiscOpacity(int index, const QList<int> &winCells)
{
    // The opacity of a disc on the winning line is 1.0; every other disc is 0.92.
    return winCells.contains(index) ? 1.0 : 0.92;
}

// --- Blackjack.

QString GameViews::blackjackStatus(BlackjackEngine::Phase phase, const QString &message)
{
    using Phase = BlackjackEngine::Phase;
    // Settle shows the engine's own message, such as the hand's result.
    switch (phase) {
    case Phase::howto: return QStringLiteral("Blackjack");
    case Phase::betting: return QStringLiteral("Bet, then deal");
    case Phase::playing: return QStringLiteral("Your play");
    case Phase::waiting: return QStringLiteral("Table plays");
    case Phase::settle: return message;
    case Phase::broke: return QStringLiteral("Bust out");
    }
    return QString();
}

QString GameViews::blackjackTotalText(const QVariantList &cards, bool hidingHole)
{
    if (cards.isEmpty())
        return QString();
    // A lone card shows its full total even while hiding is requested, since there is no hole card
    // yet.
    if (hidingHole && cards.size() > 1)
        return QString::number(cardOf(cards.first()).value()) + QLatin1Char('+');
    QList<BlackjackCard> hand;
    hand.reserve(cards.size());
    for (const QVariant &c : cards)
        hand.append(cardOf(c));
    // With the hole card shown, the engine totals the whole hand.
    return QString::number(BlackjackEngine::total(hand));
}

QString GameViews::blackjackSuit(BlackjackCard::Suit suit)
{
    switch (suit) {
    case BlackjackCard::Suit::spades: return QStringLiteral("\u2660");
    case BlackjackCard::Suit::hearts: return QStringLiteral("\u2665");
    case BlackjackCard::Suit::diamonds: return QStringLiteral("\u2666");
    case BlackjackCard::Suit::clubs: break;
    }
    // Clubs, and any suit past the switch, get the club glyph.
    return QStringLiteral("\u2663");
}

namespace {
QString cardName(const BlackjackCard &card)
{
    static const char *const faces[] = {"Ace", "Jack", "Queen", "King"};
    static const char *const suits[] = {"spades", "hearts", "diamonds", "clubs"};
    // Rank 1 is Ace and ranks 11 to 13 use faces[rank - 10], for example 12 gives Queen; ranks
    // above 13 read as King and 2 to 10 as numbers. The suit index is clamped to 0..3.
    const QString rank = card.rank == 1 ? QLatin1String(faces[0])
        : card.rank >= 11              ? QLatin1String(faces[std::min<qint64>(card.rank, 13) - 10])
                                       : QString::number(card.rank);
    return rank + QStringLiteral(" of ") + QLatin1String(suits[std::clamp<qint64>(card.suit, 0, 3)]);
}
} // namespace

QString GameViews::blackjackDrawText(const QVariantList &cards, int from, bool dealer, bool hidingHole)
{
    QStringList names;
    // A negative start counts from 0; the dealer's card at index 1 is named "a card face down"
    // while it is hidden.
    for (int i = std::max(from, 0); i < cards.size(); ++i)
        names << (dealer && blackjackCardHidden(i, hidingHole) ? QStringLiteral("a card face down")
                                                                : cardName(cardOf(cards.at(i))));
    if (names.isEmpty())
        return QString();
    // While the hole is hidden no total is given; otherwise the full total follows, as in "You
    // draw 7 of hearts and King of spades, 17".
    const bool hidden = dealer && hidingHole && cards.size() > 1;
    return (dealer ? QStringLiteral("Dealer draws ") : QStringLiteral("You draw ")) + names.join(QStringLiteral(" and "))
        + (hidden ? QString() : QStringLiteral(", ") + blackjackTotalText(cards, false));
}

QString GameViews::blackjackHoleText(const QVariantList &cards)
{
    if (cards.size() < 2)
        return QString();
    // The hole card is index 1, and the total spoken counts every card in the hand.
    return QStringLiteral("Dealer turns %1, %2").arg(cardName(cardOf(cards.at(1))), blackjackTotalText(cards, false));
}

// --- Word game.

QString GameViews::wordleEndTitle(WordlePhase phase)
{
    switch (phase) {
    case WordlePhase::won: return QStringLiteral("Play again");
    case WordlePhase::lost: return QStringLiteral("Next word");
    case WordlePhase::playing: break;
    }
    // While playing there is no end button, so the title is empty.
    return QString();
}

QString GameViews::wordleScore(qint64 won, qint64 played)
{
    // Only the played count is floored at 0; the won count is shown as given.
    return QString::number(won) + QLatin1Char('/') + QString::number(std::max<qint64>(played, 0));
}

QString GameViews::wordleTileText(const QVariant &tileValue)
{
    const WordleTile tile = tileOf(tileValue);
    // Empty tiles show nothing; letters are uppercased.
    return tile.kind == WordleTile::Kind::empty ? QString() : tile.letter.toUpper();
}

namespace {
QColor markFill(int mark)
{
    // A mark value outside the enum gets the clear colour.
    switch (WordleMark(mark)) {
    case WordleMark::correct: return Palette::markCorrectColor;
    case WordleMark::present: return Palette::markPresentColor;
    case WordleMark::absent: return Palette::markAbsentColor;
    }
    return Palette::clearColor;
}
} // namespace

QColor GameViews::wordleTileFill(const QVariant &tileValue)
{
    const WordleTile tile = tileOf(tileValue);
    switch (tile.kind) {
    // A typed but unscored letter gets the strong fill, a scored tile its mark's colour, and an
    // empty tile the plain fill.
    case WordleTile::Kind::letter: return Palette::fillStrongColor;
    case WordleTile::Kind::marked: return markFill(int(tile.mark));
    case WordleTile::Kind::empty: break;
    }
    return Palette::fillColor;
}

QColor GameViews::wordleKeyFill(const QVariantMap &keys, const QString &letter)
{
    const auto it = keys.constFind(letter);
    // Keys maps a letter to its mark as an int; a letter not yet marked keeps the strong fill.
    if (it == keys.constEnd())
        return Palette::fillStrongColor;
    return markFill(it->toInt());
}

QString GameViews::wordleRowText(const QVariantList &tiles, int row)
{
    QString word;
    QStringList marks;
    // A row is five tiles starting at row * 5; if any of them is unscored, the whole row reads as
    // empty.
    for (int i = row * 5; i < row * 5 + 5; ++i) {
        const WordleTile tile = tileOf(tiles.value(i));
        if (tile.kind != WordleTile::Kind::marked)
            return QString();
        const QString letter = tile.letter.toUpper();
        word += letter;
        // Absent, or any other mark, is read as "not in the word".
        marks << letter + (tile.mark == WordleMark::correct   ? QStringLiteral(" in place")
                           : tile.mark == WordleMark::present ? QStringLiteral(" elsewhere")
                                                              : QStringLiteral(" not in the word"));
    }
    return word + QStringLiteral(": ") + marks.join(QStringLiteral(", "));
}

// --- Colour patterns.

QString GameViews::patternStatus(PatternEngine::Phase phase, int round)
{
    switch (phase) {
    // Each phase names the current round; howto shows the game's name.
    case PatternEngine::Phase::watch: return QStringLiteral("Watch \u00b7 round %1").arg(round);
    case PatternEngine::Phase::input: return QStringLiteral("Your turn \u00b7 round %1").arg(round);
    case PatternEngine::Phase::over: return QStringLiteral("Round %1").arg(round);
    case PatternEngine::Phase::howto: break;
    }
    return QStringLiteral("Color Patterns");
}

QString GameViews::patternBestText(qint64 best)
{
    // A best below 1 means no record yet, so nothing is shown.
    return best >= 1 ? QStringLiteral("Best %1").arg(best) : QString();
}

QString GameViews::patternOverText(int round, qint64 best)
{
    // Unlike patternBestText, this shows the best even when it is 0.
    return QStringLiteral("Round %1  \u00b7  Best %2").arg(round).arg(best);
}

QString GameViews::patternHueName(PatternHue hue)
{
    switch (hue) {
    case PatternHue::gold: return QStringLiteral("Gold");
    case PatternHue::sky: return QStringLiteral("Sky");
    case PatternHue::coral: return QStringLiteral("Coral");
    case PatternHue::green: break;
    }
    // Green, and any hue past the switch, are named Green.
    return QStringLiteral("Green");
}

QColor GameViews::patternHueColor(PatternHue hue)
{
    switch (hue) {
    case PatternHue::gold: return QColor::fromRgbF(1.0f, 0.84f, 0.40f);
    case PatternHue::sky: return QColor::fromRgbF(0.47f, 0.80f, 0.98f);
    case PatternHue::coral: return QColor::fromRgbF(1.0f, 0.48f, 0.42f);
    case PatternHue::green: break;
    }
    // Green, and any hue past the switch, get this colour.
    return QColor::fromRgbF(0.12f, 0.84f, 0.38f);
}
