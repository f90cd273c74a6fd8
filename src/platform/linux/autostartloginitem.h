#pragma once

#include "platform/loginitem.h"

namespace platform {

// Launch at login through an XDG autostart entry in
// $XDG_CONFIG_HOME/autostart/. The entry counts as enabled while it is a
// readable file whose desktop entry starts this program and is not turned
// off (Hidden=true, X-GNOME-Autostart-enabled=false); anything else under
// its name is damaged.
class AutostartLoginItem final : public platform::ILoginItem {
public:
    // configDir: the XDG config folder; empty means the user's.
    // command: what the entry starts; empty means this program.
    explicit AutostartLoginItem(const QString &configDir = QString(), const QString &command = QString());

    Status status() const override;
    bool registerItem(QString *error) override;
    bool unregisterItem(QString *error) override;

    QString entryPath() const;
    // The most of one line of an entry read (ours are short), and the most
    // of an entry: far past any a session is given, ours a few hundred bytes.
    static constexpr qint64 MaxLineBytes = 64 * 1024;
    static constexpr qint64 MaxEntryBytes = 16 * 1024 * 1024;

private:
    QString command() const;

    QString m_configDir;
    QString m_command;
};

} // namespace platform
