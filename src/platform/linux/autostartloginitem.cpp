#include "platform/linux/autostartloginitem.h"

#include "core/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>

namespace platform {

AutostartLoginItem::AutostartLoginItem(const QString &configDir, const QString &command)
    : m_configDir(configDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                      : configDir),
      m_command(command)
{
}

QString AutostartLoginItem::entryPath() const
{
    return m_configDir + QStringLiteral("/autostart/pavlet.desktop");
}

QString AutostartLoginItem::command() const
{
    return m_command.isEmpty() ? QCoreApplication::applicationFilePath() : m_command;
}

namespace {

// The program an Exec value starts: its first word, unquoted as desktop
// entries quote it.
QString programOf(const QString &exec)
{
    const QString value = exec.trimmed();
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0);
    QString program;
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('"'))
            return program;
        if (c == QLatin1Char('\\') && i + 1 < value.size())
            program += value.at(++i);
        else
            program += c;
    }
    return QString(); // the closing quote was cut off
}

} // namespace

platform::ILoginItem::Status AutostartLoginItem::status() const
{
    // Only from a regular file: an entry that is a link to a device would
    // never end. A session reads an entry of any length, so one is read
    // line by line, each line within a bound (the keys looked for are short)
    // and the whole within a far larger one. What cannot start this program
    // is damaged, and is replaced or removed by the switch.
    const QFileInfo info(entryPath());
    if (!info.exists())
        return info.isSymLink() ? Status::Damaged : Status::NotRegistered;
    QFile file(entryPath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return Status::Damaged;
    bool inEntry = false;
    bool off = false;
    QString program;
    const auto take = [&](const QByteArray &raw) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            return;
        }
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (!inEntry)
            return;
        if (key == QLatin1String("Exec"))
            program = programOf(value);
        else if ((key == QLatin1String("Hidden") && value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                 || (key == QLatin1String("X-GNOME-Autostart-enabled")
                     && value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0))
            off = true;
    };
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    QByteArray line;
    qint64 total = 0;
    for (qint64 got; (got = file.read(chunk.data(), chunk.size())) != 0;) {
        total += got;
        if (got < 0 || total > MaxEntryBytes)
            return Status::Damaged;
        for (qint64 from = 0; from < got;) {
            const auto *newline = static_cast<const char *>(std::memchr(chunk.constData() + from, '\n', size_t(got - from)));
            const qint64 end = newline ? newline - chunk.constData() : got;
            line.append(chunk.constData() + from, std::min(end - from, std::max<qint64>(0, MaxLineBytes - line.size())));
            if (newline) {
                take(line);
                line.clear();
            }
            from = end + 1;
        }
    }
    take(line);
    if (off)
        return Status::NotRegistered;
    // A bare name is looked up as the session would, and a link to this
    // program starts it too.
    const QString named = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    const QString self = QFileInfo(command()).canonicalFilePath();
    const bool starts = program == command() || (!self.isEmpty() && QFileInfo(named).canonicalFilePath() == self);
    return starts ? Status::Enabled : Status::Damaged;
}

bool AutostartLoginItem::registerItem(QString *error)
{
    const QString command = this->command();
    // Desktop-entry Exec quoting: wrap in quotes, escape the reserved characters.
    QString quoted = command;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('`'), QLatin1String("\\`"))
        .replace(QLatin1Char('$'), QLatin1String("\\$"));
    if (!QDir().mkpath(m_configDir + QStringLiteral("/autostart"))) {
        if (error)
            *error = QStringLiteral("Cannot create the autostart folder");
        return false;
    }
    const QByteArray text = QStringLiteral("[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Pavlet\n"
                                           "Comment=The island at the top of the screen\n"
                                           "Exec=\"%1\"\n"
                                           "Terminal=false\n"
                                           "X-GNOME-Autostart-enabled=true\n")
                                .arg(quoted)
                                .toUtf8();
    return AtomicFile::write(entryPath(), text, error);
}

bool AutostartLoginItem::unregisterItem(QString *error)
{
    QFile file(entryPath());
    if (!file.exists() && !QFileInfo(file.fileName()).isSymLink())
        return true;
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace platform
