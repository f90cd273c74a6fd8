#pragma once

#include "platform/applauncher.h"

#include <QStringList>
#include <functional>

namespace platform {

// Opens what Linux has in place of the applications the island names:
// the desktop's default file manager (at the home folder) for Finder and its
// default web browser for Safari, each as the desktop's defaults for folders
// and web addresses name it. Other identifiers have no counterpart here, and
// an address of a kind no program on the desktop handles is not handed on.
class DesktopAppLauncher final : public IAppLauncher {
public:
    struct Options {
        // Hands an address to the desktop (QDesktopServices by default).
        std::function<bool(const QUrl &)> openUrl;
        // Starts a program detached (QProcess by default).
        std::function<bool(const QString &, const QStringList &)> startProgram;
        // Where mimeapps.list files are looked for, most important first.
        QStringList mimeappsDirs;
        // The desktops whose own defaults (NAME-mimeapps.list) come first
        // (XDG_CURRENT_DESKTOP by default).
        QStringList desktops;
        // Data folders whose applications/ subfolders hold desktop entries.
        QStringList dataDirs;
        QString homePath;
    };

    DesktopAppLauncher();
    explicit DesktopAppLauncher(Options options);

    bool openApplication(const QString &bundleIdentifier) override;
    bool openUrl(const QUrl &url) override;

    // The desktop entry (file path) that handles https addresses, if any.
    QString defaultBrowserEntry() const;
    // The desktop entry (file path) that handles the first of types the
    // desktop has a program for: its chosen default, else the first program
    // installed for it.
    QString defaultEntry(const QStringList &types) const;
    // The program and arguments of a desktop entry's Exec line, with target
    // (a local file) in place of its file or address field, if any.
    static QStringList execCommand(const QString &desktopFile, const QString &target = QString());

private:
    bool openBrowser();
    bool openFileManager();
    bool start(const QString &entry, const QString &target = QString());

    Options m_options;
};

} // namespace platform
