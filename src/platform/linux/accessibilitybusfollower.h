#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace platform {

// Follows the desktop's accessibility switch (org.a11y.Status on the
// session bus) while the program runs. Qt reads the switch once, at start,
// so a screen reader started later would never find the program; on each
// change the bus announces, the program joins the accessibility bus (or
// leaves it) as Qt would have at start. Qt also tells the bus's registry
// of the program only once: a registry started again (after a crash, a
// session's restart of it) would list every program but this one, so the
// program tells each new registry of itself. A screen reader reading a
// text field at its caret gets the field's text, which Qt's bridge alone
// does not give it. Nothing waits for the bus.
class AccessibilityBusFollower : public QObject
{
    Q_OBJECT
public:
    explicit AccessibilityBusFollower(QObject *parent = nullptr);

private slots:
    void statusChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);
    // The bridge's link to the accessibility bus is up: the registry on it
    // is followed from now on.
    void followRegistry();

private:
    // Puts the answer to a reader's question for the text at the caret in
    // front of the bridge's answers, once these are on the bus.
    void answerText();
    // Takes in the switches' values among these; whether there were any.
    bool learn(const QVariantMap &changed);
    // The switches as last announced: either one on wants the bridge on.
    bool m_enabled = false;
    bool m_screenReader = false;
    // The registry's name on the bus as the bridge met it, then as this
    // last told it of the program; empty until known.
    QString m_registry;
    bool m_followingRegistry = false;
};

} // namespace platform
