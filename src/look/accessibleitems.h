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
    // The entry the keys are on, where the keyboard itself stays with the
    // control around it (a picker's highlighted row, a list's chosen page):
    // a reader hears it as focused each time it turns current, as readers
    // only follow focus. Also the control itself again, once what it opened
    // shuts with the keyboard still on it.
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    // One of a set of choices (read as a radio button), and whether it is
    // the chosen one: a control's own role and checked state, which Qt
    // Quick's controls put back once a reader starts, give way to these.
    Q_PROPERTY(bool choice READ choice WRITE setChoice NOTIFY choiceChanged)
    Q_PROPERTY(bool chosen READ chosen WRITE setChosen NOTIFY chosenChanged)
    // A line said to a reader each time it changes to one not empty while
    // the item shows (a result, a warning that appears under a button).
    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)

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
    bool current() const { return m_current; }
    void setCurrent(bool current);
    bool choice() const { return m_choice; }
    void setChoice(bool choice);
    bool chosen() const { return m_chosen; }
    void setChosen(bool chosen);
    QString notice() const { return m_notice; }
    void setNotice(const QString &notice);

signals:
    void expandableChanged();
    void expandedChanged();
    void nameChanged();
    void sheetChanged();
    void currentChanged();
    void choiceChanged();
    void chosenChanged();
    void noticeChanged();

private:
    void tell();
    bool m_current = false;
    bool m_choice = false;
    bool m_chosen = false;
    QString m_notice;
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
// - an item that comes into sight or goes out of it with what holds it (a
//   page's controls with their page) is told of through the outermost one
//   alone, once the views have settled;
// - a selected entry (a menu's or a list's, moved to by the keys) is heard
//   as it is selected;
// - the states of `AccessibleState`.
// A reader hears what a line says through `announce`: Qt's bridge to the bus
// has no announcement, so the line is a notification of its own that shows,
// which readers voice as it shows.
namespace AccessibleItems {
// Puts this in front of Qt Quick's own accessibility; once is enough, later
// calls do nothing. Call after Qt Quick is loaded (any QML engine made).
void install();
// The text a password field shows for text of that length.
QString masked(const QQuickItem *field, int length);
// Whether item is a field whose text is shown as dots.
bool isPasswordField(const QObject *item);
// Says text to a screen reader now, as a notification in the window of
// `from` (nothing while no reader listens, or the window is gone).
void announce(const QQuickItem *from, const QString &text);
} // namespace AccessibleItems
