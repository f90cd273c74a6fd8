#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace platform {

// Follows the desktop's accessibility switch (org.a11y.Status on the
// session bus) while the program runs. Qt reads the switch once, at start,
// so a screen reader started later would never find the program; on each
// change the bus announces, the program joins the accessibility bus (or
// leaves it) as Qt would have at start. Nothing waits for the bus.
class AccessibilityBusFollower : public QObject
{
    Q_OBJECT
public:
    explicit AccessibilityBusFollower(QObject *parent = nullptr);

private slots:
    void statusChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    // Takes in the switches' values among these; whether there were any.
    bool learn(const QVariantMap &changed);
    // The switches as last announced: either one on wants the bridge on.
    bool m_enabled = false;
    bool m_screenReader = false;
};

} // namespace platform
