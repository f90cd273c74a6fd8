/*
 * Compresses dropped or picked files into a new archive in the downloads folder, named after the
 * clock's current time, and reports through a running flag and a status line. zip() turns the urls
 * into local paths, picks a free archive path, marks it pending and hands the work to the zipper.
 * The zipper's callback runs finish(), which clears the pending entry, counts the run down and
 * sets the status. The engine can outlive its owner: setOwner marks it orphaned when the owner is
 * destroyed, and deleteIfDone deletes it only once no run and no file pick is outstanding.
 */
#include "tools/zipengine.h"

#include "core/clock.h"
#include "core/publish.h"
#include "platform/filepicker.h"
#include "platform/zipper.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

ZipEngine::ZipEngine(platform::IZipper *zipper, platform::IFilePicker *picker, const Clock *clock,
                     const QString &downloadsFolder, const QLocale &locale, QObject *parent)
    : QObject(parent), m_zipper(zipper), m_picker(picker), m_clock(clock), m_folder(downloadsFolder), m_locale(locale)
{
}

QString ZipEngine::timeText(const QDateTime &when, const QLocale &locale)
{
    // The long time format without its time zone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    // Strips each run of 't' pattern letters along with the spaces around it, so "h:mm:ss AP t"
    // becomes "h:mm:ss AP".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    return locale.toString(when.time(), format.trimmed());
}

QString ZipEngine::archiveName(const QDateTime &when, const QLocale &locale)
{
    // FAT, exFAT and SMB shares refuse a colon (and a few more characters)
    // in a name: the time's colons become dots ("Pavlet 3.07.45 PM.zip"),
    // anything else of that kind a hyphen.
    QString time = timeText(when, locale);
    // A time of "3:07:45 PM" becomes "3.07.45 PM"; control characters and the listed characters
    // become '-'.
    for (QChar &c : time) {
        if (c == u':')
            c = u'.';
        else if (QStringView(u"\\/*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'-';
    }
    return QStringLiteral("Pavlet ") + time + QStringLiteral(".zip");
}

QString ZipEngine::freeArchivePath(const QString &name) const
{
    const QDir folder(m_folder);
    const QString base = name.chopped(4); // ".zip"
    QString candidate = folder.filePath(name);
    // If "X.zip" is taken, it tries "X 2.zip", then "X 3.zip", and so on. Pending paths count as
    // taken too, so two runs started in the same second, before either file exists, still get
    // different names.
    for (int n = 2; QFileInfo::exists(candidate) || m_pending.contains(candidate); ++n)
        candidate = folder.filePath(base + u' ' + QString::number(n) + QStringLiteral(".zip"));
    return candidate;
}

void ZipEngine::zip(const QList<QUrl> &urls)
{
    QList<QByteArray> inputs;
    for (const QUrl &url : urls) {
        const QByteArray path = ToolFolders::localPath(url);
        if (!path.isEmpty())
            inputs.append(path);
    }
    // Urls with no local path were skipped above, so a drop made only of those ends here.
    if (inputs.isEmpty()) {
        setStatus(QStringLiteral("Nothing to zip"));
        return;
    }
    // Checked before counting a run, so this failure leaves running unchanged.
    if (!QFileInfo(m_folder).isDir()) {
        setStatus(QStringLiteral("Couldn't compress: no Downloads folder"));
        return;
    }
    ++m_runs;
    setRunning(true);
    setStatus(QStringLiteral("Compressing\u2026"));

    const QString path = freeArchivePath(archiveName(m_clock->now(), m_locale));
    // Marked pending before the zipper starts so a concurrent run's freeArchivePath sees it.
    m_pending.insert(path);
    QPointer<ZipEngine> self(this);
    // The callback holds only a QPointer, so a result arriving after the engine is gone is
    // dropped.
    m_zipper->zip(inputs, path, [self, path](int status, const QString &note) {
        if (self)
            self->finish(path, status, note);
    });
}

void ZipEngine::finish(const QString &path, int status, const QString &note)
{
    m_pending.remove(path);
    // Overlapping runs: the flag stays up until the last one ends.
    if (--m_runs <= 0) {
        m_runs = 0;
        setRunning(false);
    }
    setStatus(finishedText(QFileInfo(path).fileName(), status, note));
    // An orphaned engine whose last run just ended deletes itself here.
    deleteIfDone();
}

QString ZipEngine::finishedText(const QString &archive, int status, const QString &note)
{
    if (status != 0)
        return note.isEmpty() ? QStringLiteral("Couldn't compress") : QStringLiteral("Couldn't compress: ") + note;
    // On success the note lists left-out items one per line. Five names give "Saved A.zip, left
    // out: a, b, c and 2 more".
    const QStringList leftOut = note.split(u'\n', Qt::SkipEmptyParts);
    if (leftOut.isEmpty())
        return QStringLiteral("Saved ") + archive;
    // The first few by name, the rest counted.
    constexpr int named = 3;
    QString text = QStringLiteral("Saved ") + archive + QStringLiteral(", left out: ")
                   + leftOut.mid(0, named).join(QStringLiteral(", "));
    if (leftOut.size() > named)
        text += QStringLiteral(" and %1 more").arg(leftOut.size() - named);
    return text;
}

void ZipEngine::setOwner(QObject *owner)
{
    // The engine is not deleted at once, because runs or an open picker may still call back into
    // it.
    connect(owner, &QObject::destroyed, this, [this] {
        m_orphaned = true;
        deleteIfDone();
    });
}

void ZipEngine::deleteIfDone()
{
    if (m_orphaned && m_runs == 0 && m_picks == 0)
        deleteLater();
}

void ZipEngine::pick()
{
    // The answer reaches this engine only while it lives; the hold goes
    // when the picker drops the answer after the dialog closed.
    ++m_picks;
    QPointer<ZipEngine> self(this);
    m_picker->pickFilesAndFolders(QStringLiteral("Zip"),
                                  [self, hold = m_holdOpen ? m_holdOpen() : nullptr](auto picked) {
                                      if (!self)
                                          return;
                                      --self->m_picks;
                                      if (picked)
                                          self->zip(*picked);
                                      // zip() has already counted its new run, so an orphaned
                                      // engine survives until that run finishes.
                                      self->deleteIfDone();
                                  });
}

void ZipEngine::setStatus(const QString &status)
{
    publishStatus(this, m_status, status, m_statusRepeats, &ZipEngine::statusChanged,
                  &ZipEngine::statusRepeatsChanged);
}

void ZipEngine::setRunning(bool running)
{
    if (m_running != running) {
        m_running = running;
        emit runningChanged();
    }
}
