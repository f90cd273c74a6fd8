#include "core/partfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return fail(from, error, errno);
    // A file system without that kind of rename: a hard link claims the name
    // just as surely.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP)
        return fail(from, error, errno);
    // Nor links (FAT on a stick): check, then rename.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return fail(from, error, EEXIST);
    if (::rename(from.constData(), to.constData()) != 0)
        return fail(from, error, errno);
    return true;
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
