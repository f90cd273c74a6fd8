/*
 * Performs real HTTP GETs for tests: each get() makes a fresh QNetworkAccessManager, keeps it in
 * m_managers under a new id, and on finish passes status, error and body to done, then drops and
 * deletes the manager. cancel() removes the entry and cuts the finished connection, so a cancelled
 * fetch never calls done; the destructor cancels all that remain.
 */
#pragma once

#include "platform/webfetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkRequest>
#include <QPointer>
#include <map>

// Fetches in the test's own process, each fetch through a manager of its
// own that takes network's proxy and follows redirects as the fetch helper
// does; the tests' servers answer on 127.0.0.1.
class QtWebFetcher final : public platform::IWebFetcher {
public:
    explicit QtWebFetcher(QNetworkAccessManager *network) : m_network(network) {}
    ~QtWebFetcher() override
    {
        while (!m_managers.empty())
            cancel(m_managers.begin()->first);
    }

    int started = 0;

    quint64 get(const QUrl &url, const Headers &headers, Done done) override
    {
        ++started;
        // Ids start at 1 and only grow, so none is reused during the fetcher's life.
        const quint64 id = ++m_lastId;
        QNetworkRequest request(url);
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // Always goes to the network, never the cache, so each test sees its server's current
        // answer.
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        auto *manager = new QNetworkAccessManager;
        manager->setProxy(m_network->proxy());
        // With this policy Qt waits for each redirect to be allowed on the reply before following
        // it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        m_managers[id] = manager;
        QNetworkReply *reply = manager->get(request);
        platform::followRedirectsOnHost(reply);
        QObject::connect(reply, &QNetworkReply::finished, manager, [this, id, reply, done = std::move(done)] {
            platform::WebAnswer answer;
            answer.error = reply->error();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Status is left at its default when there was no HTTP answer, such as a refused
            // connection.
            if (status.isValid())
                answer.status = status.toInt();
            answer.body = reply->readAll();
            m_managers.erase(id);
            reply->manager()->deleteLater();
            done(answer);
        });
        return id;
    }

    void cancel(quint64 id) override
    {
        const auto it = m_managers.find(id);
        if (it == m_managers.end())
            return;
        QNetworkAccessManager *manager = it->second;
        m_managers.erase(it);
        // Its reply's finished goes with it.
        for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>())
            reply->disconnect(manager);
        manager->deleteLater();
    }

private:
    QNetworkAccessManager *m_network;
    quint64 m_lastId = 0;
    std::map<quint64, QNetworkAccessManager *> m_managers;
};
