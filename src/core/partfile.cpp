#include "core/partfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBoundaryFinder>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PartFile {

namespace {

constexpr qsizetype MaxNameBytes = 255;

QString describe(int error) { return QString::fromLocal8Bit(::strerror(error)); }

// Writes the part's data to disk, so that the final name never points at
// blocks a power loss would take back.
bool sync(const QByteArray &path, QString *error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) {
        if (error)
            *error = describe(errno);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool fail(const QByteArray &part, QString *error, int why)
{
    if (error && error->isEmpty())
        *error = describe(why);
    ::unlink(part.constData());
    return false;
}

// Whether the process that wrote a part has ended: it is gone, or only its
// exit status is left for a parent that has not collected it yet.
bool writerEnded(qint64 pid)
{
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end > 0 && end + 2 < line.size() && (line.at(end + 2) == 'Z' || line.at(end + 2) == 'X');
}

// Gives from the name to, never over a file there: the error of the first
// way the file system takes, 0 once done.
int claim(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that kind of rename: a hard link claims the name
    // just as surely.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP)
        return errno;
    // Nor links (FAT on a stick): check, then rename.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// base cut after a whole character so that base + tail fits in a file name;
// spaces left at the cut go too.
QString fitName(const QString &base, const QString &tail)
{
    const qsizetype budget = MaxNameBytes - tail.toUtf8().size();
    if (base.toUtf8().size() <= budget)
        return base;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
    qsizetype fit = 0;
    qsizetype bytes = 0;
    for (qsizetype at = characters.toNextBoundary(); at != -1; at = characters.toNextBoundary()) {
        bytes += QStringView(base).mid(fit, at - fit).toUtf8().size();
        if (bytes > budget)
            break;
        fit = at;
    }
    QString cut = base.left(fit);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut;
}

// The n-th name freePath tries.
QString nameFor(const QString &base, const QString &ext, int n)
{
    const QString dotExt = ext.isEmpty() ? QString() : u'.' + ext;
    const QString tail = n == 1 ? dotExt : u' ' + QString::number(n) + dotExt;
    return fitName(base, tail) + tail;
}

constexpr int MostNumbered = 10000;

} // namespace

QString pathFor(const QString &finalPath)
{
    static std::atomic<int> counter{0};
    const QFileInfo info(finalPath);
    const QString tail = u'.' + QString::number(::getpid()) + u'-' + QString::number(++counter)
                         + QString::fromLatin1(Suffix);
    QString name = info.fileName();
    // One character at a time from the end, never half of one.
    while (!name.isEmpty() && 1 + name.toUtf8().size() + tail.size() > MaxNameBytes)
        name.chop(name.size() > 1 && name.back().isLowSurrogate() ? 2 : 1);
    return info.dir().filePath(u'.' + name + tail);
}

bool isPart(const QString &fileName, qint64 *pid)
{
    if (!fileName.startsWith(u'.') || !fileName.endsWith(QLatin1String(Suffix)))
        return false;
    const QString rest = fileName.chopped(qsizetype(std::strlen(Suffix)));
    const qsizetype dot = rest.lastIndexOf(u'.');
    const qsizetype dash = rest.lastIndexOf(u'-');
    if (dot < 1 || dash < dot)
        return false;
    bool ok = false;
    const qint64 writer = rest.mid(dot + 1, dash - dot - 1).toLongLong(&ok);
    if (!ok || writer <= 0)
        return false;
    rest.mid(dash + 1).toInt(&ok);
    if (!ok)
        return false;
    if (pid)
        *pid = writer;
    return true;
}

bool replace(const QString &part, const QString &finalPath, QString *error)
{
    const QByteArray from = QFile::encodeName(part);
    const QByteArray to = QFile::encodeName(finalPath);
    if (!sync(from, error))
        return fail(from, error, errno);
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(from, error, errno);
    return true;
}

bool publish(const QString &part, const QString &finalPath, QString *error)
{
    const QByteArray from = QFile::encodeName(part);
    const QByteArray to = QFile::encodeName(finalPath);
    if (!sync(from, error))
        return fail(from, error, errno);
    const int why = claim(from, to);
    return why == 0 || fail(from, error, why);
}

QString freePath(const QString &folder, const QString &base, const QString &ext)
{
    const QDir dir(folder);
    for (int n = 1; n < MostNumbered; ++n) {
        const QString path = dir.filePath(nameFor(base, ext, n));
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return path;
    }
    return {};
}

QString publishFree(const QString &part, const QString &folder, const QString &base, const QString &ext,
                    QString *error)
{
    const QByteArray from = QFile::encodeName(part);
    if (!sync(from, error)) {
        fail(from, error, errno);
        return {};
    }
    const QDir dir(folder);
    int why = EEXIST;
    for (int n = 1; n < MostNumbered && why == EEXIST; ++n) {
        const QString path = dir.filePath(nameFor(base, ext, n));
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        why = claim(from, QFile::encodeName(path));
        if (why == 0)
            return path;
    }
    fail(from, error, why);
    return {};
}

int clearLeftovers(const QStringList &folders)
{
    int removed = 0;
    const qint64 self = ::getpid();
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        const QByteArray path = QFile::encodeName(folder);
        DIR *dir = ::opendir(path.constData());
        if (!dir)
            continue;
        QStringList parts;
        while (const dirent *entry = ::readdir(dir)) {
            const QString name = QFile::decodeName(entry->d_name);
            qint64 pid = 0;
            // A writer still running (another instance) keeps its part.
            if (isPart(name, &pid) && pid != self && writerEnded(pid))
                parts.append(name);
        }
        ::closedir(dir);
        const QDir here(folder);
        for (const QString &name : std::as_const(parts)) {
            const QString partPath = here.filePath(name);
            const QFileInfo info(partPath);
            const bool gone = info.isDir() && !info.isSymLink() ? QDir(partPath).removeRecursively()
                                                                : QFile::remove(partPath);
            removed += gone ? 1 : 0;
        }
    }
    return removed;
}

} // namespace PartFile
