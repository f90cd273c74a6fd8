#include "app/singleinstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QDeadlineTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
const QByteArray openSettingsMessage = "open-settings\n";
const QByteArray answeredMessage = "ok\n";
// Sent before the request: the moment, on the machine's monotonic clock in
// nanoseconds, after which the request is withdrawn. A first that reads it
// later (it was stopped) opens nothing, so that a second that gave up
// waiting has told the truth. A first without this line ignores it.
const QByteArray answerByPrefix = "answer-by ";
// Time left for the answer to reach the second after the first sent it.
constexpr qint64 AnswerTravelMs = 1000;
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent), m_name(name)
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(int answerMs)
{
    if (m_server)
        return Claim::thisRuns;
    {
        QLocalSocket socket;
        const QDeadlineTimer deadline(answerMs);
        socket.connectToServer(m_name);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            const qint64 travelMs = std::min<qint64>(AnswerTravelMs, answerMs / 2);
            const qint64 answerBy = deadline.deadlineNSecs() - travelMs * 1000 * 1000;
            socket.write(answerByPrefix + QByteArray::number(answerBy) + '\n' + openSettingsMessage);
            // The first takes the request once it answers, so the request is
            // not lost when this process exits at once. A first that is
            // stopped or hung takes the connection (the system does) but
            // never answers.
            QByteArray answer;
            while (!answer.contains('\n') && !deadline.hasExpired() && socket.state() == QLocalSocket::ConnectedState) {
                const int left = int(std::max<qint64>(1, deadline.remainingTime()));
                if (socket.bytesToWrite() > 0)
                    socket.waitForBytesWritten(left);
                else if (socket.waitForReadyRead(left))
                    answer += socket.readAll();
            }
            answer += socket.readAll();
            socket.abort();
            return answer.startsWith(answeredMessage) ? Claim::otherAnswered : Claim::otherSilent;
        }
        // A listener that lets no connection in before the time is up (its
        // queue full) is there all the same.
        if (socket.error() == QLocalSocket::SocketTimeoutError || socket.state() == QLocalSocket::ConnectingState)
            return Claim::otherSilent;
    }
    // Nobody answers: a socket left by a crashed run is stale.
    QLocalServer::removeServer(m_name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Still run: a second launch will just start twice.
        return Claim::thisRuns;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            auto answerBy = std::make_shared<std::optional<qint64>>();
            connect(peer, &QLocalSocket::readyRead, this, [this, peer, answerBy] {
                while (peer->canReadLine()) {
                    const QByteArray line = peer->readLine();
                    if (line.startsWith(answerByPrefix)) {
                        bool ok = false;
                        const qint64 by = line.mid(answerByPrefix.size()).trimmed().toLongLong(&ok);
                        if (ok)
                            *answerBy = by;
                        continue;
                    }
                    if (line == openSettingsMessage) {
                        // Too late: the one who asked has given up.
                        if (*answerBy && QDeadlineTimer::current().deadlineNSecs() > **answerBy)
                            continue;
                        peer->write(answeredMessage);
                        peer->flush();
                        emit openSettingsRequested();
                    }
                }
            });
        }
    });
    return Claim::thisRuns;
}
