#include "update/updateservice.h"

#include "core/executor.h"
#include "core/partfile.h"
#include "platform/applauncher.h"
#include "update/updatechecksum.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// Errors of the connection itself, as opposed to an HTTP error status that
// came with a body.
bool isTransportError(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// The connection problems the user can do something about.
bool isNetworkError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

} // namespace

UpdateService::UpdateService(platform::IWebFetcher *fetcher, QNetworkAccessManager *network, Scheduler *scheduler,
                             platform::IAppLauncher *desktop, const Options &options, Executor *executor,
                             QObject *parent)
    : QObject(parent)
    , m_executor(executor ? executor : &ThreadPoolExecutor::shared())
    , m_fetcher(fetcher)
    , m_network(network)
    , m_scheduler(scheduler)
    , m_desktop(desktop)
    , m_base(options.updateBase)
    , m_currentVersion(options.currentVersion.isEmpty() ? FallbackVersion : options.currentVersion)
    , m_currentBuild(parseSignedDecimal(options.currentBuild.isEmpty() ? QStringLiteral("0") : options.currentBuild)
                         .value_or(0))
    , m_downloadsFolder(options.downloadsFolder)
    , m_temporaryFolder(options.temporaryFolder.isEmpty() ? QDir::tempPath() : options.temporaryFolder)
    , m_stallTimeoutMs(options.stallTimeoutMs)
{
}

UpdateService::~UpdateService()
{
    if (m_checkFetch)
        m_fetcher->cancel(m_checkFetch);
    // A download cut short by the end of the program leaves no partial file.
    if (m_download) {
        disconnect(m_download, nullptr, this, nullptr);
        m_download->abort();
    }
    if (m_downloadFile) {
        m_downloadFile->close();
        m_downloadFile->remove();
    }
}

QUrl UpdateService::manifestUrl() const
{
    QUrl url = m_base;
    url.setPath(QStringLiteral("/update.json"));
    return url;
}

QSet<QString> UpdateService::allowedHosts() const
{
    return platform::hostNames(m_base.host());
}

QString UpdateService::saveFolder() const
{
    return m_downloadsFolder.isEmpty() ? m_temporaryFolder : m_downloadsFolder;
}

void UpdateService::setStatus(const UpdateStatus &status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void UpdateService::setLatest(const std::optional<UpdateManifest> &latest)
{
    if (m_latest == latest)
        return;
    m_latest = latest;
    emit latestChanged();
}

void UpdateService::setWantsPrompt(bool wants)
{
    if (m_wantsPrompt == wants)
        return;
    m_wantsPrompt = wants;
    emit wantsPromptChanged();
}

void UpdateService::check(bool prompt)
{
    if (m_status.is(UpdateStatus::Kind::downloading) || m_status.is(UpdateStatus::Kind::checking))
        return;
    setStatus(UpdateStatus::checking());

    // The time limit is ours, so that a silent host reads as a network
    // problem whatever the fetch would report in the end.
    m_checkFetch = m_fetcher->get(manifestUrl(), {{"Accept", "application/json"}},
                                  [this, prompt](const platform::WebAnswer &answer) {
                                      m_checkFetch = 0;
                                      m_checkTimeout.cancel();
                                      finishCheck(answer, prompt);
                                  });
    m_checkTimeout = m_scheduler->after(CheckTimeoutMs, [this] {
        m_fetcher->cancel(std::exchange(m_checkFetch, 0));
        checkFailed(NetFailure::network);
    });
}

void UpdateService::finishCheck(const platform::WebAnswer &answer, bool prompt)
{
    if (isTransportError(answer.error)) {
        checkFailed(isNetworkError(answer.error) ? NetFailure::network : NetFailure::other);
        return;
    }
    if (!answer.status) {
        checkFailed(NetFailure::other);
        return;
    }
    const int code = *answer.status;
    const QByteArray &body = answer.body;
    // A missing manifest, or a web host's error page, means no update.
    if (code == 404 || looksLikeHTML(body)) {
        m_downloadAfterCheck = false;
        setLatest(std::nullopt);
        setStatus(UpdateStatus::upToDate());
        setWantsPrompt(false);
        return;
    }
    if (code < 200 || code > 399) {
        checkFailed(NetFailure::other);
        return;
    }
    const auto parsed = parseManifest(body, allowedHosts());
    const UpdateManifest *manifest = std::get_if<UpdateManifest>(&parsed);
    if (!manifest) {
        checkFailed(NetFailure::other);
        return;
    }
    const int order = compareVersions(manifest->version, m_currentVersion);
    const bool newer = order == 1 || (order == 0 && manifest->build > m_currentBuild);
    if (!newer) {
        m_downloadAfterCheck = false;
        setLatest(std::nullopt);
        setStatus(UpdateStatus::upToDate());
        setWantsPrompt(false);
        return;
    }
    setLatest(*manifest);
    setStatus(UpdateStatus::available());
    setWantsPrompt(prompt && manifest->version != m_skippedVersion && !m_dismissedThisSession);
    if (std::exchange(m_downloadAfterCheck, false))
        startDownload();
}

void UpdateService::checkFailed(NetFailure failure)
{
    m_downloadAfterCheck = false;
    setStatus(UpdateStatus::failed(failure == NetFailure::network ? NetworkMessage : CheckFailedMessage));
    setWantsPrompt(false);
}

void UpdateService::dismiss()
{
    if (m_latest) {
        m_skippedVersion = m_latest->version;
        emit versionSkipped(m_latest->version);
    }
    m_dismissedThisSession = true;
    setWantsPrompt(false);
}

void UpdateService::downloadOrOpen()
{
    switch (m_status.kind) {
    case UpdateStatus::Kind::downloading:
    case UpdateStatus::Kind::checking:
        return;
    case UpdateStatus::Kind::ready:
        openReadyImage();
        return;
    case UpdateStatus::Kind::idle:
    case UpdateStatus::Kind::upToDate:
        check(false);
        return;
    case UpdateStatus::Kind::failed:
        // The host may have put right what failed (the image, its checksum,
        // its address): the download that follows goes by the manifest it
        // gives now.
        m_downloadAfterCheck = m_latest.has_value();
        check(false);
        return;
    case UpdateStatus::Kind::available:
        startDownload();
        return;
    }
}

void UpdateService::openReadyImage()
{
    if (!m_status.is(UpdateStatus::Kind::ready) || !m_desktop)
        return;
    // What nothing here opens stays in Downloads, and the card says so.
    UpdateStatus status = UpdateStatus::ready(m_status.file);
    if (!m_desktop->openUrl(m_status.file))
        status.message = NothingOpensMessage;
    setStatus(status);
}

void UpdateService::startDownload()
{
    if (!m_latest)
        return;
    setStatus(UpdateStatus::downloading(0));

    // The image is written beside "Pavlet.dmg" under a part name, and an
    // older image keeps its name until the new one is whole and verified.
    const QString folder = saveFolder();
    auto file = std::make_unique<QFile>(PartFile::pathFor(QDir(folder).filePath(ImageName)), this);
    // Unbuffered: a full disk shows at the write itself.
    if (!QDir().mkpath(folder) || !file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setStatus(UpdateStatus::failed(SaveFailedMessage));
        return;
    }

    QNetworkRequest request(m_latest->url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Qt's transfer time-out counts from the last data received: a stall.
    request.setTransferTimeout(m_stallTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    reply->setParent(this);
    // The network waits while this much is unread, so a fast server never
    // fills memory and each read stays short.
    reply->setReadBufferSize(DownloadPieceBytes);

    m_download = reply;
    m_downloadFile = std::move(file);
    m_downloadManifest = *m_latest;
    m_downloadHttpError = 0;
    m_downloadOffHost = false;
    m_downloadWriteFailed = false;
    m_downloadReadQueued = false;
    platform::followRedirectsOnHost(reply, [this, reply] {
        if (m_download == reply)
            m_downloadOffHost = true;
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (m_download == reply)
            onDownloadData();
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) { onDownloadProgress(reply, received, total); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onDownloadFinished(reply); });
}

void UpdateService::onDownloadData(bool all)
{
    if (m_downloadHttpError || m_downloadWriteFailed || !m_downloadFile->isOpen())
        return;
    // An error page is not the image: it is neither kept nor hashed.
    const QVariant code = m_download->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid() && code.toInt() >= 400) {
        m_downloadHttpError = code.toInt();
        m_download->abort();
        return;
    }
    // One piece a turn of the event loop: a write the disk holds up (its
    // cache full of data still to be written) keeps the island waiting for
    // one piece at most. The rest waits for the next turn, or, at the end,
    // goes at once.
    QByteArray piece(qMin(DownloadWriteBytes, qMax<qint64>(m_download->bytesAvailable(), 1)), Qt::Uninitialized);
    do {
        const qint64 n = m_download->read(piece.data(), piece.size());
        if (n <= 0)
            return;
        if (m_downloadFile->write(piece.constData(), n) != n) {
            // A full disk: nothing sound can come of the rest.
            m_downloadWriteFailed = true;
            m_download->abort();
            return;
        }
    } while (all && m_download->bytesAvailable() > 0);
    if (m_download->bytesAvailable() > 0 && !m_downloadReadQueued) {
        m_downloadReadQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this, reply = m_download] {
                m_downloadReadQueued = false;
                if (reply && m_download == reply)
                    onDownloadData();
            },
            Qt::QueuedConnection);
    }
}

void UpdateService::onDownloadProgress(QNetworkReply *reply, qint64 received, qint64 total)
{
    // Only the running download moves the bar, and only while the status
    // still says it runs: a late report must not revive a finished one.
    if (reply != m_download || !m_status.is(UpdateStatus::Kind::downloading))
        return;
    // Without a length from the server there is nothing to measure against;
    // Qt's closing report (the received size as the total) is no progress.
    if (total < 1 || !reply->header(QNetworkRequest::ContentLengthHeader).isValid())
        return;
    // In steps of a thousandth: a large image brings tens of thousands of
    // reports, and each new status redraws the bar.
    const double fraction = std::floor(std::min(double(received) / double(total), 1.0) * 1000.0) / 1000.0;
    setStatus(UpdateStatus::downloading(fraction));
}

void UpdateService::onDownloadFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_download)
        return;
    onDownloadData(true);
    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!m_downloadHttpError && code >= 400)
        m_downloadHttpError = code;
    m_downloadFile->close();
    const QString partPath = m_downloadFile->fileName();
    const QString target = QDir(saveFolder()).filePath(ImageName);
    m_download = nullptr;
    m_downloadFile.reset();
    const UpdateManifest manifest = m_downloadManifest;

    QString failure;
    if (m_downloadOffHost)
        failure = OtherHostMessage;
    else if (m_downloadHttpError)
        failure = HttpFailedMessage.arg(m_downloadHttpError);
    else if (m_downloadWriteFailed)
        failure = SaveFailedMessage;
    // Only the stall limit cancels a transfer of ours without saying why.
    else if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        failure = StalledMessage;
    else if (reply->error() != QNetworkReply::NoError || code < 200 || code > 299)
        failure = DownloadFailedMessage;
    if (!failure.isEmpty()) {
        QFile::remove(partPath);
        setStatus(UpdateStatus::failed(failure));
        return;
    }
    verifyAndSave(partPath, target, manifest);
}

void UpdateService::verifyAndSave(const QString &partPath, const QString &target, const UpdateManifest &manifest)
{
    // Hashing and syncing a large image take seconds: they run on a worker,
    // and only the result comes back to the main thread.
    QPointer<UpdateService> self(this);
    const QString expected = manifest.sha256;
    m_executor->run([self, partPath, target, expected] {
        const ChecksumResult check = verifyChecksum(partPath, expected);
        std::optional<QString> saved;
        if (check == ChecksumResult::matches && PartFile::replace(partPath, target))
            saved = target;
        QFile::remove(partPath);
        const bool mismatch = check == ChecksumResult::differs;
        // The application object outlives the service; the service may not.
        if (QCoreApplication *app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(
                app,
                [self, saved, mismatch] {
                    if (self)
                        self->finishSave(saved, mismatch);
                },
                Qt::QueuedConnection);
        }
    });
}

void UpdateService::finishSave(const std::optional<QString> &saved, bool checksumMismatch)
{
    if (!saved) {
        setStatus(UpdateStatus::failed(checksumMismatch ? ChecksumMessage : SaveFailedMessage));
        return;
    }
    setStatus(UpdateStatus::ready(QUrl::fromLocalFile(*saved)));
    openReadyImage();
}
