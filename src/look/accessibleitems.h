#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QAccessibleEvent;
class QAccessibleInterface;
class QQuickItem;

// A control's states that Qt Quick's own accessibility has no word for: a
// control that opens and closes what it holds (a picker's list, a menu, a
// row's options) says whether it is open. Attached to any item that a
// screen reader meets:
//     AccessibleState.expandable: true
//     AccessibleState.expanded: list.visible
class AccessibleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("attached only")
    QML_ATTACHED(AccessibleState)
    Q_PROPERTY(bool expandable READ expandable WRITE setExpandable NOTIFY expandableChanged)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    // The name read when Qt Quick's own is empty: Qt drops a password
    // field's `Accessible.name` once accessibility is on.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // A sheet over its window (a modal dialog): while it shows, nothing
    // else of the window is there for a reader but what holds it.
    Q_PROPERTY(bool sheet READ sheet WRITE setSheet NOTIFY sheetChanged)

public:
    explicit AccessibleState(QObject *parent = nullptr);
    static AccessibleState *qmlAttachedProperties(QObject *object);
    // The states attached to item, or null when it has none.
    static AccessibleState *of(const QObject *item);

    bool expandable() const { return m_expandable; }
    void setExpandable(bool expandable);
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString name() const { return m_name; }
    void setName(const QString &name);
    bool sheet() const { return m_sheet; }
    void setSheet(bool sheet);

signals:
    void expandableChanged();
    void expandedChanged();
    void nameChanged();
    void sheetChanged();

private:
    void tell();
    bool m_expandable = false;
    bool m_expanded = false;
    QString m_name;
    bool m_sheet = false;
};

// What a screen reader is told of the views' items, on top of what Qt Quick
// tells by itself:
// - a control that does not take clicks (enabled false) is unavailable;
// - a password field gives its dots, never its text, whether read or heard
//   changing;
// - an item that shows (its window, itself and all around it shown and not
//   wholly transparent) is there for a reader; one that does not is not, nor
//   is one under a shown sheet;
// - one scrolled out of sight (wholly outside its window or an item that
//   clips it) is off screen, until it takes the keyboard: Tab still reaches
//   it, and the view then brings it into sight;
// - a selected entry (a menu's or a list's, moved to by the keys) is heard
//   as it is selected;
// - the states of `AccessibleState`.
namespace AccessibleItems {
// Puts this in front of Qt Quick's own accessibility; once is enough, later
// calls do nothing. Call after Qt Quick is loaded (any QML engine made).
void install();
// The text a password field shows for text of that length.
QString masked(const QQuickItem *field, int length);
// Whether item is a field whose text is shown as dots.
bool isPasswordField(const QObject *item);
} // namespace AccessibleItems
