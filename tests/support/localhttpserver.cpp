/*
 * Serves canned HTTP/1.1 replies to tests over plain TCP or TLS on 127.0.0.1. acceptPending takes
 * each new socket, gives it a buffer in m_buffers and passes its bytes to onReadyRead. onReadyRead
 * waits for the header end and the Content-Length body, records the request and emits
 * requestReceived, then picks a reply: the handler's when it accepts, else the path's canned
 * reply, else m_default. respond writes the status line and headers, then sends the body whole,
 * cut short, trickled on a timer, or streamed as the socket drains. listenTls replaces the plain
 * server with a TLS one.
 */
#include "support/localhttpserver.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <memory>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Unknown codes still get a phrase, so the status line keeps its three parts.
    default: return "Status";
    }
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    // Paths with no canned reply and no accepting handler get this plain-text 404 until
    // setDefaultReply replaces it.
    m_default.status = 404;
    m_default.body = "not found";
    m_default.contentType = "text/plain";
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::acceptPending);
}

LocalHttpServer::~LocalHttpServer()
{
    m_server->close();
}

void LocalHttpServer::close()
{
    m_server->close();
}

void LocalHttpServer::acceptPending()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // Parented to the server object, each socket is deleted with it; on disconnect its buffer
        // is dropped and it is deleted later, because it is still emitting the signal.
        socket->setParent(this);
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Bytes that arrived with the handshake are already waiting.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QSslCertificate LocalHttpServer::testCertificate()
{
    return QSslCertificate::fromPath(QStringLiteral(PAVLET_TEST_DATA "/tls/localhost.crt")).value(0);
}

void LocalHttpServer::trustTestCertificate()
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    // The check keeps repeated calls from adding the same certificate twice.
    if (!config.caCertificates().contains(testCertificate())) {
        config.addCaCertificate(testCertificate());
        QSslConfiguration::setDefaultConfiguration(config);
    }
}

bool LocalHttpServer::listenTls()
{
    QFile keyFile(QStringLiteral(PAVLET_TEST_DATA "/tls/localhost.key"));
    if (!keyFile.open(QIODevice::ReadOnly))
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(testCertificate());
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
    config.setPeerVerifyMode(QSslSocket::VerifyNone);

    auto *server = new QSslServer(this);
    server->setSslConfiguration(config);
    // An encrypted connection is handed over once its handshake is done.
    connect(server, &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::acceptPending);
    // The TLS server replaces the plain one, whose newConnection link goes with it; encrypted
    // sockets arrive through pendingConnectionAvailable instead.
    delete m_server;
    m_server = server;
    m_tls = true;
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QUrl LocalHttpServer::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(port()));
}

QUrl LocalHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery);
}

void LocalHttpServer::setReply(const QString &path, const Reply &reply)
{
    m_replies.insert(path, reply);
}

LocalHttpServer::Reply LocalHttpServer::json(const QByteArray &body, int status)
{
    // Only status and body are set; contentType keeps its "application/json" default.
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

void LocalHttpServer::setHandler(std::function<bool(const Request &, Reply &)> handler)
{
    m_handler = std::move(handler);
}

void LocalHttpServer::setDefaultReply(const Reply &reply)
{
    m_default = reply;
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    // The buffer gathers bytes across readyRead calls until a whole request has arrived, and is
    // cleared once that request is taken.
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    // Splitting on '\n' and trimming each line also drops the '\r' of every CRLF.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Names are lower-cased so Request::header finds them in any case; lines without a name
        // before the colon are skipped.
        if (colon > 0)
            request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A missing or unreadable Content-Length counts as 0. With the header ending at 100 and a
    // length of 10, 114 bytes are needed: 100, then 4 for the blank line, then 10.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return; // the body is still coming
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();

    // "/v1/forecast?lat=1" gives path "/v1/forecast" and query "lat=1"; canned replies match on
    // the path alone.
    const qsizetype q = request.target.indexOf('?');
    request.path = QString::fromUtf8(q < 0 ? request.target : request.target.left(q));
    request.query = q < 0 ? QString() : QString::fromUtf8(request.target.mid(q + 1));
    m_requests.append(request);
    emit requestReceived(request);

    // A handler that returns true overrides both the canned reply and the default.
    Reply reply = m_replies.value(request.path, m_default);
    if (m_handler) {
        Reply handled;
        if (m_handler(request, handled))
            reply = handled;
    }
    // A negative delay leaves the request unanswered and the connection open.
    if (reply.delayMs < 0)
        return;
    if (reply.delayMs == 0) {
        respond(socket, reply);
        return;
    }
    // The guard stops a delayed reply from writing to a socket that disconnected and was deleted
    // while it waited.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
        if (guard)
            respond(guard, reply);
    });
}

void LocalHttpServer::respond(QTcpSocket *socket, const Reply &reply)
{
    // Content-Length announces the whole size even when cutAfter sends less of it.
    const qint64 size = reply.streamed ? reply.streamedSize : reply.body.size();
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.omitLength)
        out += "Content-Length: " + QByteArray::number(size) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto &[name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    const auto piece = [reply](qint64 offset, qint64 length) {
        return reply.streamed ? reply.streamed(offset, length) : reply.body.mid(offset, length);
    };
    if (reply.trickleMs > 0) {
        socket->write(out);
        // Parented to the socket, the timer goes with it; trickling ignores cutAfter and holdOpen.
        auto *drip = new QTimer(socket);
        connect(drip, &QTimer::timeout, socket, [socket, piece, size, step = reply.tricklePiece, sent = qint64(0)]() mutable {
            if (sent >= size) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(piece(sent, qMin<qint64>(step, size - sent)));
            // A short last piece still advances sent by step. With size 5 and step 2 the ticks
            // write 2, 2 and 1 bytes, and the next tick disconnects.
            sent += step;
        });
        drip->start(reply.trickleMs);
        return;
    }
    // With a 1000-byte body and cutAfter 300, 300 bytes go out under a Content-Length of 1000.
    const qint64 end = reply.cutAfter < 0 ? size : qMin<qint64>(reply.cutAfter, size);
    if (reply.streamed) {
        // Another piece whenever the socket has passed on most of the last.
        const qint64 Piece = 256 << 10;
        socket->write(out);
        auto sent = std::make_shared<qint64>(0);
        // A TLS socket counts what it has yet to encrypt and what it has
        // encrypted apart.
        auto *tls = qobject_cast<QSslSocket *>(socket);
        const auto waiting = [socket, tls] { return socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0); };
        // Tops up the queue a piece at a time while less than 256 KiB waits, so at most about two
        // pieces are held; the connected-state check matters because feed runs again on later
        // write signals after the disconnect.
        const auto feed = [socket, piece, sent, end, hold = reply.holdOpen, Piece, waiting] {
            while (*sent < end && waiting() < Piece) {
                const qint64 length = qMin(Piece, end - *sent);
                socket->write(piece(*sent, length));
                *sent += length;
            }
            if (*sent >= end && !hold && socket->state() == QAbstractSocket::ConnectedState)
                socket->disconnectFromHost();
        };
        connect(socket, &QIODevice::bytesWritten, socket, feed);
        // A TLS socket drains in two stages, so feeding resumes on either signal.
        if (tls)
            connect(tls, &QSslSocket::encryptedBytesWritten, socket, feed);
        feed();
        return;
    }
    out += piece(0, end);
    socket->write(out);
    // Cut and held open, the reply looks like a transfer still under way; otherwise the socket
    // disconnects once its queued bytes are written.
    if (reply.cutAfter >= 0 && reply.holdOpen)
        return;
    socket->disconnectFromHost();
}
