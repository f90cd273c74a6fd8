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
// program tells each new registry of itself. A screen reader asking for
// the pieces of a text field's text (the word or line at the caret, the
// text between two offsets) gets them from the field's text at once, for
// any field and any offset; Qt's bridge alone either does not give them or
// can loop for good working them out. Nothing waits for the bus.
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
    // Puts the answers to a reader's questions about a field's text in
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
