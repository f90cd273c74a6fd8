/*
 * End-to-end tests that drive the island through Journey: each test shows only the named module
 * cards by writing every other module into the disabledModules default, starts the island, then
 * walks a list of named steps, each an action with an optional check. Helpers find items by class
 * and property: menu entries in on-screen order, text fields by placeholder, and Clipboard copy
 * buttons by their row's preview. The clipboard test uses an external xclip process to copy and
 * paste, and SilentClipboardOwner to hold a selection it never serves, while Patience::TurnWatch
 * times the island's event loop.
 */
#include "journey.h"

#include "core/userdefaults.h"
#include "island/notchviewmodel.h"
#include "support/patience.h"
#include "support/silentclipboardowner.h"

#include <QProcess>
#include <QQuickItem>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <list>

namespace {

// Only these modules' cards on Home.
JourneySetup only(const QString &cards)
{
    // Only modules named here can be hidden; one left off this list stays on Home whatever the
    // argument says. The list holds 19 ids.
    static const QStringList all = {"player", "timer", "clocks", "weather", "calendar", "system", "network",
                                    "clipboard", "notes", "shortcuts", "awake", "quote", "bluetooth", "eyeStrain",
                                    "speedTest", "youtube", "spotify", "compress", "micCheck"};
    QStringList hidden;
    for (const QString &id : all) {
        // Matching is exact and spaces are not trimmed, so "clipboard,notes" keeps those two and
        // hides the other 17, while "clipboard, notes" would hide notes.
        if (!cards.split(',').contains(id))
            hidden << id;
    }
    JourneySetup setup;
    // hidden is captured by value because prepare runs later, after only() has returned.
    setup.prepare = [hidden](UserDefaults &d) { d.setString("disabledModules", hidden.join(',')); };
    return setup;
}

QStringList menuTexts(Journey &j)
{
    QList<QQuickItem *> entries = j.items("QQuickMenuItem", [](QQuickItem *i) { return i->isVisible(); });
    QList<QQuickItem *> separators = j.items("QQuickMenuSeparator", [](QQuickItem *i) { return i->isVisible(); });
    // Separators join the entries before sorting so that each keeps its place between them.
    entries += separators;
    // Sorting by screen y gives top-to-bottom order however the items sit in the item tree.
    std::sort(entries.begin(), entries.end(), [&](QQuickItem *a, QQuickItem *b) {
        return j.screenPoint(a).y() < j.screenPoint(b).y();
    });
    QStringList texts;
    for (QQuickItem *e : entries)
        texts << (e->inherits("QQuickMenuSeparator") ? QStringLiteral("—") : e->property("text").toString());
    return texts;
}

QQuickItem *field(Journey &j, const QString &placeholder)
{
    // The placeholder must match in full.
    return j.item("QQuickTextField", [&](QQuickItem *i) { return i->property("placeholderText").toString() == placeholder; });
}

} // namespace

// The YouTube card: a link typed whole into its field, the Save menu's
// formats in order.
TEST(MediaDownloadCard, TypedLinkAndTheSaveMenu)
{
    Journey j(only("youtube"));
    ASSERT_TRUE(j.start());
    const QString link = "https://youtu.be/abc123";
    walk(j, {
        {"open Home", [](Journey &j) { ASSERT_TRUE(j.openHome()); }},
        {"click the link field", [](Journey &j) { j.click(field(j, "Paste a YouTube link")); }},
        {"type a link", [&](Journey &j) { j.hands().type(link); },
         [&](Journey &j) { EXPECT_EQ(j.focusedText(), link); }},
        {"open the Save menu", [](Journey &j) { j.click(j.text("Save")); },
         [](Journey &j) {
             // Entries are listed top to bottom, with the separator before the last entry.
             EXPECT_EQ(menuTexts(j), QStringList({"MP4", "MP3", "MOV", "—", "How it works"}));
         }},
        {"close the menu with a click on the field", [](Journey &j) { j.click(field(j, "Paste a YouTube link")); },
         [](Journey &j) { EXPECT_TRUE(menuTexts(j).isEmpty()); }},
        {"Tab to Save and Return: the menu opens with the keys on its first entry, and Escape gives them back",
         [](Journey &j) {
             const auto keysOn = [&](const QString &text) {
                 // A menu entry is compared by its text and any other item, such as the Save
                 // button, by its label.
                 return j.focused() && j.focused()->property(j.focused()->inherits("QQuickMenuItem") ? "text" : "label") == text; };
             // At most five Tabs; if Save is not reached, Return goes to whatever holds the keys
             // and the wait below fails.
             for (int i = 0; i < 5 && !keysOn("Save"); ++i)
                 j.tab();
             j.hands().key("Return");
             EXPECT_TRUE(j.waitFor([&] { return keysOn("MP4"); }, 5000, "the keys on the menu's entry"));
             j.hands().key("Escape");
             EXPECT_TRUE(j.waitFor([&] { return keysOn("Save"); }, 5000, "the keys back on Save"));
         }},
        {"close and reopen: the link stays", [&](Journey &j) {
             // The link is checked on the field found after the island has been collapsed and Home
             // opened again.
             ASSERT_TRUE(j.collapse());
             ASSERT_TRUE(j.openHome());
         },
         [&](Journey &j) {
             QQuickItem *f = field(j, "Paste a YouTube link");
             ASSERT_TRUE(f);
             EXPECT_EQ(f->property("text").toString(), link);
         }},
    });
}

// The speed test against a server that answers every request: it runs, and
// closing the island in the middle leaves nothing broken.
TEST(SpeedTestCard, RunsAndSurvivesACollapse)
{
    Journey j(only("speedTest"));
    j.web().setHandler([](const LocalHttpServer::Request &, LocalHttpServer::Reply &reply) {
        // Every request gets the same 64 KiB body of 'x' bytes, enough for the test to measure.
        reply = LocalHttpServer::Reply();
        reply.contentType = "application/octet-stream";
        reply.body = QByteArray(64 * 1024, 'x');
        return true;
    });
    ASSERT_TRUE(j.start());
    walk(j, {
        {"open Home", [](Journey &j) { ASSERT_TRUE(j.openHome()); }},
        {"start the test", [](Journey &j) { j.click(j.text("Run")); },
         [](Journey &j) { EXPECT_TRUE(j.waitFor([&] { return j.web().requestCount() > 0; }, 5000)); }},
        {"close the island while it measures", [](Journey &j) { ASSERT_TRUE(j.collapse()); }},
        {"open Home again", [](Journey &j) { ASSERT_TRUE(j.openHome()); }},
    });
}

namespace {

// Another program copies the bytes (or selects them), as xclip does; true
// once it holds them.
bool copyElsewhere(const QByteArray &bytes, const QString &selection = QStringLiteral("clipboard"))
{
    QProcess xclip;
    // With -i, xclip reads its standard input into the named selection.
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), selection, QStringLiteral("-i")});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(bytes);
    // Closing the write channel ends xclip's input; until then it goes on waiting for bytes.
    xclip.closeWriteChannel();
    // A child of xclip's stays behind, holding the clipboard until the next
    // copy.
    return xclip.waitForFinished(30000) && xclip.exitCode() == 0;
}

// What another program pastes; the island serves it meanwhile.
QByteArray pasteElsewhere(Journey &j)
{
    QProcess xclip;
    // With -o, xclip prints what the clipboard holds.
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    QByteArray out;
    // Output is gathered as it arrives, so a large paste does not have to sit in the pipe until
    // the end.
    QObject::connect(&xclip, &QProcess::readyReadStandardOutput, [&] { out += xclip.readAllStandardOutput(); });
    // The wait goes through j.waitFor rather than blocking on the process, so the island can serve
    // the paste while xclip runs. The result of the wait is not checked; after a timeout the bytes
    // read so far are returned.
    j.waitFor([&] { return xclip.state() == QProcess::NotRunning; }, 30000, "another program to paste");
    // Picks up bytes that came after the last readyRead signal.
    out += xclip.readAllStandardOutput();
    return out;
}

// The copy button of the Clipboard card's row whose preview starts so.
QQuickItem *copyButton(Journey &j, const QString &preview)
{
    return j.item("IslandIconButton", [&](QQuickItem *button) {
        // Only buttons whose help is "Copy" and that have a parent count; the parent's children
        // form the row.
        if (button->property("help").toString() != QLatin1String("Copy") || !button->parentItem())
            return false;
        const QList<QQuickItem *> row = button->parentItem()->childItems();
        // The row matches when any sibling's text starts with the given preview.
        return std::any_of(row.begin(), row.end(), [&](QQuickItem *i) { return i->property("text").toString().startsWith(preview); });
    });
}

// What the Scratch pad holds.
QByteArray padText(Journey &j)
{
    // Without a pad the result is empty. The text goes to UTF-8 so it compares with the copied
    // bytes.
    return j.scratchPad() ? j.scratchPad()->property("text").toString().toUtf8() : QByteArray();
}

} // namespace

// What another program copied comes back from the Clipboard card byte for
// byte: indented code with its white space, and a text of 5 MB. Pasted into
// the Scratch pad, the 5 MB text is refused, the code goes in, and with
// owners that never answer the paste (Ctrl+V, the middle button) the island
// goes on answering and the pad says so.
TEST(ClipboardCard, PickingAnEntryGivesBackExactlyWhatWasCopied)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed";
    Journey j(only("clipboard,notes"));
    ASSERT_TRUE(j.start());
    const QByteArray code = "    indented code\n\tline2\n";
    // The big text begins and ends with white space and holds two-byte UTF-8 sequences, so any
    // trimming or re-encoding would change it. The loop adds lines until it reaches 5 MiB.
    QByteArray big = "  ";
    for (int i = 0; big.size() < 5 * 1024 * 1024; ++i)
        big += "line " + QByteArray::number(i) + " of a long log, with \xc3\xa9t\xc3\xa9 in it\n";
    big += " \n";
    // The island's event loop turns all the while a paste is read.
    std::list<SilentClipboardOwner> silent;
    const qint64 turnBound = Patience::turnBound(250);
    Patience::TurnWatch turns;
    const auto watch = [&] { turns.start(); };
    // Shared by the last two steps: waits for the error, stops the watch, checks that no turn ran
    // past the bound, and checks that the pad still holds the code and the selection, untouched by
    // the failed paste.
    const auto answersAndSays = [&](Journey &j) {
        EXPECT_TRUE(j.waitFor([&] { return j.text("Couldn't read the clipboard"); }, 30000, "the pad to say so"));
        turns.stop();
        EXPECT_LT(turns.longestHeld(), turnBound) << "the island stood still; its longest turn took " << turns.longest()
                                                  << " ms";
        EXPECT_EQ(padText(j), code + "selected");
    };
    auto holds = [](Journey &j, int entries) {
        // Waits for exactly that many entries, so the 5 MB copy must arrive as a second entry and
        // not replace the first.
        return j.waitFor([&] { return j.island().clipboard().items.size() == entries; }, 15000,
                         "the Clipboard card to take the copy");
    };
    walk(j, {
        {"copy indented code in another program", [&](Journey &) { ASSERT_TRUE(copyElsewhere(code)); },
         [&](Journey &j) { EXPECT_TRUE(holds(j, 1)); }},
        {"copy 5 MB of text in another program", [&](Journey &) { ASSERT_TRUE(copyElsewhere(big)); },
         [&](Journey &j) { EXPECT_TRUE(holds(j, 2)); }},
        {"open Home", [](Journey &j) { ASSERT_TRUE(j.openHome()); },
         [](Journey &j) { EXPECT_TRUE(copyButton(j, "indented code \tline2")); }},
        {"pick the indented code", [](Journey &j) { j.click(copyButton(j, "indented code \tline2")); },
         [&](Journey &j) { EXPECT_EQ(pasteElsewhere(j), code); }},
        {"pick the 5 MB text", [&](Journey &j) { j.click(copyButton(j, "line 0 of a long log")); },
         [&](Journey &j) {
             const QByteArray pasted = pasteElsewhere(j);
             // Sizes are compared first, so a mismatch reports two lengths instead of 5 MB of
             // bytes.
             EXPECT_EQ(pasted.size(), big.size());
             EXPECT_TRUE(pasted == big);
         }},
        {"Ctrl+V of the 5 MB text in the Scratch pad", [&](Journey &j) {
             j.click(j.scratchPad());
             j.hands().key("v", false, true);
         },
         [&](Journey &j) {
             EXPECT_TRUE(j.waitFor([&] { return j.text("Clipboard text is too large"); }, 5000, "the pad to say so"));
             // The refused paste must leave the pad empty.
             EXPECT_EQ(j.scratchPad()->property("text").toString(), QString());
         }},
        {"pick the code, Shift+Insert it, middle-click a selection after it", [&](Journey &j) {
             j.click(copyButton(j, "indented code \tline2"));
             j.click(j.scratchPad());
             // Shift+Insert pastes the clipboard, which now holds the picked code.
             j.hands().key("Insert", true);
             ASSERT_TRUE(j.waitFor([&] { return padText(j) == code; }, 5000, "the code in the pad"));
             // The word goes into the primary selection, which a middle click pastes.
             ASSERT_TRUE(copyElsewhere("selected", "primary"));
             // Button 2 clicks near the pad's bottom-right corner; the check expects the selection
             // to land after the code.
             j.hands().click(j.screenPoint(j.scratchPad(), {j.scratchPad()->width() - 2, j.scratchPad()->height() - 2}), 2);
         },
         [&](Journey &j) { EXPECT_TRUE(j.waitFor([&] { return padText(j) == code + "selected"; }, 5000, "the selection")); }},
        {"Ctrl+V with an owner that never answers", [&](Journey &j) {
             // This owner claims CLIPBOARD and never answers, so the paste below can only fail.
             silent.emplace_back("CLIPBOARD");
             watch();
             j.hands().key("v", false, true);
         },
         answersAndSays},
        {"middle-click with a selection whose owner never answers", [&](Journey &j) {
             // The error from the previous step must go first, or the wait in answersAndSays would
             // see the old message.
             ASSERT_TRUE(j.waitFor([&] { return !j.text("Couldn't read the clipboard"); }, 10000, "the word to go"));
             silent.emplace_back("PRIMARY");
             watch();
             j.hands().click(j.screenPoint(j.scratchPad()), 2);
         },
         answersAndSays},
    });
}
