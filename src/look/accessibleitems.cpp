#include "look/accessibleitems.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

AccessibleState::AccessibleState(QObject *parent) : QObject(parent) {}

AccessibleState *AccessibleState::qmlAttachedProperties(QObject *object)
{
    return new AccessibleState(object);
}

AccessibleState *AccessibleState::of(const QObject *item)
{
    return qobject_cast<AccessibleState *>(
        qmlAttachedPropertiesObject<AccessibleState>(const_cast<QObject *>(item), false));
}

void AccessibleState::setExpandable(bool expandable)
{
    if (m_expandable == expandable)
        return;
    m_expandable = expandable;
    emit expandableChanged();
    tell();
}

void AccessibleState::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
    tell();
}

void AccessibleState::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
    if (QAccessible::isActive() && parent()) {
        QAccessibleEvent event(parent(), QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// A screen reader hears "expanded" or "collapsed" as it changes.
void AccessibleState::tell()
{
    if (!QAccessible::isActive() || !parent())
        return;
    QAccessible::State changed;
    changed.expandable = true;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(parent(), changed);
    QAccessible::updateAccessibility(&event);
}

namespace AccessibleItems {

bool isPasswordField(const QObject *item)
{
    // TextInput.Normal is 0; Password, NoEcho and PasswordEchoOnEdit hide
    // the text.
    return item && item->inherits("QQuickTextInput") && item->property("echoMode").toInt() != 0;
}

QString masked(const QQuickItem *field, int length)
{
    const QString dot = field ? field->property("passwordCharacter").toString() : QString();
    return QString(length, dot.isEmpty() ? QChar(0x25CF) : dot.front());
}

namespace {

// Shown: its window shows, and neither it nor anything around it is hidden
// or wholly transparent.
bool shown(const QQuickItem *item)
{
    if (!item->window() || !item->window()->isVisible() || !item->isVisible())
        return false;
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (qFuzzyIsNull(p->opacity()))
            return false;
    }
    return true;
}

// Qt Quick's own interface of an item, with what it leaves out put in.
class ItemAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    explicit ItemAccessible(QAccessibleInterface *own) : m_own(own) {}
    ~ItemAccessible() override
    {
        // Both lie in Qt's cache for the same item; the one under goes with
        // this one (an id of 0, when it went first, removes nothing).
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(m_own));
    }

    bool isValid() const override { return m_own->isValid(); }
    QObject *object() const override { return m_own->object(); }
    QWindow *window() const override { return m_own->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_own->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return m_own->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return m_own->childAt(x, y); }
    QAccessibleInterface *parent() const override { return m_own->parent(); }
    QAccessibleInterface *child(int index) const override { return m_own->child(index); }
    int childCount() const override { return m_own->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return m_own->indexOfChild(child); }
    void setText(QAccessible::Text t, const QString &text) override { m_own->setText(t, text); }
    QRect rect() const override { return m_own->rect(); }
    QAccessible::Role role() const override { return m_own->role(); }
    QColor foregroundColor() const override { return m_own->foregroundColor(); }
    QColor backgroundColor() const override { return m_own->backgroundColor(); }
    void virtual_hook(int id, void *data) override { m_own->virtual_hook(id, data); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value && password())
            return masked(item(), ownText()->characterCount());
        const QString own = m_own->text(t);
        if (t == QAccessible::Name && own.isEmpty()) {
            if (const AccessibleState *more = AccessibleState::of(object()))
                return more->name();
        }
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = m_own->state();
        const QQuickItem *it = item();
        if (!it)
            return st;
        if (!it->isEnabled()) {
            st.disabled = true;
            st.focusable = false;
        }
        // Qt's bridge to the bus has no word for "there, but scrolled out of
        // sight": an item out of its window's rectangle would be neither
        // shown nor there at all, though Tab reaches it (and the view then
        // scrolls it into sight). Whatever shows in a shown window is there.
        st.invisible = !shown(it);
        st.offscreen = st.invisible;
        if (const AccessibleState *more = AccessibleState::of(it); more && more->expandable()) {
            st.expandable = true;
            st.expanded = more->expanded();
            st.collapsed = !more->expanded();
        }
        return st;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface && password())
            return static_cast<QAccessibleTextInterface *>(this);
        return m_own->interface_cast(type);
    }

    // A password field's text, as dots; the rest as the field tells it.
    QString text(int startOffset, int endOffset) const override
    {
        return masked(item(), characterCount()).mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return ownText()->characterCount(); }
    void selection(int index, int *startOffset, int *endOffset) const override
    {
        ownText()->selection(index, startOffset, endOffset);
    }
    int selectionCount() const override { return ownText()->selectionCount(); }
    void addSelection(int startOffset, int endOffset) override { ownText()->addSelection(startOffset, endOffset); }
    void removeSelection(int index) override { ownText()->removeSelection(index); }
    void setSelection(int index, int startOffset, int endOffset) override
    {
        ownText()->setSelection(index, startOffset, endOffset);
    }
    int cursorPosition() const override { return ownText()->cursorPosition(); }
    void setCursorPosition(int position) override { ownText()->setCursorPosition(position); }
    QRect characterRect(int offset) const override { return ownText()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return ownText()->offsetAtPoint(point); }
    void scrollToSubstring(int startIndex, int endIndex) override { ownText()->scrollToSubstring(startIndex, endIndex); }
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        return ownText()->attributes(offset, startOffset, endOffset);
    }

private:
    QQuickItem *item() const { return qobject_cast<QQuickItem *>(m_own->object()); }
    QAccessibleTextInterface *ownText() const
    {
        return static_cast<QAccessibleTextInterface *>(m_own->interface_cast(QAccessible::TextInterface));
    }
    bool password() const { return ownText() && isPasswordField(m_own->object()); }

    QAccessibleInterface *m_own;
};

// Set while Qt Quick makes its own interface for an item.
bool makingOwn = false;

QAccessibleInterface *makeInterface(const QString &className, QObject *object)
{
    // Asked once per class of the object, most derived first: answer the first.
    if (makingOwn || !object || className != QLatin1String(object->metaObject()->className())
        || !qobject_cast<QQuickItem *>(object))
        return nullptr;
    makingOwn = true;
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(object);
    makingOwn = false;
    return own ? new ItemAccessible(own) : nullptr;
}

QAccessible::UpdateHandler previousHandler = nullptr;
void passOn(QAccessibleEvent *event);

void heard(QAccessibleEvent *event)
{
    QObject *field = event->object();
    if (!isPasswordField(field))
        return passOn(event);
    const auto *item = qobject_cast<QQuickItem *>(field);
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent dots(field, e->changePosition(), masked(item, e->textInserted().size()));
        return passOn(&dots);
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent dots(field, e->changePosition(), masked(item, e->textRemoved().size()));
        return passOn(&dots);
    }
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent dots(field, e->changePosition(), masked(item, e->textRemoved().size()),
                                        masked(item, e->textInserted().size()));
        return passOn(&dots);
    }
    default:
        return passOn(event);
    }
}

// On to the handler before this one, or to Qt's own way to the bus.
void passOn(QAccessibleEvent *event)
{
    if (previousHandler)
        return previousHandler(event);
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&heard);
}

} // namespace

void install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&makeInterface);
    previousHandler = QAccessible::installUpdateHandler(&heard);
}

} // namespace AccessibleItems
