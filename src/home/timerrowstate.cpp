/*
 * Holds the timer row's editing state for QML. begin() copies a stopped timer's display into the
 * draft and opens editing; commit() closes it and, when the draft parses, sets the timer's
 * duration. setField connects the field's focus, enabled and window signals, so that focus moving
 * on inside the active window, the field being disabled, or a press outside it in its window each
 * commit. setEditing and setField both call watchPresses, which keeps the window's event filter
 * installed only while editing with a field. The timer starting ends editing without storing the
 * draft.
 */
#include "home/timerrowstate.h"

#include "services/timerstore.h"

#include <QMouseEvent>
#include <QQuickWindow>

void TimerRowState::setTimer(TimerStore *timer)
{
    if (m_timer == timer)
        return;
    // The old timer's connection goes first, so its running signal no longer ends editing here.
    disconnect(m_running);
    m_timer = timer;
    if (timer)
        m_running = connect(timer, &TimerStore::isRunningChanged, this, &TimerRowState::runningChanged);
    emit timerChanged();
}

void TimerRowState::setDraft(const QString &draft)
{
    if (m_draft == draft)
        return;
    m_draft = draft;
    emit draftChanged();
}

void TimerRowState::setField(QQuickItem *field)
{
    if (m_field == field)
        return;
    // All three connections of the former field are dropped, so that field can no longer commit.
    for (const QMetaObject::Connection &c : std::as_const(m_fieldWatch))
        disconnect(c);
    m_fieldWatch.clear();
    m_field = field;
    if (field) {
        m_fieldWatch = {
            connect(field, &QQuickItem::activeFocusChanged, this, &TimerRowState::fieldFocusChanged),
            // Disabled with the view that holds it as Home closes.
            connect(field, &QQuickItem::enabledChanged, this, [this] {
                if (m_field && !m_field->isEnabled())
                    commit();
            }),
            connect(field, &QQuickItem::windowChanged, this, &TimerRowState::watchPresses),
        };
    }
    // Moves the filter to the new field's window, or removes it when the field is null.
    watchPresses();
    emit fieldChanged();
}

void TimerRowState::fieldFocusChanged(bool focused)
{
    // The window's keyboard went elsewhere for a while (another program's
    // grab, another window of the program): the field keeps its place in
    // the window and has the keys again when they come back.
    const QWindow *window = m_field ? m_field->window() : nullptr;
    // An inactive window means the keys left the window itself, so editing stays open.
    if (!focused && window && window->isActive())
        commit();
}

void TimerRowState::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    watchPresses();
    emit editingChanged();
}

void TimerRowState::watchPresses()
{
    QWindow *window = m_editing && m_field ? m_field->window() : nullptr;
    // Returning on the same window keeps the filter from being installed twice.
    if (window == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = window;
    if (window)
        window->installEventFilter(this);
}

bool TimerRowState::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_editing && m_field) {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The press is mapped from scene to field coordinates; a press inside the field keeps
        // editing open.
        if (!m_field->contains(m_field->mapFromScene(press->scenePosition())))
            commit();
    }
    // The event goes on as usual, so the press still reaches what was clicked.
    return QObject::eventFilter(watched, event);
}

void TimerRowState::begin()
{
    if (!m_timer || m_timer->isRunning())
        return;
    setDraft(m_timer->display());
    setEditing(true);
}

void TimerRowState::commit()
{
    if (!m_editing)
        return;
    // Editing is cleared before parsing, so a repeated commit returns early; a draft that fails to
    // parse ends editing and leaves the duration as it was.
    setEditing(false);
    if (!m_timer)
        return;
    if (const auto seconds = TimerStore::parseDuration(m_draft))
        m_timer->setDuration(*seconds);
}

void TimerRowState::runningChanged()
{
    // Starting drops whatever was typed.
    if (m_timer && m_timer->isRunning())
        setEditing(false);
}
