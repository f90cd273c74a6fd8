#pragma once

#include "tools/toolfolders.h"
#include "tools/tooltypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <map>
#include <memory>
#include <optional>

class Executor;

namespace platform {
class IProcessRun;
class IProcessRunner;
class IToolLocator;
struct ProcessResult;
} // namespace platform

// Saves a pasted video or music link into Downloads by running the user's
// own yt-dlp (and, for audio and MOV, ffmpeg through yt-dlp). yt-dlp works
// in a hidden part folder of its own in Downloads, and sees no other file
// there; what it made moves out under a name nothing holds once it has
// ended well.
class MediaDownloadEngine : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The island owns the download engines")
    Q_PROPERTY(Tools::MediaKind kind READ kind CONSTANT)
    Q_PROPERTY(QVariantList formats READ formatList CONSTANT)
    Q_PROPERTY(QString urlText READ urlText WRITE setUrlText NOTIFY urlTextChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    // Raised as the status is shown again with the same words.
    Q_PROPERTY(int statusRepeats READ statusRepeats NOTIFY statusRepeatsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    using Kind = Tools::MediaKind;
    using Format = Tools::MediaSaveFormat;

    // The files are moved out with executor (none: Qt's shared pool).
    MediaDownloadEngine(Kind kind, platform::IToolLocator *tools, platform::IProcessRunner *runner,
                        const QString &downloadsFolder = ToolFolders::downloads(), Executor *executor = nullptr,
                        QObject *parent = nullptr);
    ~MediaDownloadEngine() override;

    Kind kind() const { return m_kind; }
    QString urlText() const { return m_urlText; }
    void setUrlText(const QString &text);
    QString status() const { return m_status; }
    int statusRepeats() const { return m_statusRepeats; }
    bool running() const { return m_running; }

    static QString note(Kind kind);
    static QString linkMessage(Kind kind);
    static QList<Format> formats(Kind kind);
    static QString label(Format format);
    static QString rawValue(Format format);
    static std::optional<Format> formatFromRaw(const QString &raw);
    static bool needsFfmpeg(Format format) { return format != Format::mp4; }
    static QStringList hosts(Kind kind);

    // The link to hand to yt-dlp, or none when text is not an acceptable
    // link for kind.
    static std::optional<QString> normalizedLink(const QString &text, Kind kind);
    // yt-dlp's arguments for one format, building and keeping everything in
    // partsFolder, and ending with "-o", a template relative to it, and link.
    static QStringList arguments(Format format, const QString &partsFolder, const QString &link);
    // yt-dlp's last line that starts with "ERROR:", its carriage returns as
    // spaces; empty when there is none.
    static QString errorLine(const QString &output);
    // What the user can do something about, in plain words (a full disk, a
    // refused connection, a 404, no such video); empty for any other error.
    static QString knownCause(const QString &errorLine);
    // The status a failed run leaves: the known cause of its error line, or
    // its last two non-empty lines up to that error line (progress lines
    // left out) joined by a space, cut to 140 characters.
    static QString failureText(const QString &output);

    Q_INVOKABLE void start(Tools::MediaSaveFormat format);
    // Ends every download under way with all it started, and removes what
    // it had made.
    void stop();
    // "MP4", "MP3", "MOV" for the card's menu.
    Q_INVOKABLE static QString formatLabel(Tools::MediaSaveFormat format) { return label(format); }

signals:
    void urlTextChanged();
    void statusChanged();
    void statusRepeatsChanged();
    void runningChanged();

private:
    // A download from its start until its files are out of its part folder.
    struct Download {
        Format format;
        QString parts;
        std::unique_ptr<platform::IProcessRun> run; // none once yt-dlp has ended
    };

    QVariantList formatList() const;
    void ended(int id, const platform::ProcessResult &result);
    void finished(int id, const QString &status);
    void setStatus(const QString &status);
    void setRunning(bool running);

    Kind m_kind;
    platform::IToolLocator *m_tools;
    platform::IProcessRunner *m_runner;
    QString m_downloads;
    Executor *m_executor;
    std::map<int, Download> m_downloadsUnderWay;
    int m_lastId = 0;
    QString m_urlText;
    QString m_status;
    int m_statusRepeats = 0;
    bool m_running = false;
};
