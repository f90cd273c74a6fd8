/*
 * Tests `UserDefaults`, a store of typed values (bool, int, double, string, data) kept in a JSON
 * file. The file has a `format` number and a `values` object, and each entry in it is an object
 * with `type` and `value`. The fixture's `defaults` is a store, and `reopenDefaults` opens a fresh
 * store on the same file to show what was saved. The tests cover typed round trips, fallbacks,
 * cross-type reads, change notices and out-of-range numbers. They also cover damaged files, which
 * are read as far as they are whole and copied aside before being rewritten, and content from a
 * newer format, which is kept through saves.
 */
#include "core/userdefaults.h"
#include "support/pavlettest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <limits>
#include <vector>

class UserDefaultsTest : public PavletTest {
protected:
    // Writes content to path (relative to the test's folder), folders and all.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        // `tempPath` places the file under the test's folder, and `mkpath` makes any missing
        // parent folders first.
        const QString path = tempPath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        return path;
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        // A file that cannot be opened gives a marker, so it never compares equal to empty
        // expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
};

TEST_F(UserDefaultsTest, ValuesKeepTheirTypeAcrossARestart)
{
    defaults->setBool("flag", true);
    defaults->setInt("count", 9007199254740993LL); // not representable as a double
    defaults->setDouble("ratio", 0.25);
    defaults->setString("name", "Pavlet");
    // The explicit length of 3 is needed because the bytes start with a zero; the `0xff` byte
    // checks that raw bytes survive.
    defaults->setData("blob", QByteArray("\x00\x01\xff", 3));

    auto reopened = reopenDefaults();
    EXPECT_EQ(reopened->typeOf("flag"), UserDefaults::Type::Bool);
    EXPECT_EQ(reopened->typeOf("count"), UserDefaults::Type::Int);
    EXPECT_EQ(reopened->typeOf("ratio"), UserDefaults::Type::Double);
    EXPECT_EQ(reopened->typeOf("name"), UserDefaults::Type::String);
    EXPECT_EQ(reopened->typeOf("blob"), UserDefaults::Type::Data);
    EXPECT_TRUE(reopened->boolValue("flag"));
    // Passes only if the integer is saved exactly, since 2^53 + 1 would round to 2^53 through a
    // double.
    EXPECT_EQ(reopened->intValue("count"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(reopened->doubleValue("ratio"), 0.25);
    EXPECT_EQ(reopened->stringValue("name"), "Pavlet");
    EXPECT_EQ(reopened->dataValue("blob"), QByteArray("\x00\x01\xff", 3));
}

TEST_F(UserDefaultsTest, ReadsGiveTheFallbackAndNeverWrite)
{
    EXPECT_TRUE(defaults->boolValue("missing", true));
    EXPECT_EQ(defaults->intValue("missing", 7), 7);
    EXPECT_EQ(defaults->stringValue("missing", "x"), "x");
    EXPECT_TRUE(defaultsBool(*defaults, "missing", true));
    EXPECT_FALSE(defaults->contains("missing"));
    // Reads with fallbacks created no file at all.
    EXPECT_FALSE(QFile::exists(defaults->path()));
}

TEST_F(UserDefaultsTest, CrossTypeReadsConvertLikeTheSystemStore)
{
    defaults->setInt("n", 3);
    defaults->setString("s", "YES");
    defaults->setString("bad", "abc");
    // Int 3 reads as true and as 3.0, and the string "YES" reads as true. "abc" has no number, so
    // the int read gives its fallback of 42.
    EXPECT_TRUE(defaults->boolValue("n"));
    EXPECT_DOUBLE_EQ(defaults->doubleValue("n"), 3.0);
    EXPECT_TRUE(defaults->boolValue("s"));
    EXPECT_EQ(defaults->intValue("bad", 42), 42);
}

TEST_F(UserDefaultsTest, WritesAnnounceTheKeyAndRemoveForgetsIt)
{
    QSignalSpy spy(defaults.get(), &UserDefaults::changed);
    defaults->setString("a", "1");
    defaults->remove("a");
    defaults->remove("a"); // nothing left to remove: no second notice
    // The set and the first remove each send one notice.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), "a");
    // The removal reaches the file, not only memory.
    EXPECT_FALSE(reopenDefaults()->contains("a"));
}

TEST_F(UserDefaultsTest, DamagedFileReadsEmptyAndIsKeptBeforeTheFirstWrite)
{
    const QString path = writeFile("broken/defaults.json", "{ this is not json");
    UserDefaults store(path);
    EXPECT_FALSE(store.contains("anything"));
    EXPECT_EQ(store.stringValue("k", "fallback"), "fallback");
    EXPECT_EQ(contents(path), QByteArray("{ this is not json")); // untouched by reads

    store.setString("k", "v");
    // Before this first write replaces the damaged file, its bytes are copied aside as
    // `defaults.json.damaged-` plus a suffix.
    ASSERT_TRUE(store.flush());
    const QStringList kept = QDir(tempPath("broken")).entryList({"defaults.json.damaged-*"});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contents(tempPath("broken/" + kept.first())), QByteArray("{ this is not json"));
    EXPECT_EQ(UserDefaults(path).stringValue("k"), "v");
}

// A file cut short, endless, too large or of the wrong shape: every value
// whose entry is whole still reads, the rest read as their fallbacks, and
// right after the start the damaged file is set aside and written anew.
TEST_F(UserDefaultsTest, ADamagedFileKeepsEveryValueItCanStillRead)
{
    const QString path = tempPath("kept/defaults.json");
    {
        // Twelve keys, `k00` to `k11`. The file is read only after this store is gone.
        UserDefaults sound(path);
        for (int i = 0; i < 12; ++i)
            sound.setString(QString("k%1").arg(i, 2, 10, QChar('0')), QString("value %1").arg(i));
    }
    const QByteArray whole = contents(path);
    // Where each entry ends: a cut after it keeps it.
    QMap<QString, qsizetype> ends;
    for (const QString &key : QJsonDocument::fromJson(whole).object().value("values").toObject().keys())
        ends[key] = whole.indexOf('}', whole.indexOf('"' + key.toUtf8() + '"'));
    // What the file holds ("@" and a target: a link), and how far it is kept.
    std::vector<std::pair<QByteArray, qsizetype>> cases;
    // A fixed seed gives the same cuts on every run.
    QRandomGenerator random(96);
    for (int i = 0; i < 10; ++i) {
        // `bounded` excludes its upper end, so each cut is 1 to size - 3 bytes long and always
        // drops at least the last two bytes.
        const qsizetype cut = random.bounded(qsizetype(1), whole.size() - 2);
        cases.push_back({whole.left(cut), cut});
    }
    QByteArray huge = whole;
    // Inserts, right after `k05`, an entry whose value alone is `MaxFileBytes` long. `k00` to
    // `k05` must still read, and the later keys must not.
    huge.insert(ends["k05"] + 1, ", \"k05x\": {\"type\": \"string\", \"value\": \""
                                     + QByteArray(UserDefaults::MaxFileBytes, 'x') + "\"}");
    cases.push_back({huge, ends["k05"] + 1});
    // A link to `/dev/zero` gives endless content, so no entry is expected to be read.
    cases.push_back({"@/dev/zero", 0});
    // `values` is an array instead of an object, so nothing is kept.
    cases.push_back({R"({"values": [1, 2]})", 0});
    for (const auto &[content, keptUpTo] : cases) {
        SCOPED_TRACE(content.left(40).toStdString());
        // Each case starts in an empty folder, so copies from earlier cases are not found.
        QDir(tempPath("kept")).removeRecursively();
        QDir().mkpath(tempPath("kept"));
        const bool link = content.startsWith('@');
        if (link)
            ASSERT_TRUE(QFile::link(content.mid(1), path));
        else
            writeFile("kept/defaults.json", content);
        // The store is expected to warn about the damage, so its stderr output is captured and
        // dropped.
        testing::internal::CaptureStderr();
        UserDefaults store(path);
        for (auto it = ends.cbegin(); it != ends.cend(); ++it)
            EXPECT_EQ(store.contains(it.key()), it.value() < keptUpTo) << it.key().toStdString();
        // Lets the set-aside and rewrite, which follow construction, run before the results are
        // checked.
        QCoreApplication::processEvents();
        testing::internal::GetCapturedStderr();
        const QFileInfo kept(store.damagedCopyPath());
        // The copy holds the original bytes, or, for a link, is a link to the same target.
        EXPECT_EQ(link ? '@' + kept.symLinkTarget().toUtf8() : contents(kept.filePath()), content);
        // The rewritten file must read `k00` just as the store that recovered it does.
        EXPECT_EQ(UserDefaults(path).stringValue("k00", "gone"), store.stringValue("k00", "gone"));
        // Entries are checked in file order, so some were kept exactly when the cut reached past
        // `k00`'s end.
        EXPECT_EQ(store.keptFromDamaged() > 0, keptUpTo > ends["k00"]);
    }
}

TEST_F(UserDefaultsTest, ADamagedFileThatCannotBeCopiedIsNotReplaced)
{
    const QString path = writeFile("broken/defaults.json", "{ damaged");
    // An ordinary file at `blocker` makes the copies' folder `blocker/copies` impossible to
    // create.
    writeFile("blocker", ""); // a file where the copies' folder should be
    UserDefaults store(path, nullptr, tempPath("blocker/copies"));
    store.setString("k", "v");
    // The damaged file cannot be set aside, so the save is refused instead of overwriting it.
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastWriteSucceeded());
    EXPECT_EQ(store.stringValue("k"), "v") << "the value stays in memory";
    EXPECT_EQ(contents(path), QByteArray("{ damaged"));
}

TEST_F(UserDefaultsTest, OutOfRangeNumbersReadAsTheNearestInteger)
{
    const struct {
        const char *stored;
        qint64 expected;
    } cases[] = {
        {R"({"type":"int","value":1e300})", std::numeric_limits<qint64>::max()},
        {R"({"type":"int","value":-1e300})", std::numeric_limits<qint64>::min()},
        {R"({"type":"int","value":9223372036854775807.0})", std::numeric_limits<qint64>::max()},
        {R"({"type":"int","value":-42.7})", -42},
        {R"({"type":"double","value":1e300})", std::numeric_limits<qint64>::max()},
        {R"({"type":"double","value":-1e300})", std::numeric_limits<qint64>::min()},
    };
    for (const auto &c : cases) {
        // Wraps each stored entry in a format-1 file under the key `n`.
        const QString path = writeFile("numbers.json", QByteArray(R"({"format":1,"values":{"n":)") + c.stored + "}}");
        EXPECT_EQ(UserDefaults(path).intValue("n", 7), c.expected) << c.stored;
    }
}

// A file written by a newer version: what this one does not understand
// reads as nothing and comes back whole after its own saves; a key it
// writes itself replaces the entry it did not understand.
TEST_F(UserDefaultsTest, WhatANewerVersionWroteSurvivesEverySave)
{
    // Format 2 adds an unknown top-level `profiles` and entries of an unknown `colour` type.
    const QString path = writeFile("newer/defaults.json", R"({
        "format": 2,
        "profiles": {"work": ["clocks", "timer"]},
        "values": {
            "accent": {"type": "colour", "value": "#ff8800"},
            "tint": {"type": "colour", "value": "#112233"},
            "name": {"type": "string", "value": "Pavlet"}
        }
    })");
    {
        UserDefaults store(path);
        // An entry of an unknown type reads as absent.
        EXPECT_FALSE(store.contains("accent"));
        EXPECT_EQ(store.stringValue("name"), "Pavlet");
        store.setBool("flag", true);
        ASSERT_TRUE(store.flush());
        // Overwrites the unknown-typed `tint` with a string of this version's own type.
        store.setString("tint", "teal");
        ASSERT_TRUE(store.flush());
    }
    const QJsonObject root = QJsonDocument::fromJson(contents(path)).object();
    EXPECT_EQ(root.value("format").toInt(), 2);
    EXPECT_EQ(root.value("profiles").toObject().value("work").toArray(), QJsonArray({"clocks", "timer"}));
    const QJsonObject values = root.value("values").toObject();
    EXPECT_EQ(values.value("accent").toObject(), QJsonObject({{"type", "colour"}, {"value", "#ff8800"}}));
    EXPECT_EQ(values.value("name").toObject().value("value").toString(), "Pavlet");
    EXPECT_EQ(values.value("flag").toObject().value("value").toBool(), true);
    EXPECT_EQ(values.value("tint").toObject(), QJsonObject({{"type", "string"}, {"value", "teal"}}));

    UserDefaults again(path);
    // Removing a key whose entry was never understood still drops it from the saved file.
    again.remove("accent");
    ASSERT_TRUE(again.flush());
    EXPECT_FALSE(QJsonDocument::fromJson(contents(path)).object().value("values").toObject().contains("accent"));
    EXPECT_EQ(UserDefaults(path).stringValue("tint"), "teal");
}
