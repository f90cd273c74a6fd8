#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

namespace platform {

// What one GET brought back.
struct WebAnswer {
    // NoError, or what went wrong on the way (an HTTP error status counts as
    // one of the content errors, with its status and body; an answer that
    // could not be read at all is a ProtocolFailure).
    QNetworkReply::NetworkError error = QNetworkReply::ProtocolFailure;
    // The HTTP status, when the server answered.
    std::optional<int> status;
    QByteArray body;
};

// The names a host goes by: its name with and without "www.", lower case.
inline QSet<QString> hostNames(const QString &host)
{
    const QString name = host.toLower();
    const QString bare = name.startsWith(QLatin1String("www.")) ? name.mid(4) : name;
    return {bare, QStringLiteral("www.") + bare};
}

// Whether a redirect from one address to another may be followed: it stays
// on the first one's host names and does not leave https for plain http.
inline bool redirectStaysOnHost(const QUrl &from, const QUrl &to)
{
    const bool downgrade = from.scheme().toLower() == u"https" && to.scheme().toLower() != u"https";
    return !downgrade && hostNames(from.host()).contains(to.host().toLower());
}

// Lets reply follow only the redirects redirectStaysOnHost() allows; its
// request must ask for QNetworkRequest::UserVerifiedRedirectPolicy. A refused
// redirect calls refused, when given, and aborts the reply.
inline void followRedirectsOnHost(QNetworkReply *reply, std::function<void()> refused = {})
{
    // Every hop is judged against the address first asked for: by the time
    // redirected() comes, the reply may already name the new one.
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [reply, from = reply->url(), refused = std::move(refused)](const QUrl &to) {
        if (redirectStaysOnHost(from, to)) {
            emit reply->redirectAllowed();
            return;
        }
        if (refused)
            refused();
        reply->abort();
    });
}

// Small documents fetched over HTTP(S) for work the program does on its own
// (the update check), kept away from what the program holds at rest: the
// TLS library such a fetch loads stays with the fetch.
class IWebFetcher {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;
    using Done = std::function<void(const WebAnswer &)>;
    // The largest body taken; a longer one ends the fetch as a content error.
    static constexpr qint64 MaxBody = 1 << 20;

    virtual ~IWebFetcher() = default;
    // Starts a GET of url; done is called once, on the main thread, after
    // the call returns, unless the fetch is cancelled first. Redirects are
    // followed as far as redirectStaysOnHost() allows; one it refuses ends
    // the fetch as a failure.
    virtual quint64 get(const QUrl &url, const Headers &headers, Done done) = 0;
    // Ends a fetch; its done is not called. Unknown or finished ids are
    // ignored.
    virtual void cancel(quint64 id) = 0;
};

} // namespace platform
