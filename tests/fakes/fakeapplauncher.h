/*
 * Stands in for the app launcher: an id opens only if it is in installed, and each opened id and
 * every URL asked for are recorded in order.
 */
#pragma once

#include "platform/applauncher.h"

#include <QList>
#include <QSet>

class FakeAppLauncher final : public platform::IAppLauncher {
public:
    QSet<QString> installed;
    QList<QString> opened;
    QList<QUrl> urls;
    bool urlsOpen = true; // whether the addresses handed on find a handler

    bool openApplication(const QString &id) override
    {
        if (!installed.contains(id))
            return false;
        opened.append(id);
        return true;
    }
    bool openUrl(const QUrl &url) override
    {
        // Recorded even when urlsOpen is false.
        urls.append(url);
        return urlsOpen;
    }
};
