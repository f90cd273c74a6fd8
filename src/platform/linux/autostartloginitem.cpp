#include "platform/linux/autostartloginitem.h"

#include "core/atomicfile.h"
#include "core/storedfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    // Within a bound, and only from a regular file: an entry that is a link
    // to a device would never end. What cannot start this program is
    // damaged, and is replaced or removed by the switch.
    const StoredFile::Contents file = StoredFile::read(entryPath(), MaxEntryBytes);
    if (file.state == StoredFile::State::Missing)
        return QFileInfo(entryPath()).isSymLink() ? Status::Damaged : Status::NotRegistered;
    if (file.state != StoredFile::State::Whole)
        return Status::Damaged;
    bool inEntry = false;
    bool off = false;
    QString program;
    for (const QByteArray &raw : file.data.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (!inEntry)
            continue;
        if (key == QLatin1String("Exec"))
            program = programOf(value);
        else if ((key == QLatin1String("Hidden") && value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                 || (key == QLatin1String("X-GNOME-Autostart-enabled")
                     && value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0))
            off = true;
    }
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
