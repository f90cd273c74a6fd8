#include "tools/mediadownloadengine.h"

#include "core/executor.h"
#include "core/logging.h"
#include "core/partfile.h"
#include "core/publish.h"
#include "platform/processrunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTextBoundaryFinder>
#include <QUrl>

namespace {

// Free space below which a failed run is taken to have filled the disk.
constexpr qint64 FullDiskBytes = 1 << 20;

// What yt-dlp says of a file that is still coming: "[download]  12.5% of …".
bool isProgress(const QString &line)
{
    static const QRegularExpression progress(QStringLiteral(R"(^\[download\]\s+[0-9.]+%)"));
    return progress.match(line).hasMatch();
}

// Where yt-dlp's last "ERROR:" line begins; -1 when there is none.
qsizetype lastErrorAt(const QString &output)
{
    static const QRegularExpression error(QStringLiteral("(?:^|[\\r\\n])ERROR:"));
    qsizetype at = -1;
    for (const auto &match : error.globalMatch(output))
        at = match.capturedEnd() - 6;
    return at;
}

// Moves what yt-dlp left in parts (its home path: finished files only) into
// downloads under names nothing there holds. The number of files moved;
// error says why one could not be.
int moveOut(const QString &parts, const QString &downloads, QString *error)
{
    int moved = 0;
    const QDir folder(parts);
    const auto names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QFileInfo info(name);
        // ".hack" has no extension to split off.
        const bool split = !info.completeBaseName().isEmpty() && !info.suffix().isEmpty();
        if (PartFile::publishFree(folder.filePath(name), downloads, split ? info.completeBaseName() : name,
                                  split ? info.suffix() : QString(), error).isEmpty())
            break;
        ++moved;
    }
    return moved;
}

// Removes a part folder; a write that was under way as its writer was
// killed may add a file while it goes, so a second try.
void removeParts(const QString &parts)
{
    if (!QDir(parts).removeRecursively())
        QDir(parts).removeRecursively();
}

} // namespace

MediaDownloadEngine::MediaDownloadEngine(Kind kind, platform::IToolLocator *tools, platform::IProcessRunner *runner,
                                         const QString &downloadsFolder, Executor *executor, QObject *parent)
    : QObject(parent), m_kind(kind), m_tools(tools), m_runner(runner), m_downloads(downloadsFolder),
      m_executor(executor ? executor : &ThreadPoolExecutor::shared()), m_status(note(kind))
{
}

MediaDownloadEngine::~MediaDownloadEngine()
{
    stop();
}

QString MediaDownloadEngine::note(Kind kind)
{
    return kind == Kind::youtube ? QStringLiteral("YouTube links only. You own the rights. Needs yt-dlp.")
                                 : QStringLiteral("Not an official Spotify download. Needs yt-dlp and ffmpeg.");
}

QString MediaDownloadEngine::linkMessage(Kind kind)
{
    return kind == Kind::youtube ? QStringLiteral("Paste an https YouTube link")
                                 : QStringLiteral("Paste an https Spotify link");
}

QList<MediaDownloadEngine::Format> MediaDownloadEngine::formats(Kind kind)
{
    if (kind == Kind::youtube)
        return {Format::mp4, Format::mp3, Format::mov};
    return {Format::mp3};
}

QString MediaDownloadEngine::label(Format format)
{
    return rawValue(format).toUpper();
}

QString MediaDownloadEngine::rawValue(Format format)
{
    switch (format) {
    case Format::mp4:
        return QStringLiteral("mp4");
    case Format::mp3:
        return QStringLiteral("mp3");
    case Format::mov:
        return QStringLiteral("mov");
    }
    return {};
}

std::optional<MediaDownloadEngine::Format> MediaDownloadEngine::formatFromRaw(const QString &raw)
{
    for (Format f : {Format::mp4, Format::mp3, Format::mov}) {
        if (rawValue(f) == raw)
            return f;
    }
    return std::nullopt;
}

QStringList MediaDownloadEngine::hosts(Kind kind)
{
    if (kind == Kind::youtube)
        return {QStringLiteral("youtube.com"),       QStringLiteral("www.youtube.com"),
                QStringLiteral("m.youtube.com"),     QStringLiteral("music.youtube.com"),
                QStringLiteral("youtu.be"),          QStringLiteral("www.youtu.be")};
    return {QStringLiteral("spotify.com"), QStringLiteral("www.spotify.com"), QStringLiteral("open.spotify.com")};
}

QVariantList MediaDownloadEngine::formatList() const
{
    QVariantList list;
    for (Format f : formats(m_kind))
        list.append(int(f));
    return list;
}

std::optional<QString> MediaDownloadEngine::normalizedLink(const QString &raw, Kind kind)
{
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.startsWith(u'-'))
        return std::nullopt;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x85:
        case 0x2028:
        case 0x2029:
        case u' ':
        case u'\t':
            return std::nullopt;
        default:
            break;
        }
    }

    if (kind == Kind::spotify && text.toLower().startsWith(QStringLiteral("spotify:"))) {
        const QString rest = text.mid(8);
        const qsizetype colon = rest.indexOf(u':');
        if (colon < 0)
            return std::nullopt;
        const QString type = rest.left(colon).toLower();
        const QString id = rest.mid(colon + 1);
        static const QStringList types = {QStringLiteral("track"), QStringLiteral("album"), QStringLiteral("playlist"),
                                          QStringLiteral("episode"), QStringLiteral("show")};
        if (!types.contains(type) || id.isEmpty())
            return std::nullopt;
        for (char32_t ch : id.toUcs4()) {
            if (!QChar::isLetterOrNumber(ch))
                return std::nullopt;
        }
        return QStringLiteral("spotify:") + type + u':' + id;
    }

    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty())
        return std::nullopt;
    if (!hosts(kind).contains(url.host().toLower()))
        return std::nullopt;
    return QString::fromUtf8(url.toEncoded());
}

QStringList MediaDownloadEngine::arguments(Format format, const QString &partsFolder, const QString &link)
{
    QStringList args;
    switch (format) {
    case Format::mp4:
        args = {QStringLiteral("-f"), QStringLiteral("bv*[ext=mp4]+ba[ext=m4a]/b[ext=mp4]/b"),
                QStringLiteral("--merge-output-format"), QStringLiteral("mp4")};
        break;
    case Format::mp3:
        args = {QStringLiteral("-x"), QStringLiteral("--audio-format"), QStringLiteral("mp3")};
        break;
    case Format::mov:
        args = {QStringLiteral("-f"), QStringLiteral("bv*[vcodec^=avc]+ba[acodec^=mp4a]/bv*[ext=mp4]+ba[ext=m4a]/bv*+ba/b"),
                QStringLiteral("--merge-output-format"), QStringLiteral("mov"), QStringLiteral("--remux-video"),
                QStringLiteral("mov")};
        break;
    }
    // The output name is relative: yt-dlp then builds every piece (the
    // .part, each format before the merge, the conversion) under the temp
    // path and moves the finished file to the home path, both in the part
    // folder. yt-dlp takes a file already at its home path for its own and
    // converts or replaces it, so the home path is never Downloads itself.
    args << QStringLiteral("--paths") << QStringLiteral("home:") + partsFolder << QStringLiteral("--paths")
         << QStringLiteral("temp:") + QDir(partsFolder).filePath(QStringLiteral("work"));
    return args << QStringLiteral("-o") << QStringLiteral("%(title)s.%(ext)s") << link;
}

QString MediaDownloadEngine::errorLine(const QString &output)
{
    const qsizetype at = lastErrorAt(output);
    if (at < 0)
        return {};
    const qsizetype end = output.indexOf(u'\n', at);
    // "ERROR: \r[download] Got error: …": the reason follows a carriage return.
    QString line = output.mid(at, end < 0 ? -1 : end - at);
    line.replace(u'\r', u' ');
    return line.simplified();
}

QString MediaDownloadEngine::knownCause(const QString &errorLine)
{
    struct Cause {
        const char *pattern;
        const char *words;
    };
    static const Cause causes[] = {
        {R"(No space left on device|\[Errno 28\])", "No space left on the disk"},
        {R"(Connection refused|\[Errno 111\])", "The server refused the connection"},
        {R"(HTTP Error 404|\b404: Not Found)", "Nothing at that link (error 404)"},
        {R"(Video unavailable|video (is|has been) (unavailable|removed)|video does not exist|Incomplete YouTube ID)",
         "No such video at that link"},
    };
    for (const Cause &cause : causes) {
        if (QRegularExpression(QString::fromLatin1(cause.pattern), QRegularExpression::CaseInsensitiveOption)
                .match(errorLine)
                .hasMatch())
            return QString::fromLatin1(cause.words);
    }
    return {};
}

QString MediaDownloadEngine::failureText(const QString &output)
{
    const QString error = errorLine(output);
    const QString known = knownCause(error);
    if (!known.isEmpty())
        return known;
    // The lines up to the error line's end, or all of them when there is none.
    const qsizetype at = lastErrorAt(output);
    const qsizetype lineEnd = at < 0 ? -1 : output.indexOf(u'\n', at);
    const qsizetype end = lineEnd < 0 ? output.size() : lineEnd;
    static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
    QStringList lines;
    for (const QString &piece : output.left(end).split(breaks, Qt::SkipEmptyParts)) {
        const QString line = piece.trimmed();
        if (!line.isEmpty() && !isProgress(line))
            lines.append(line);
    }
    // The first 140 user-perceived characters, never cut inside one.
    const auto cut = [](const QString &text) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        int count = 0;
        while (finder.toNextBoundary() >= 0) {
            if (++count == 140)
                return text.left(finder.position());
        }
        return text;
    };
    const QString joined = lines.mid(std::max<qsizetype>(0, lines.size() - 2)).join(u' ');
    QString shown = cut(joined);
    // The line before never pushes the error line out.
    if (!error.isEmpty() && shown.size() < joined.size())
        shown = cut(error);
    return shown.isEmpty() ? QStringLiteral("Download failed") : shown;
}

void MediaDownloadEngine::setUrlText(const QString &text)
{
    if (m_urlText != text) {
        m_urlText = text;
        emit urlTextChanged();
    }
}

void MediaDownloadEngine::start(Tools::MediaSaveFormat format)
{
    const QString trimmed = m_urlText.trimmed();
    if (trimmed.isEmpty()) {
        setStatus(QStringLiteral("Paste a link first"));
        return;
    }
    const auto link = normalizedLink(trimmed, m_kind);
    if (!link) {
        setStatus(linkMessage(m_kind));
        return;
    }
    if (!formats(m_kind).contains(format))
        return;
    const QString ytdlp = m_tools->find(QStringLiteral("yt-dlp"));
    if (ytdlp.isEmpty()) {
        setStatus(QStringLiteral("Install yt-dlp with apt, then try again"));
        return;
    }
    if (needsFfmpeg(format) && m_tools->find(QStringLiteral("ffmpeg")).isEmpty()) {
        setStatus(QStringLiteral("Install ffmpeg too (apt install ffmpeg)"));
        return;
    }
    // yt-dlp (and the ffmpeg it starts) works in a part folder of its own
    // beside Downloads' files, so that what it finished moves out with a
    // rename.
    const QString parts = PartFile::pathFor(QDir(m_downloads).filePath(QStringLiteral("media")));
    if (!QDir().mkpath(parts)) {
        setStatus(QStringLiteral("Couldn't write in Downloads"));
        return;
    }
    setRunning(true);
    setStatus(QStringLiteral("Downloading ") + label(format) + QStringLiteral("\u2026"));

    const int id = ++m_lastId;
    Download &download = m_downloadsUnderWay[id];
    download.format = format;
    download.parts = parts;
    // The run goes with this engine, and with it this call.
    download.run = m_runner->start(ytdlp, arguments(format, parts, *link), parts,
                                   [this, id](const platform::ProcessResult &result) { ended(id, result); });
}

void MediaDownloadEngine::ended(int id, const platform::ProcessResult &result)
{
    const auto it = m_downloadsUnderWay.find(id);
    if (it == m_downloadsUnderWay.end())
        return;
    it->second.run.reset();
    const Format format = it->second.format;
    QString failure;
    if (result.status != 0) {
        failure = failureText(result.output);
        if (const QString line = errorLine(result.output); !line.isEmpty())
            qCWarning(lcTools).noquote() << "yt-dlp:" << line.left(2000);
    }
    // The files move out, and the part folder goes, away from the main
    // thread: they may be large, and many.
    QPointer<MediaDownloadEngine> self(this);
    m_executor->run([self, id, format, failure, parts = it->second.parts, downloads = m_downloads] {
        QString status = failure;
        // A conversion that filled the disk says only that it failed: the
        // disk, still full of its pieces, says why.
        if (const QStorageInfo disk(parts); !failure.isEmpty() && disk.isValid()
                                               && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < FullDiskBytes)
            status = knownCause(QStringLiteral("No space left on device"));
        if (failure.isEmpty()) {
            QString error;
            const int moved = moveOut(parts, downloads, &error);
            if (!error.isEmpty())
                status = QStringLiteral("Couldn't save to Downloads: ") + error;
            else
                status = moved > 0 ? QStringLiteral("Saved ") + label(format) + QStringLiteral(" to Downloads")
                                   : QStringLiteral("yt-dlp saved no file");
        }
        removeParts(parts);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, status] {
                if (self)
                    self->finished(id, status);
            },
            Qt::QueuedConnection);
    });
}

void MediaDownloadEngine::finished(int id, const QString &status)
{
    if (m_downloadsUnderWay.erase(id) == 0)
        return;
    setRunning(!m_downloadsUnderWay.empty());
    setStatus(status);
}

void MediaDownloadEngine::stop()
{
    if (m_downloadsUnderWay.empty())
        return;
    for (auto &[id, download] : m_downloadsUnderWay) {
        // One whose files are being moved out has its part folder removed
        // by that work.
        if (download.run) {
            download.run->stop();
            removeParts(download.parts);
        }
    }
    m_downloadsUnderWay.clear();
    setRunning(false);
    setStatus(QStringLiteral("Stopped"));
}

void MediaDownloadEngine::setStatus(const QString &status)
{
    publishStatus(this, m_status, status, m_statusRepeats, &MediaDownloadEngine::statusChanged,
                  &MediaDownloadEngine::statusRepeatsChanged);
}

void MediaDownloadEngine::setRunning(bool running)
{
    if (m_running != running) {
        m_running = running;
        emit runningChanged();
    }
}
