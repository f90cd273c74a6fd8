/*
 * Maps the island's application identifiers and addresses onto the Linux desktop's defaults, found
 * by reading XDG mimeapps.list files and mimeinfo.cache as plain text. The constructor fills each
 * empty option from the environment, so later lookups read only m_options. openUrl and the launch
 * paths resolve a desktop entry through defaultEntry, turn its Exec line into a command with
 * execCommand, and hand that to the startProgram or openUrl callbacks. Nothing is cached: each
 * call reads the files again.
 */
#include "platform/linux/desktopapplauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

// The colon-separated list in the variable, or in fallback when the variable is unset or empty;
// empty pieces are dropped, so "a::b" gives ["a", "b"] and an empty fallback gives an empty list.
QStringList envDirs(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    QStringList dirs = (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return dirs;
}

// The value of key in [group] of a desktop-entry style file.
QString iniValue(const QString &path, const QString &group, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString current;
    // Only the first 256 KiB is read, so a key past that is not found. An unreadable file and a
    // missing key both give an empty string, the same as an empty value.
    for (const QByteArray &raw : file.read(256 * 1024).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        if (current != group)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines that begin with '='. The first matching line in the group wins, so
        // "x=a" then "x=b" gives "a".
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

DesktopAppLauncher::DesktopAppLauncher()
    : DesktopAppLauncher(Options{})
{
}

DesktopAppLauncher::DesktopAppLauncher(Options options)
    : m_options(std::move(options))
{
    // Callbacks left empty fall back to the desktop's opener and to a detached process.
    if (!m_options.openUrl)
        m_options.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_options.startProgram)
        m_options.startProgram = [](const QString &program, const QStringList &args) {
            return QProcess::startDetached(program, args);
        };
    const QString home = QDir::homePath();
    // The data folders are set first, because the mimeapps folders below add each one's
    // applications folder. The user's folder comes before the system ones, and defaultEntry
    // searches in that order.
    if (m_options.dataDirs.isEmpty()) {
        m_options.dataDirs = envDirs("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))
            + envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    }
    if (m_options.mimeappsDirs.isEmpty()) {
        m_options.mimeappsDirs = envDirs("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))
            + envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
        for (const QString &data : std::as_const(m_options.dataDirs))
            m_options.mimeappsDirs << data + QStringLiteral("/applications");
    }
    if (m_options.homePath.isEmpty())
        m_options.homePath = home;
    // There is no fallback: with XDG_CURRENT_DESKTOP unset the list stays empty, and only the
    // plain mimeapps.list files are read.
    if (m_options.desktops.isEmpty())
        m_options.desktops = envDirs("XDG_CURRENT_DESKTOP", QString());
}

bool DesktopAppLauncher::openApplication(const QString &bundleIdentifier)
{
    // Only these two identifiers are mapped; any other returns false without trying anything.
    if (bundleIdentifier == QLatin1String("com.apple.finder"))
        return openFileManager();
    if (bundleIdentifier == QLatin1String("com.apple.Safari"))
        return openBrowser();
    return false;
}

bool DesktopAppLauncher::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    // Web, mail and file addresses go to the desktop as they are; an address
    // of another kind only when some program takes it, since the desktop's
    // opener says it handed on what nothing opens.
    const QString scheme = url.scheme().toLower();
    const bool common = scheme == QLatin1String("https") || scheme == QLatin1String("http")
        || scheme == QLatin1String("file") || scheme == QLatin1String("mailto");
    // For an address such as "foo:bar", this looks up x-scheme-handler/foo and refuses when no
    // entry handles it.
    if (!common && defaultEntry({QStringLiteral("x-scheme-handler/") + scheme}).isEmpty())
        return false;
    // A file only when some program takes its type, or one it is a kind of.
    if (scheme == QLatin1String("file")) {
        const QString path = url.toLocalFile();
        // MatchExtension types a file by its name alone, so a missing file still gets a type. An
        // unknown extension gives application/octet-stream, and a program for that type, or for an
        // ancestor such as text/plain, is then what lets it through.
        const QMimeDatabase types;
        const QMimeType type = QFileInfo(path).isDir()
            ? types.mimeTypeForName(QStringLiteral("inode/directory"))
            : types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
        if (defaultEntry(QStringList{type.name()} + type.aliases() + type.allAncestors()).isEmpty())
            return false;
    }
    return m_options.openUrl(url);
}

QString DesktopAppLauncher::defaultBrowserEntry() const
{
    return defaultEntry({QStringLiteral("x-scheme-handler/https"), QStringLiteral("x-scheme-handler/http")});
}

QString DesktopAppLauncher::defaultEntry(const QStringList &types) const
{
    // A value may list several entry ids separated by ';'. This returns the first id whose file
    // exists, taken from the first data folder that has it.
    const auto installed = [this](const QString &ids) {
        for (const QString &id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            for (const QString &data : m_options.dataDirs) {
                const QString path = data + QStringLiteral("/applications/") + id.trimmed();
                if (QFileInfo::exists(path))
                    return path;
            }
        }
        return QString();
    };
    // Within each folder, the desktop's own list comes before the plain one. For example, folders
    // [~/.config, /etc/xdg] with desktop "GNOME" give ~/.config/gnome-mimeapps.list, then
    // ~/.config/mimeapps.list, then /etc/xdg/gnome-mimeapps.list, and so on.
    QStringList lists;
    for (const QString &dir : m_options.mimeappsDirs) {
        for (const QString &desktop : m_options.desktops)
            lists << dir + QLatin1Char('/') + desktop.toLower() + QStringLiteral("-mimeapps.list");
        lists << dir + QStringLiteral("/mimeapps.list");
    }
    // Each type is searched fully, through the defaults and then the cache, before the next type.
    // A program merely installed for an earlier type therefore beats a chosen default for a later
    // one.
    for (const QString &type : types) {
        for (const QString &list : std::as_const(lists)) {
            const QString found = installed(iniValue(list, QStringLiteral("Default Applications"), type));
            if (!found.isEmpty())
                return found;
        }
        // No default chosen: the programs installed for it, as the desktop
        // database lists them.
        for (const QString &data : m_options.dataDirs) {
            const QString found = installed(
                iniValue(data + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache"), type));
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

QStringList DesktopAppLauncher::execCommand(const QString &desktopFile, const QString &target)
{
    const QString exec = iniValue(desktopFile, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    QStringList out;
    // splitCommand undoes the Exec line's quoting. A field code inside a longer argument, such as
    // "--file=%f", is kept as text, with only "%%" turned into "%".
    for (QString arg : QProcess::splitCommand(exec)) {
        // Field codes stand for files or addresses: the target, or nothing.
        if (arg.size() == 2 && arg.front() == QLatin1Char('%') && arg.back() != QLatin1Char('%')) {
            const QChar code = arg.back();
            if (!target.isEmpty() && (code == QLatin1Char('f') || code == QLatin1Char('F')))
                out << target;
            else if (!target.isEmpty() && (code == QLatin1Char('u') || code == QLatin1Char('U')))
                out << QUrl::fromLocalFile(target).toString();
            continue;
        }
        arg.replace(QStringLiteral("%%"), QStringLiteral("%"));
        out << arg;
    }
    return out;
}

bool DesktopAppLauncher::start(const QString &entry, const QString &target)
{
    // An empty entry, a missing file or an entry with no Exec line gives an empty command, and
    // start then returns false without calling startProgram.
    const QStringList command = entry.isEmpty() ? QStringList() : execCommand(entry, target);
    return !command.isEmpty() && m_options.startProgram(command.front(), command.mid(1));
}

bool DesktopAppLauncher::openFileManager()
{
    // Only a program the desktop names for folders: its opener would say it
    // handed the folder on when nothing opens it.
    return start(defaultEntry({QStringLiteral("inode/directory"), QStringLiteral("x-directory/normal")}),
                 m_options.homePath);
}

bool DesktopAppLauncher::openBrowser()
{
    // Without a target, a browser's %u is dropped and it starts with no address.
    if (start(defaultBrowserEntry()))
        return true;
    // Debian's choice of browser for the whole system.
    const QString fallback = QStandardPaths::findExecutable(QStringLiteral("x-www-browser"));
    return !fallback.isEmpty() && m_options.startProgram(fallback, {});
}

} // namespace platform
