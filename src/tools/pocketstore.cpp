#include "tools/pocketstore.h"

#include "core/atomicfile.h"
#include "core/clock.h"
#include "core/executor.h"
#include "core/publish.h"
#include "core/storedfile.h"
#include "core/userdefaults.h"
#include "platform/clipboard.h"
#include "platform/filecopy.h"
#include "tools/toolfolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <map>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace {

// Runs then on the main thread: at once when called there, else queued.
void onMainThread(std::function<void()> then)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::AutoConnection);
}

// The names a folder holds, as the pocket lists them.
QSet<QString> namesIn(const QString &folder)
{
    QSet<QString> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(std::filesystem::path(QFile::encodeName(folder).toStdString()), ec), end;
         !ec && it != end; it.increment(ec))
        names.insert(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string())));
    return names;
}

} // namespace

// ---- PocketItemModel ----

PocketItemModel::PocketItemModel(const QString &folder, Executor *executor, QObject *parent)
    : QAbstractListModel(parent), m_folder(folder), m_executor(executor)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &PocketItemModel::refreshMissing);
}

QString PocketItemModel::path(const PocketItem &item) const
{
    return QDir(m_folder).filePath(item.filename);
}

void PocketItemModel::refreshMissing()
{
    // The folder itself may have been made, or made again, since.
    if (m_watcher.directories().isEmpty() && QFileInfo(m_folder).isDir())
        m_watcher.addPath(m_folder);
    // Changes while the folder is looked through (a drop of many files)
    // come to one more look once it is done.
    if (m_looking) {
        m_lookAgain = true;
        return;
    }
    if (m_items.isEmpty()) {
        m_missing.clear();
        return;
    }
    m_looking = true;
    // The names are looked up away from the island's thread: with many held
    // files, going through them, building, searching and freeing the
    // folder's set takes a while. The rows go along shared, not copied.
    QPointer<PocketItemModel> self(this);
    m_executor->run([self, folder = m_folder, held = m_items] {
        QSet<QUuid> gone;
        {
            const QSet<QString> present = namesIn(folder);
            for (const PocketItem &item : held) {
                if (!present.contains(item.filename))
                    gone.insert(item.id);
            }
        }
        onMainThread([self, gone = std::move(gone)] {
            if (!self)
                return;
            self->m_looking = false;
            self->applyGone(gone);
            if (std::exchange(self->m_lookAgain, false))
                self->refreshMissing();
        });
    });
}

void PocketItemModel::applyGone(const QSet<QUuid> &goneIds)
{
    int first = -1, last = -1;
    for (int i = 0; i < count(); ++i) {
        const PocketItem &item = m_items.at(i);
        const bool gone = goneIds.contains(item.id);
        if (gone == m_missing.contains(item.id))
            continue;
        if (gone)
            m_missing.insert(item.id);
        else
            m_missing.remove(item.id);
        if (first < 0)
            first = i;
        last = i;
    }
    if (first >= 0)
        emit dataChanged(index(first), index(last), {MissingRole});
}

QVariant PocketItemModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const PocketItem &item = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return item.idText();
    case Qt::DisplayRole:
    case NameRole:
        return item.name;
    case FilenameRole:
        return item.filename;
    case IsDirectoryRole:
        return item.isDirectory;
    case ByteCountRole:
        return item.byteCount;
    case AddedAtRole:
        return item.addedAt;
    case PathRole:
        return path(item);
    case MissingRole:
        return m_missing.contains(item.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> PocketItemModel::roleNames() const
{
    return {{IdRole, "itemId"},           {NameRole, "name"},           {FilenameRole, "filename"},
            {IsDirectoryRole, "isDirectory"}, {ByteCountRole, "byteCount"}, {AddedAtRole, "addedAt"},
            {PathRole, "path"},         {MissingRole, "missing"}};
}

void PocketItemModel::prepend(const QList<PocketItem> &batch)
{
    if (batch.isEmpty())
        return;
    // A batch larger than a view shows pushes every row it had out of sight.
    // Told as an insertion, the view would move each of those rows out with
    // its displacement transition, and one left behind stays drawn under
    // the new first row until the list scrolls; told as a new list, the view
    // draws the rows in sight once, afresh.
    if (batch.size() > bigBatch) {
        beginResetModel();
        m_items = batch + m_items;
        endResetModel();
    } else {
        beginInsertRows(QModelIndex(), 0, int(batch.size()) - 1);
        m_items = batch + m_items;
        endInsertRows();
    }
    emit countChanged();
    refreshMissing();
}

void PocketItemModel::removeId(const QUuid &id)
{
    bool removed = false;
    for (int i = int(m_items.size()) - 1; i >= 0; --i) {
        if (m_items.at(i).id == id) {
            beginRemoveRows(QModelIndex(), i, i);
            m_items.removeAt(i);
            endRemoveRows();
            m_missing.remove(id);
            removed = true;
        }
    }
    if (removed)
        emit countChanged();
}

void PocketItemModel::reset(const QList<PocketItem> &items)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    m_missing.clear();
    endResetModel();
    if (count() != before)
        emit countChanged();
    refreshMissing();
}

// ---- PocketStore ----

namespace {

// One plain name: no folder separators, not "." or "..", no NUL (the
// system would read "a.txt\0" as "a.txt", another row's copy).
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(QChar(0)) && name != u"." && name != u"..";
}

std::filesystem::path fsPath(const QByteArray &bytes)
{
    return std::filesystem::path(bytes.toStdString());
}

std::filesystem::path fsPath(const QString &path)
{
    return fsPath(QFile::encodeName(path));
}

// A path's last component, as the pocket shows it; bytes that are not
// UTF-8 show as replacement characters.
QString lastComponent(const QByteArray &path)
{
    return QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
}

QString lastComponent(const QUrl &url)
{
    const QByteArray path = ToolFolders::localPath(url);
    return !path.isEmpty() ? lastComponent(path) : QFileInfo(url.path()).fileName().remove(QChar(0));
}

bool removePath(const QString &path)
{
    std::error_code ec;
    std::filesystem::remove_all(fsPath(path), ec);
    return !ec;
}

// Whether path is base or inside it; both canonical.
bool within(const std::filesystem::path &path, const std::filesystem::path &base)
{
    const auto [end, rest] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return end == base.end();
}

// Copies a file or folder tree, following the links in it: a link is
// copied as what it points at, so that the copy stands on its own. A link
// to something inside the tree, or to something already copied, stays a
// (relative) link to its copy, so that each file is copied once and a loop
// is never followed; one that points nowhere, at a folder holding the tree,
// or into the copy being made stays as it was. Pipes, devices and the
// kernel's own files (/proc, /sys) are refused, whether reached by a link
// or not. Files keep their holes.
class TreeCopy {
public:
    // root: the tree, canonical; destination: where its copy goes, absolute;
    // pocket: the pocket folder, canonical.
    TreeCopy(const std::filesystem::path &root, const std::filesystem::path &destination,
             const std::filesystem::path &pocket, const std::atomic<bool> *stop)
        : m_root(root), m_destination(destination), m_pocket(pocket), m_stop(stop)
    {
        // The copy is looked for by where it really lies.
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::canonical(destination.parent_path(), ec);
        if (!ec)
            m_destinationReal = parent / destination.filename();
    }

    bool copy(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &ec)
    {
        namespace fs = std::filesystem;
        if (m_stop && m_stop->load(std::memory_order_relaxed)) {
            ec = std::make_error_code(std::errc::operation_canceled);
            return false;
        }
        struct stat st;
        if (::lstat(from.c_str(), &st) != 0) {
            ec = std::error_code(errno, std::generic_category());
            return false;
        }
        m_copied.emplace(std::pair(st.st_dev, st.st_ino), to);
        if (S_ISREG(st.st_mode))
            return platform::copyFileKeepingHoles(from.c_str(), to.c_str(), m_stop, ec);
        if (!S_ISDIR(st.st_mode) || platform::onKernelFileSystem(from.c_str())) {
            ec = std::make_error_code(std::errc::not_supported);
            return false;
        }
        if (!fs::create_directory(to, ec))
            return false;
        for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
            if (!entry(it->path(), to / it->path().filename(), ec))
                return false;
        }
        return !ec;
    }

private:
    bool entry(const std::filesystem::path &from, const std::filesystem::path &to, std::error_code &ec)
    {
        namespace fs = std::filesystem;
        if (!fs::is_symlink(fs::symlink_status(from, ec)))
            return !ec && copy(from, to, ec);
        std::error_code unresolved;
        const fs::path target = fs::canonical(from, unresolved);
        struct stat st;
        const bool resolved = !unresolved && ::stat(target.c_str(), &st) == 0;
        const auto found = resolved ? m_copied.find(std::pair(st.st_dev, st.st_ino)) : m_copied.end();
        fs::path copy;
        if (found != m_copied.end())
            copy = found->second;
        else if (resolved && within(target, m_root))
            copy = m_destination / target.lexically_relative(m_root);
        // A link into the copy under way would have it copy itself, deeper
        // each time, until paths grow too long.
        const bool intoCopy = resolved && !m_destinationReal.empty() && within(target, m_destinationReal);
        if (copy.empty() && (!resolved || intoCopy || within(m_root, target) || within(m_pocket, target))) {
            fs::copy_symlink(from, to, ec);
            return !ec;
        }
        if (copy.empty())
            return this->copy(target, to, ec);
        fs::create_symlink(copy.lexically_relative(to.parent_path()), to, ec);
        return !ec;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_destination;
    std::filesystem::path m_destinationReal;
    std::filesystem::path m_pocket;
    const std::atomic<bool> *m_stop;
    std::map<std::pair<dev_t, ino_t>, std::filesystem::path> m_copied;
};

bool pathTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The name a copy of name gets in folder: name itself, else "base 2.ext",
// "base 3.ext", …, skipping what the folder holds and the names in taken.
QString freeName(const QString &folder, const QString &name, const QSet<QString> &taken)
{
    const QFileInfo info(name);
    QString base = info.completeBaseName();
    QString ext = info.suffix();
    if (base.isEmpty()) { // ".profile": no extension to split off
        base = name;
        ext.clear();
    }
    const QDir dir(folder);
    const auto isFree = [&](const QString &candidate) {
        return !taken.contains(candidate) && !pathTaken(dir.filePath(candidate));
    };
    QString candidate = name;
    for (qint64 n = 2; !isFree(candidate); ++n)
        candidate = base + u' ' + QString::number(n) + (ext.isEmpty() ? QString() : u'.' + ext);
    return candidate;
}

// Gives the whole copy at part its name in the pocket, never over what is
// there.
bool takeName(const std::filesystem::path &part, const std::filesystem::path &target, bool &clash)
{
    clash = false;
    if (::renameat2(AT_FDCWD, part.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        clash = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse a name that is taken.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
        clash = true;
        return false;
    }
    std::filesystem::rename(part, target, ec);
    return !ec;
}

// Copies what url names into the work folder, and once whole gives it a
// free name in folder; away from the main thread.
bool holdOne(const QUrl &url, const QString &folder, const QString &work, QSet<QString> &taken,
             const QDateTime &addedAt, const std::atomic<bool> *stop, QList<PocketItem> &batch)
{
    namespace fs = std::filesystem;
    const QByteArray sourceBytes = ToolFolders::localPath(url);
    if (sourceBytes.isEmpty())
        return false;
    const fs::path source = fsPath(sourceBytes);
    std::error_code ec;
    const fs::file_status link = fs::symlink_status(source, ec);
    if (ec || !fs::exists(link))
        return false;

    // A link is held as a copy of what it points at; one that points
    // nowhere or into a loop has nothing to hold.
    const fs::path canonicalPath = fs::canonical(source, ec);
    if (ec)
        return false;
    // The pocket folder itself, or a folder holding it, would be copied
    // into itself without end.
    const fs::path pocket = fs::canonical(fsPath(folder), ec);
    if (ec || within(pocket, canonicalPath))
        return false;
    const fs::path workPath = fs::canonical(fsPath(work), ec);
    if (ec || within(workPath, canonicalPath))
        return false;

    const bool isDirectory = fs::is_directory(canonicalPath, ec);
    // The copy takes the name as the pocket shows it: always valid text,
    // so the index and the views name the copy exactly.
    const QString name = lastComponent(sourceBytes);
    // The copy is made under a name of its own in the work folder; one cut
    // short there is never listed, and is removed at the next start.
    const fs::path part = workPath / ("part-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    if (!TreeCopy(canonicalPath, part, pocket, stop).copy(canonicalPath, part, ec)) {
        removePath(QFile::decodeName(QByteArray::fromStdString(part.string())));
        return false;
    }
    QString filename;
    for (int tries = 0;; ++tries) {
        filename = freeName(folder, name, taken);
        bool clash = false;
        if (takeName(part, fsPath(QDir(folder).filePath(filename)), clash))
            break;
        // Another file took that name meanwhile: the next free one.
        if (!clash || tries == 100) {
            removePath(QFile::decodeName(QByteArray::fromStdString(part.string())));
            return false;
        }
        taken.insert(filename);
    }
    qint64 byteCount = 0;
    if (!isDirectory) {
        // The size of what a link points at, as a file's own size.
        const auto size = fs::file_size(source, ec);
        byteCount = ec ? 0 : qint64(size);
    }
    taken.insert(filename);
    PocketItem item;
    item.id = QUuid::createUuid();
    item.name = name;
    item.filename = filename;
    item.isDirectory = isDirectory;
    item.byteCount = byteCount;
    item.addedAt = addedAt;
    batch.append(item);
    return true;
}

// What copying one drop made, and the names of what it could not hold.
struct Held {
    QList<PocketItem> batch;
    QStringList missed;
};

Held holdAll(const QList<QUrl> &urls, const QString &folder, const QString &work, QSet<QString> taken,
             const QDateTime &addedAt, const std::atomic<bool> *stop)
{
    QDir().mkpath(folder);
    QDir().mkpath(work);
    Held held;
    for (const QUrl &url : urls) {
        if (!holdOne(url, folder, work, taken, addedAt, stop, held.batch))
            held.missed.append(lastComponent(url));
    }
    return held;
}

// The local file addresses of a text/uri-list: one a line, "#" starts a
// comment. At most PocketStore::MaxTake are read; total counts them all.
QList<QUrl> readList(const QByteArray &list, qsizetype &total);

// The clipboard's image and text as taken on the main thread, to be written
// to a file away from it.
struct Snapshot {
    QByteArray png;
    QImage image;
    QString text;
    QString stamp;
    QString folder;
};

// The file a snapshot was written to, else why it was not; both empty when
// it held nothing to write.
struct Written {
    QString path;
    QString error;
};

Written writeSnapshot(const Snapshot &snapshot)
{
    QByteArray png = snapshot.png;
    if (!png.isEmpty()) {
        // Kept as the owner sent it, once it reads as a whole image.
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        if (!reader.canRead() || reader.read().isNull())
            png.clear();
    } else if (!snapshot.image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!snapshot.image.save(&buffer, "PNG"))
            png.clear();
    }
    QDir().mkpath(snapshot.folder);
    if (!png.isEmpty()) {
        const QString path = QDir(snapshot.folder).filePath(QStringLiteral("Clipboard ") + snapshot.stamp + QStringLiteral(".png"));
        if (!AtomicFile::write(path, png))
            return {QString(), QStringLiteral("Couldn't hold that image")};
        return {path, QString()};
    }
    const QString text = snapshot.text.trimmed();
    if (!text.isEmpty()) {
        const QString path = QDir(snapshot.folder).filePath(QStringLiteral("Clipboard ") + snapshot.stamp + QStringLiteral(".txt"));
        if (!AtomicFile::write(path, text.toUtf8()))
            return {QString(), QStringLiteral("Couldn't hold that text")};
        return {path, QString()};
    }
    return {};
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

} // namespace

namespace {

// An address given as bytes: bytes beyond ASCII (a name that is not UTF-8
// among them) are percent-encoded first, so that none is lost to decoding.
QUrl addressFromBytes(const QByteArray &bytes)
{
    QByteArray ascii;
    ascii.reserve(bytes.size());
    for (const char c : bytes) {
        if (uchar(c) < 0x80) {
            ascii.append(c);
        } else {
            ascii.append('%');
            ascii.append(QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0'));
        }
    }
    return QUrl::fromEncoded(ascii);
}

QList<QUrl> readList(const QByteArray &list, qsizetype &total)
{
    QList<QUrl> urls;
    total = 0;
    for (qsizetype from = 0; from < list.size();) {
        qsizetype end = list.indexOf('\n', from);
        if (end < 0)
            end = list.size();
        const QByteArray line = list.mid(from, end - from).trimmed();
        from = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (++total > PocketStore::MaxTake)
            continue;
        const QUrl url = addressFromBytes(line);
        if (url.isValid() && url.isLocalFile())
            urls.append(url);
    }
    return urls;
}

// Whether a double converts to a 64-bit integer without leaving its range
// (2^63 itself does not fit).
bool fitsInt64(double value)
{
    return std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

QJsonArray encodeItems(const QList<PocketItem> &items)
{
    QJsonArray array;
    for (const PocketItem &item : items) {
        array.append(QJsonObject{
            {QStringLiteral("id"), item.idText()},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("filename"), item.filename},
            {QStringLiteral("isDirectory"), item.isDirectory},
            {QStringLiteral("byteCount"), item.byteCount},
            {QStringLiteral("addedAt"),
             double(item.addedAt.toMSecsSinceEpoch()) / 1000.0 - PocketStore::ReferenceEpochSeconds},
        });
    }
    return array;
}

std::optional<PocketItem> decodeItem(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id")), name = o.value(QStringLiteral("name")),
                     filename = o.value(QStringLiteral("filename")), dir = o.value(QStringLiteral("isDirectory")),
                     bytes = o.value(QStringLiteral("byteCount")), added = o.value(QStringLiteral("addedAt"));
    if (!id.isString() || !name.isString() || !filename.isString() || !dir.isBool() || !bytes.isDouble()
        || !added.isDouble())
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(id.toString());
    const double count = bytes.toDouble();
    const double addedMs = (added.toDouble() + PocketStore::ReferenceEpochSeconds) * 1000.0;
    // Numbers are range-checked before any conversion to an integer: a
    // byte count or a date beyond 64 bits marks a damaged entry.
    if (uuid.isNull() || !fitsInt64(count) || count != std::trunc(count) || !fitsInt64(addedMs))
        return std::nullopt;
    PocketItem item;
    item.id = uuid;
    item.name = name.toString();
    item.filename = filename.toString();
    item.isDirectory = dir.toBool();
    item.byteCount = qint64(count);
    item.addedAt = QDateTime::fromMSecsSinceEpoch(qint64(addedMs), Qt::UTC);
    return item;
}

// None when an entry is damaged; with skipped given, the damaged entries
// are left out instead and *skipped says there were some.
std::optional<QList<PocketItem>> decodeItems(const QJsonArray &array, bool *skipped = nullptr)
{
    QList<PocketItem> items;
    for (const QJsonValue &value : array) {
        if (const auto item = decodeItem(value))
            items.append(*item);
        else if (skipped)
            *skipped = true;
        else
            return std::nullopt;
    }
    return items;
}

// The index is a log, one change a line, each line starting with its line
// break, so that a line cut short by a kill never joins the next:
// {"added":[item, …]}, {"removed":["ID", …]} or {"cleared":true}.
QByteArray logLine(const QJsonObject &change)
{
    return '\n' + QJsonDocument(change).toJson(QJsonDocument::Compact);
}

QByteArray logOf(const QList<PocketItem> &items)
{
    return items.isEmpty() ? QByteArray() : logLine({{QStringLiteral("added"), encodeItems(items)}});
}

// What a log cut short still tells.
struct CutLog {
    // The log ends inside a line.
    bool cut = false;
    // The names of entries the cut fell inside, by copy name, from what of
    // each was whole.
    QHash<QString, QString> names;
};

// The list a log tells of, newest batch first; wordy when the log holds
// more than that list (removals, a clear, a damaged line). damaged when
// something in it could not be read that a kill does not leave: a spoilt
// line before the last, or an entry of the wrong types or out of range
// (the rest of its line is kept). A line cut short keeps the entries of it
// that are whole and says in cutLog the names of one cut inside; a last
// line cut so is also how a kill during an append ends, which the caller
// tells from what the folder holds.
QList<PocketItem> readLog(const QByteArray &log, bool &wordy, bool &damaged, CutLog &cutLog)
{
    QList<QList<PocketItem>> batches;
    QSet<QUuid> removed;
    const QList<QByteArray> lines = log.split('\n');
    qsizetype last = lines.size() - 1;
    while (last >= 0 && lines.at(last).isEmpty())
        --last;
    for (qsizetype i = 0; i <= last; ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        if (!doc.isObject()) {
            wordy = true;
            damaged = damaged || error.error == QJsonParseError::NoError || i < last;
            if (error.error == QJsonParseError::NoError)
                continue;
            cutLog.cut = true;
            QJsonObject partial;
            bool skipped = false;
            const auto added =
                decodeItems(StoredFile::salvageElements(line, QStringLiteral("added"), &partial), &skipped);
            if (added && !added->isEmpty())
                batches.append(*added);
            for (const QJsonValue &id : StoredFile::salvageElements(line, QStringLiteral("removed")))
                removed.insert(QUuid::fromString(id.toString()));
            const QJsonValue filename = partial.value(QStringLiteral("filename"));
            const QJsonValue name = partial.value(QStringLiteral("name"));
            if (filename.isString() && name.isString())
                cutLog.names.insert(filename.toString(), name.toString());
            damaged = damaged || skipped || !partial.isEmpty();
            continue;
        }
        const QJsonObject change = doc.object();
        const QJsonValue cleared = change.value(QStringLiteral("cleared"));
        const QJsonValue removals = change.value(QStringLiteral("removed"));
        const QJsonValue adding = change.value(QStringLiteral("added"));
        if (cleared.toBool()) {
            batches.clear();
            removed.clear();
            wordy = true;
        }
        for (const QJsonValue &id : removals.toArray()) {
            removed.insert(QUuid::fromString(id.toString()));
            wordy = true;
        }
        bool skipped = false;
        const auto added = decodeItems(adding.toArray(), &skipped);
        if (added && !added->isEmpty())
            batches.append(*added);
        const bool known = !cleared.isUndefined() || !removals.isUndefined() || !adding.isUndefined();
        if (skipped || !known || !(cleared.isUndefined() || cleared.isBool())
            || !(removals.isUndefined() || removals.isArray()) || !(adding.isUndefined() || adding.isArray())) {
            wordy = true;
            damaged = true;
        }
    }
    QList<PocketItem> items;
    for (auto batch = batches.crbegin(); batch != batches.crend(); ++batch) {
        for (const PocketItem &item : *batch) {
            if (!removed.contains(item.id))
                items.append(item);
        }
    }
    return items;
}

// What the start found.
struct Loaded {
    QList<PocketItem> items;
    // The index could not be written anew.
    bool unsaved = false;
    // The earlier index in the defaults was read and the new one written.
    bool moved = false;
    // Where a damaged index was kept aside; empty when none was.
    QString keptAt;
};

// Reads the index (or the defaults' earlier one), keeps what it names that
// the folder holds, lists ahead what the folder holds that it does not name
// (held when the index could not be written, or before a kill), and writes
// the index anew when that differs from what it said. What a killed run
// left in the work folder goes first. Away from the main thread.
Loaded loadPocket(const QString &folder, const QString &work, const QString &index, const QByteArray &earlier)
{
    namespace fs = std::filesystem;
    QDir().mkpath(folder);
    QDir().mkpath(work);
    std::error_code ec;
    const std::string damagedIndex = fsPath(index).filename().string() + ".damaged-";
    for (fs::directory_iterator it(fsPath(work), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name != fsPath(index).filename() && name.rfind(damagedIndex, 0) != 0) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);
        }
    }

    bool wordy = false;
    bool fromEarlier = false;
    QString keptAt;
    QList<PocketItem> listed;
    // Within its bound, and only from a regular file: a link to a device
    // would never end. One larger lists the changes within the bound; one
    // that is no file lists nothing; a damaged log lists what it can still
    // read. Each is kept aside before the index is written anew, the older
    // kept copy giving way to the newer.
    const StoredFile::Contents file = StoredFile::read(index, PocketStore::MaxIndexBytes);
    bool damaged = file.damaged();
    CutLog cutLog;
    if (file.state == StoredFile::State::Whole || file.state == StoredFile::State::TooLarge) {
        listed = readLog(file.data, wordy, damaged, cutLog);
    } else if (file.state != StoredFile::State::NotAFile && !earlier.isEmpty()) {
        if (const auto decoded = PocketStore::decodeIndex(earlier)) {
            listed = *decoded;
            fromEarlier = true;
        }
        wordy = true;
    }
    QSet<QString> present = namesIn(folder);
    Loaded loaded;
    QSet<QString> named;
    QList<PocketItem> unmatched;
    bool lost = false;
    for (const PocketItem &item : std::as_const(listed)) {
        // A copy's name that is not one plain name would point remove and
        // clear outside the pocket folder.
        const bool plain = isPlainName(item.filename);
        if (plain && present.contains(item.filename) && !named.contains(item.filename)) {
            named.insert(item.filename);
            loaded.items.append(item);
        } else if (!plain) {
            lost = true; // no copy was ever given such a name: the entry is damaged
        } else if (!present.contains(item.filename)) {
            unmatched.append(item);
        }
    }
    QList<PocketItem> unnamed;
    for (const QString &name : std::as_const(present)) {
        if (named.contains(name))
            continue;
        const QFileInfo entry(QDir(folder).filePath(name));
        PocketItem item;
        item.id = QUuid::createUuid();
        item.name = cutLog.names.value(name, name);
        item.filename = name;
        item.isDirectory = entry.isDir();
        item.byteCount = entry.isDir() ? 0 : entry.size();
        item.addedAt = entry.lastModified().toUTC();
        unnamed.append(item);
    }
    std::sort(unnamed.begin(), unnamed.end(),
              [](const PocketItem &a, const PocketItem &b) { return a.addedAt > b.addedAt; });
    // An entry whose copy is gone was let go behind the pocket's back, unless
    // the folder holds a copy of its kind and size that no entry names: then
    // the damage is more likely in the entry's name, and what it held (its
    // name, its time) is kept aside with the index rather than lost unsaid.
    for (const PocketItem &item : std::as_const(unmatched)) {
        lost = lost || std::any_of(unnamed.cbegin(), unnamed.cend(), [&](const PocketItem &copy) {
            return copy.isDirectory == item.isDirectory && (item.isDirectory || copy.byteCount == item.byteCount);
        });
    }
    // A log cut short that leaves a copy unnamed lost part of the list (a
    // kill during an append leaves only a last entry unread, which the
    // folder then holds unnamed too): it is kept aside and told.
    damaged = damaged || (cutLog.cut && !unnamed.isEmpty()) || (lost && !fromEarlier);
    if (damaged) {
        std::error_code listing;
        for (fs::directory_iterator it(fsPath(work), listing), end; !listing && it != end; it.increment(listing)) {
            if (it->path().filename().string().rfind(damagedIndex, 0) == 0) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
        keepDamagedFile(index, QString(), &keptAt);
        wordy = true;
    }

    loaded.keptAt = keptAt;
    if (wordy || !unnamed.isEmpty() || loaded.items.size() != listed.size()) {
        loaded.items = unnamed + loaded.items;
        loaded.unsaved = !AtomicFile::write(index, logOf(loaded.items));
        // An earlier index that lost an entry stays where it is, as one that
        // could not be read at all does.
        loaded.moved = fromEarlier && !loaded.unsaved && !lost;
    }
    return loaded;
}

// Adds changes to the index's log.
bool appendLog(const QString &index, const QByteArray &lines)
{
    QDir().mkpath(QFileInfo(index).path());
    QFile file(index);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = file.write(lines) == lines.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// Takes the copies out of the pocket folder at once, each by a rename into
// a folder of the work folder, then deletes them there.
void deleteCopies(const QList<PocketItem> &items, const QString &folder, const QString &work)
{
    namespace fs = std::filesystem;
    const fs::path trash = fsPath(work) / ("gone-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    std::error_code ec;
    fs::create_directories(trash, ec);
    for (const PocketItem &item : items) {
        if (!isPlainName(item.filename))
            continue;
        const fs::path copy = fsPath(QDir(folder).filePath(item.filename));
        std::error_code failed;
        fs::rename(copy, trash / copy.filename(), failed);
        if (failed)
            fs::remove_all(copy, failed);
    }
    fs::remove_all(trash, ec);
}

// What could not be held, naming the first few.
QString missedText(const QStringList &missed)
{
    constexpr int named = 5;
    if (missed.size() <= named + 1)
        return QStringLiteral("Couldn't hold ") + missed.join(QStringLiteral(", "));
    return QStringLiteral("Couldn't hold %1 and %2 more").arg(missed.mid(0, named).join(QStringLiteral(", ")))
        .arg(missed.size() - named);
}

} // namespace

PocketStore::PocketStore(UserDefaults *defaults, const Clock *clock, platform::IClipboard *clipboard,
                         const QString &folder, Executor *executor, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_clock(clock), m_clipboard(clipboard), m_folder(folder),
      m_executor(executor ? executor : &ThreadPoolExecutor::shared()), m_model(folder, m_executor),
      m_stop(std::make_shared<std::atomic<bool>>(false))
{
    load();
}

PocketStore::~PocketStore()
{
    // A copy under way stops and takes what it wrote with it.
    m_stop->store(true);
}

QString PocketStore::workFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return QDir(info.absolutePath()).filePath(info.fileName() + QStringLiteral(".work"));
}

QString PocketStore::indexPath(const QString &folder)
{
    return QDir(workFolder(folder)).filePath(QStringLiteral("index"));
}

void PocketStore::load()
{
    QPointer<PocketStore> self(this);
    m_executor->run([self, folder = m_folder, earlier = m_defaults->dataValue(IndexKey)] {
        Loaded loaded = loadPocket(folder, workFolder(folder), indexPath(folder), earlier);
        onMainThread([self, loaded = std::move(loaded)] {
            if (!self)
                return;
            self->m_model.reset(loaded.items);
            self->m_loaded = true;
            emit self->loadedChanged();
            if (loaded.moved)
                self->m_defaults->remove(IndexKey);
            self->setUnsaved(loaded.unsaved);
            if (!loaded.keptAt.isEmpty()) {
                self->m_keptDamagedIndex = loaded.keptAt;
                emit self->damagedIndexKept(loaded.keptAt);
            }
            emit self->itemsChanged();
            self->writeNext();
            self->startNext();
        });
    });
}

void PocketStore::record(const Change &change)
{
    m_changes.append(change);
    emit itemsChanged();
    writeNext();
}

void PocketStore::writeNext()
{
    // One write at a time, in the order of the changes, once the start's
    // own write is done.
    if (m_writing || !m_loaded || m_changes.isEmpty())
        return;
    m_writing = true;
    QPointer<PocketStore> self(this);
    m_executor->run([self, changes = std::exchange(m_changes, {}), index = indexPath(m_folder)] {
        QByteArray lines;
        for (const Change &change : changes) {
            if (change.cleared)
                lines += logLine({{QStringLiteral("cleared"), true}});
            if (!change.removed.isEmpty()) {
                QJsonArray ids;
                for (const QUuid &id : change.removed)
                    ids.append(id.toString(QUuid::WithoutBraces).toUpper());
                lines += logLine({{QStringLiteral("removed"), ids}});
            }
            lines += logOf(change.added);
        }
        const bool written = appendLog(index, lines);
        onMainThread([self, written] {
            if (!self)
                return;
            self->m_writing = false;
            self->setUnsaved(!written);
            self->writeNext();
        });
    });
}

QString PocketStore::uniqueName(const QString &name) const
{
    QSet<QString> taken;
    for (const PocketItem &item : items())
        taken.insert(item.filename);
    return freeName(m_folder, name, taken);
}

bool PocketStore::ingest(const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return true;
    const QList<QUrl> taken = urls.mid(0, MaxTake);
    enqueue(taken, int(urls.size() - taken.size()), false);
    if (m_finished == m_tickets)
        return m_finishedAllHeld;
    // Until the copies are made, what is plainly not there is told at once
    // (for a list short enough to look through now).
    return urls.size() > SmallList || std::all_of(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        const QByteArray path = ToolFolders::localPath(url);
        struct stat st;
        return !path.isEmpty() && ::lstat(path.constData(), &st) == 0;
    });
}

void PocketStore::enqueue(const QList<QUrl> &urls, int cut, bool snapshots)
{
    m_queue.append({++m_tickets, urls, cut, snapshots});
    startNext();
}

bool PocketStore::ingestList(const QByteArray &list)
{
    if (list.count('\n') < SmallList) {
        qsizetype total = 0;
        const QList<QUrl> urls = readList(list, total);
        return !urls.isEmpty() && ingest(urls);
    }
    readLongList(list, &PocketStore::m_readingDrop, false);
    return true;
}

void PocketStore::refuseLongList()
{
    setLastError(QStringLiteral("Drop's file list is too large"));
}

void PocketStore::readLongList(const QByteArray &list, int PocketStore::*reading, bool orSnapshot)
{
    ++(this->*reading);
    updateActivity();
    QPointer<PocketStore> self(this);
    m_executor->run([self, list, reading, orSnapshot] {
        qsizetype total = 0;
        QList<QUrl> urls = readList(list, total);
        onMainThread([self, urls = std::move(urls), total, reading, orSnapshot] {
            if (!self)
                return;
            --(self.data()->*reading);
            if (!urls.isEmpty())
                self->enqueue(urls, int(std::max<qsizetype>(0, total - MaxTake)), false);
            else if (orSnapshot)
                self->holdSnapshot();
            self->updateActivity();
        });
    });
}

void PocketStore::startNext()
{
    if (!m_loaded || m_copying.has_value() || m_queue.isEmpty() || m_stop->load()) {
        updateActivity();
        return;
    }
    const Drop drop = m_queue.takeFirst();
    m_copying = drop.urls.size() == 1 && !drop.snapshots ? lastComponent(drop.urls.first()) : QString();
    m_copyingCount = int(drop.urls.size());
    updateActivity();
    const QDateTime addedAt = QDateTime::fromMSecsSinceEpoch(m_clock->nowMs(), Qt::UTC);
    QPointer<PocketStore> self(this);
    // One drop at a time, so that each picks its names knowing the last.
    m_executor->run([self, drop, folder = m_folder, listed = items(), addedAt, stop = m_stop] {
        QSet<QString> taken;
        for (const PocketItem &item : listed)
            taken.insert(item.filename);
        Held held = holdAll(drop.urls, folder, workFolder(folder), taken, addedAt, stop.get());
        if (drop.snapshots) {
            for (const QUrl &url : drop.urls)
                removePath(QFileInfo(url.toLocalFile()).path());
        }
        onMainThread([self, ticket = drop.ticket, cut = drop.cut, held = std::move(held)] {
            if (self)
                self->finishDrop(ticket, held.batch, held.missed, cut);
        });
    });
}

void PocketStore::finishDrop(quint64 ticket, const QList<PocketItem> &batch, const QStringList &missed, int cut)
{
    // Every address not held is said, also beside the ones that were.
    QStringList said;
    if (cut > 0)
        said << QStringLiteral("Took the first %1 of %2 items").arg(MaxTake).arg(MaxTake + cut);
    if (!missed.isEmpty())
        said << missedText(missed);
    if (!batch.isEmpty()) {
        m_model.prepend(batch);
        record({batch, {}, false});
    }
    setLastError(said.isEmpty() ? std::nullopt : std::optional<QString>(said.join(QStringLiteral(". "))));
    m_finished = ticket;
    m_finishedAllHeld = missed.isEmpty() && cut == 0;
    m_copying.reset();
    startNext();
}

bool PocketStore::ingestDropped(const QVariantList &dropped)
{
    const double now = m_clock->nowSeconds();
    if (now - m_lastIngest < DropFilterSeconds)
        return false;
    m_lastIngest = now;
    QList<QUrl> urls;
    for (const QVariant &value : dropped) {
        QUrl url;
        if (value.metaType() == QMetaType::fromType<QUrl>())
            url = value.toUrl();
        else if (value.metaType() == QMetaType::fromType<QByteArray>())
            url = addressFromBytes(value.toByteArray());
        else if (value.metaType() == QMetaType::fromType<QString>())
            url = QUrl(value.toString());
        if (url.isValid() && url.isLocalFile())
            urls.append(url);
    }
    return !urls.isEmpty() && ingest(urls);
}

bool PocketStore::holdClipboard()
{
    // The clipboard is still being read from its owner: held once it is in.
    if (m_clipboard->readState() == platform::IClipboard::ReadState::reading) {
        if (!m_holdWaiting) {
            m_holdWaiting = true;
            updateActivity();
            m_clipboard->whenRead([self = QPointer<PocketStore>(this)] {
                if (self) {
                    self->m_holdWaiting = false;
                    self->holdRead();
                    self->updateActivity();
                }
            });
        }
        return true;
    }
    return holdRead();
}

bool PocketStore::holdRead()
{
    if (m_clipboard->readState() == platform::IClipboard::ReadState::failed) {
        setLastError(QStringLiteral("Couldn't read the clipboard"));
        return false;
    }
    if (m_clipboard->fileListTooLarge()) {
        setLastError(QStringLiteral("Clipboard's file list is too large"));
        return false;
    }
    // A long address list is read away from the main thread; the image or
    // text is held when it names no file.
    const QByteArray list = m_clipboard->fileList();
    if (list.count('\n') >= SmallList) {
        readLongList(list, &PocketStore::m_reading, true);
        return true;
    }
    qsizetype total = 0;
    const QList<QUrl> files = list.isEmpty() ? m_clipboard->fileUrls() : readList(list, total);
    if (!files.isEmpty()) {
        ingest(files);
        return true;
    }
    return holdSnapshot();
}

bool PocketStore::holdSnapshot()
{
    // The image is decoded and written, and the text written, away from the
    // main thread, each in a folder of its own in the work folder; what they
    // give is held like a drop, and the folder removed.
    Snapshot snapshot;
    snapshot.png = m_clipboard->imagePng();
    if (snapshot.png.isEmpty())
        snapshot.image = m_clipboard->readImage();
    snapshot.text = m_clipboard->text().value_or(QString());
    const bool imageTooLarge = m_clipboard->imageTooLarge();
    const bool textTooLarge = m_clipboard->textTooLarge();
    const auto nothing = [imageTooLarge, textTooLarge] {
        return imageTooLarge  ? QStringLiteral("Clipboard image is too large")
               : textTooLarge ? QStringLiteral("Clipboard text is too large")
                              : QStringLiteral("Clipboard is empty");
    };
    if (snapshot.png.isEmpty() && snapshot.image.isNull() && isBlank(snapshot.text)) {
        setLastError(nothing());
        return false;
    }
    snapshot.stamp = QString::number(m_clock->nowMs() / 1000);
    snapshot.folder = QDir(workFolder(m_folder))
                          .filePath(QStringLiteral("clipboard-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    ++m_snapshots;
    updateActivity();
    QPointer<PocketStore> self(this);
    m_executor->run([self, snapshot = std::move(snapshot), nothing] {
        const Written written = writeSnapshot(snapshot);
        if (written.path.isEmpty())
            removePath(snapshot.folder);
        onMainThread([self, written, nothing] {
            if (!self)
                return;
            --self->m_snapshots;
            if (!written.path.isEmpty())
                self->enqueue({QUrl::fromLocalFile(written.path)}, 0, true);
            else
                self->setLastError(written.error.isEmpty() ? nothing() : written.error);
            self->updateActivity();
        });
    });
    return true;
}

QString PocketStore::activity() const
{
    if (m_copying)
        return m_copying->isEmpty() ? (m_copyingCount == 1 ? QStringLiteral("Holding 1 item\u2026")
                                                           : QStringLiteral("Holding %1 items\u2026").arg(m_copyingCount))
                                    : QStringLiteral("Holding ") + *m_copying + QStringLiteral("\u2026");
    if (!m_removing.isEmpty()) {
        int count = 0;
        for (const auto &[id, removal] : m_removing.asKeyValueRange())
            count += removal.second;
        return m_removing.size() == 1 && count == 1
                   ? QStringLiteral("Removing ") + m_removing.first().first + QStringLiteral("\u2026")
                   : QStringLiteral("Removing %1 items\u2026").arg(count);
    }
    if (m_holdWaiting || m_snapshots > 0 || m_reading > 0)
        return QStringLiteral("Reading the clipboard\u2026");
    if (m_readingDrop > 0)
        return QStringLiteral("Reading the drop\u2026");
    return QString();
}

void PocketStore::updateActivity()
{
    const QString now = activity();
    if (now != m_shownActivity) {
        m_shownActivity = now;
        emit activityChanged();
    }
}

void PocketStore::letGo(const QList<PocketItem> &gone)
{
    const quint64 ticket = ++m_removals;
    m_removing.insert(ticket, {gone.size() == 1 ? gone.first().name : QString(), int(gone.size())});
    updateActivity();
    QPointer<PocketStore> self(this);
    m_executor->run([self, gone, folder = m_folder, ticket] {
        deleteCopies(gone, folder, workFolder(folder));
        onMainThread([self, ticket] {
            if (!self)
                return;
            self->m_removing.remove(ticket);
            self->updateActivity();
        });
    });
}

void PocketStore::remove(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    const auto found = std::find_if(items().cbegin(), items().cend(), [&](const PocketItem &item) { return item.id == uuid; });
    if (found == items().cend())
        return;
    const PocketItem item = *found;
    m_model.removeId(uuid);
    record({{}, {uuid}, false});
    letGo({item});
}

void PocketStore::clear()
{
    setLastError(std::nullopt);
    const QList<PocketItem> all = items();
    if (all.isEmpty())
        return;
    m_model.reset({});
    record({{}, {}, true});
    letGo(all);
}

QByteArray PocketStore::encodeIndex(const QList<PocketItem> &items)
{
    return QJsonDocument(encodeItems(items)).toJson(QJsonDocument::Compact);
}

std::optional<QList<PocketItem>> PocketStore::decodeIndex(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    return decodeItems(doc.array());
}

void PocketStore::setUnsaved(bool unsaved)
{
    if (m_unsaved != unsaved) {
        m_unsaved = unsaved;
        emit unsavedChanged();
    }
}

void PocketStore::setLastError(const std::optional<QString> &error)
{
    publishStatus(this, m_lastError, error, m_lastErrorRepeats, &PocketStore::lastErrorChanged,
                  &PocketStore::lastErrorRepeatsChanged);
}
