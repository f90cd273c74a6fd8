#include "look/accessibleitems.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

namespace {
// The items marked as sheets, in every window.
QList<QPointer<QQuickItem>> &sheets()
{
    static QList<QPointer<QQuickItem>> all;
    return all;
}
} // namespace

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

void AccessibleState::setSheet(bool sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    auto &all = sheets();
    all.removeIf([this](const QPointer<QQuickItem> &s) { return !s || s.data() == parent(); });
    if (auto *item = qobject_cast<QQuickItem *>(parent()); item && sheet)
        all.append(item);
    emit sheetChanged();
}

void AccessibleState::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    emit currentChanged();
    if (current && QAccessible::isActive() && parent()) {
        QAccessibleEvent event(parent(), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleState::setChoice(bool choice)
{
    if (m_choice == choice)
        return;
    m_choice = choice;
    emit choiceChanged();
}

void AccessibleState::setChosen(bool chosen)
{
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    emit chosenChanged();
    if (m_choice && QAccessible::isActive() && parent()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(parent(), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void AccessibleState::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    emit noticeChanged();
    // Said once the views around have followed the change (the line shown).
    if (!notice.isEmpty())
        QMetaObject::invokeMethod(this, [this, notice] {
            const auto *item = qobject_cast<const QQuickItem *>(parent());
            if (m_notice == notice && item && item->isVisible())
                AccessibleItems::announce(item, notice);
        }, Qt::QueuedConnection);
}

// A screen reader hears "expanded" or "collapsed" as it changes: Qt's bridge
// carries no such state change, so the control holding the keyboard says it.
// Said once the views have followed, and only if the control still holds the
// keyboard then: a menu that opens takes the keys to its entries, and the
// reader hears the menu itself.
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
    if (!m_expandable)
        return;
    QMetaObject::invokeMethod(this, [this, expanded = m_expanded] {
        const auto *item = qobject_cast<const QQuickItem *>(parent());
        if (item && item->hasActiveFocus() && m_expandable && m_expanded == expanded)
            AccessibleItems::announce(item, expanded ? QStringLiteral("expanded") : QStringLiteral("collapsed"));
    }, Qt::QueuedConnection);
}

namespace AccessibleItems {

namespace {

// What a window says to a reader: an item of no size, hidden from the views'
// lists and the tree a reader walks, met only through its own event.
class NoticeItem final : public QQuickItem {
public:
    explicit NoticeItem(QQuickItem *root) : QQuickItem(root)
    {
        setObjectName(QStringLiteral("readerNotice"));
        setVisible(false);
    }
    QString line;
};

class NoticeAccessible final : public QAccessibleObject {
public:
    explicit NoticeAccessible(NoticeItem *item) : QAccessibleObject(item) {}
    QAccessibleInterface *parent() const override
    {
        const auto *item = static_cast<NoticeItem *>(object());
        return item->window() ? QAccessible::queryAccessibleInterface(item->window()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QWindow *window() const override { return static_cast<NoticeItem *>(object())->window(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? static_cast<NoticeItem *>(object())->line : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

} // namespace

void announce(const QQuickItem *from, const QString &text)
{
    QQuickWindow *window = from ? from->window() : nullptr;
    if (!QAccessible::isActive() || !window || !window->isVisible() || text.isEmpty())
        return;
    NoticeItem *notice = nullptr;
    for (QQuickItem *child : window->contentItem()->childItems()) {
        if ((notice = dynamic_cast<NoticeItem *>(child)))
            break;
    }
    if (!notice)
        notice = new NoticeItem(window->contentItem());
    notice->line = text;
    QAccessibleEvent shows(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shows);
}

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

bool within(const QQuickItem *item, const QQuickItem *around)
{
    for (; item; item = item->parentItem()) {
        if (item == around)
            return true;
    }
    return false;
}

// Under a shown sheet of its window, and neither in it nor holding it.
bool covered(const QQuickItem *item)
{
    for (const QPointer<QQuickItem> &sheet : std::as_const(sheets())) {
        if (sheet && sheet->window() == item->window() && shown(sheet) && !within(item, sheet)
            && !within(sheet, item))
            return true;
    }
    return false;
}

// Some of it lies within its window and within every item around it that
// clips. One holding the keyboard counts as in sight: its view scrolls it
// there as it takes it.
bool inSight(const QQuickItem *item)
{
    if (item->hasActiveFocus())
        return true;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const auto outside = [&r](const QRectF &c) {
        return r.right() <= c.left() || r.left() >= c.right() || r.bottom() <= c.top() || r.top() >= c.bottom();
    };
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
        if (p->clip() && outside(p->mapRectToScene(QRectF(0, 0, p->width(), p->height()))))
            return false;
    }
    return !outside(QRectF(QPointF(0, 0), item->window()->size()));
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
    QAccessible::Role role() const override
    {
        if (const AccessibleState *more = AccessibleState::of(object()); more && more->choice())
            return QAccessible::RadioButton;
        return m_own->role();
    }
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
        // Qt's bridge to the bus says neither "showing" nor "visible" of an
        // item off screen, as of one hidden.
        st.invisible = !shown(it) || covered(it);
        st.offscreen = st.invisible || !inSight(it);
        if (const AccessibleState *more = AccessibleState::of(it); more && more->expandable()) {
            st.expandable = true;
            st.expanded = more->expanded();
            st.collapsed = !more->expanded();
        }
        if (const AccessibleState *more = AccessibleState::of(it)) {
            if (more->current())
                st.focused = st.focusable = true;
            if (more->choice()) {
                st.checkable = true;
                st.checked = more->chosen();
            }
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
    if (auto *notice = dynamic_cast<NoticeItem *>(object))
        return new NoticeAccessible(notice);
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

// Whether an item's making is through (its component complete).
struct Making : QQuickItem {
    static bool done(const QQuickItem *item) { return (item->*(&Making::isComponentComplete))(); }
};

// Whether a reader may have met the item: it is in a window that has shown.
// A window built ahead in the background makes thousands of items before it
// first shows; told of each, a reader's queue floods, and the reader drops
// what else it is told meanwhile (a line said, the page chosen).
bool metByReader(const QQuickItem *item)
{
    QQuickWindow *window = item->window();
    if (!window)
        return false;
    static const char *const shownOnce = "pavletShownToReader";
    if (window->isVisible())
        window->setProperty(shownOnce, true);
    return window->property(shownOnce).toBool();
}

// The items that came into sight or went out of it since the views last
// settled, told together once they have.
struct SightChange {
    QPointer<QQuickItem> item;
    bool shows;
};
QList<SightChange> &sightChanges()
{
    static QList<SightChange> changes;
    return changes;
}

// A part shows or hides with what holds it (a page's every row as the page
// is chosen or left), and each tells of itself: hundreds of events for one
// key, which a reader on a busy machine takes seconds to go through, saying
// nothing meanwhile. Only the outermost item of each change is told: a
// reader asks what it holds as it needs to.
void tellSightChanges()
{
    QList<SightChange> changes;
    changes.swap(sightChanges());
    QSet<const QQuickItem *> shown, hidden;
    for (const SightChange &c : std::as_const(changes)) {
        if (c.item)
            (c.shows ? shown : hidden).insert(c.item);
    }
    QSet<const QQuickItem *> told;
    for (const SightChange &c : std::as_const(changes)) {
        // Gone, told already, or back as it was.
        if (!c.item || told.contains(c.item) || c.item->isVisible() != c.shows)
            continue;
        // A line a reader speaks as it shows is always told.
        const QAccessibleInterface *a = QAccessible::queryAccessibleInterface(c.item.data());
        const QAccessible::Role role = a ? a->role() : QAccessible::NoRole;
        const bool spoken = role == QAccessible::Notification || role == QAccessible::AlertMessage
                            || role == QAccessible::ToolTip;
        const QSet<const QQuickItem *> &alike = c.shows ? shown : hidden;
        bool withHolder = false;
        for (const QQuickItem *p = c.item->parentItem(); p && !withHolder && !spoken; p = p->parentItem())
            withHolder = alike.contains(p);
        if (withHolder)
            continue;
        told.insert(c.item);
        QAccessibleEvent event(c.item.data(), c.shows ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        passOn(&event);
    }
}

void heard(QAccessibleEvent *event)
{
    QObject *field = event->object();
    // Only what a reader would follow of an item it has met is held back:
    // its coming into sight, its name and description set and its states
    // changed. What the tree holds (items made and gone) always goes on.
    const auto type = event->type();
    const bool seenOrNamed = type == QAccessible::ObjectShow || type == QAccessible::ObjectHide
                             || type == QAccessible::NameChanged || type == QAccessible::DescriptionChanged;
    auto *item = qobject_cast<QQuickItem *>(field);
    // An item still being made (a card loading, a page's rows) has not been
    // met either, and being told of it item by item floods the reader alike.
    if (item && (seenOrNamed || type == QAccessible::StateChanged) && (!metByReader(item) || !Making::done(item)))
        return;
    if (item && (type == QAccessible::ObjectShow || type == QAccessible::ObjectHide) && !dynamic_cast<NoticeItem *>(item)) {
        if (sightChanges().isEmpty())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &tellSightChanges, Qt::QueuedConnection);
        sightChanges().append({item, type == QAccessible::ObjectShow});
        return;
    }
    // Qt's bridge passes on a selection event, but not a state change
    // that says "selected".
    if (field && event->type() == QAccessible::StateChanged
        && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().selected) {
        QAccessibleEvent selection(field, QAccessible::Selection);
        passOn(&selection);
    }
    if (!isPasswordField(field))
        return passOn(event);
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
