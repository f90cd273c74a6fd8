#pragma once

#include "core/keyinput.h"
#include "core/scheduler.h"
#include "island/pointerpoll.h"
#include "notch/notchgeometry.h"
#include "notch/notchpanel.h"
#include "notch/panelanimator.h"
#include "notch/panelframe.h"

#include <QObject>
#include <memory>
#include <optional>

class QKeyEvent;
class QQuickItem;

class AppSettings;
class Clock;
class NotchViewModel;
struct KeyInput;
class GameModeHotkeyCenter;
namespace platform { class IGlobalClickMonitor; }
class HomeParts;
namespace platform {
class IIslandWindowHints;
class IKeyPositions;
class IPointerLocation;
} // namespace platform
class QQmlEngine;

// The island window's spine: picks the screen, keeps the geometry, owns the
// panel and its spring-driven frame, polls the pointer, takes clicks from
// the panel and from the whole desktop, keys and file drops from the panel,
// and holds the game-mode chord while its module is shown.
//
// What the island does with all that is the island model's business. Pointer,
// clicks and the hot key go out as signals; with a model given, the
// controller connects them to it, takes its frame inputs from it, and answers
// keys, Escape, drops and the island edit switch through it. Without a model
// the frame inputs come through setInputs().
class NotchWindowController : public QObject, private FileDropTarget {
    Q_OBJECT
public:
    struct Parts {
        NotchViewModel *model = nullptr;          // may be null
        platform::IScreenProvider *screens = nullptr;
        platform::IPointerLocation *pointer = nullptr;
        platform::IGlobalClickMonitor *clicks = nullptr;     // may be null
        GameModeHotkeyCenter *hotkey = nullptr;   // may be null
        platform::IIslandWindowHints *hints = nullptr;       // may be null
        platform::IKeyPositions *keys = nullptr;             // may be null: keys by their Qt key
        Clock *clock = nullptr;
        Scheduler *scheduler = nullptr;
        QQmlEngine *engine = nullptr;             // null: no content is loaded
        HomeParts *homeParts = nullptr;           // null: the content shows no island
    };

    NotchWindowController(AppSettings *settings, const Parts &parts, QObject *parent = nullptr);
    ~NotchWindowController() override;

    NotchPanel *panel() const { return m_panel.get(); }
    NotchViewModel *model() const { return m_parts.model; }
    const NotchGeometry &geometry() const { return m_geometry; }
    const FrameInputs &inputs() const { return m_inputs; }
    PanelFrameDriver *frameDriver() { return &m_driver; }

    // The island's values that size it; a change re-frames with the springs.
    void setInputs(const FrameInputs &inputs);
    // What the island's delayed hover step is waiting for.
    void setPendingHover(PendingHover pending) { m_pendingHover = pending; }
    void setEditingIsland(bool editing) { m_editingIsland = editing; }

    QRectF targetFrame() const;
    // Where the collapsed island rests, in the window system's coordinates.
    QRect restingFrame() const;
    // Where the island stands open (Home or a panel), in the same
    // coordinates; empty while it is not open.
    QRect openFrame() const;
    void setFrame(const QRectF &frame, bool animated);
    void reframe() { setFrame(targetFrame(), true); }
    void snap() { setFrame(targetFrame(), false); }

    bool pointerInside() const;
    void pollPointer();
    // A press with the display's time of it in milliseconds; local: it came
    // through the panel, else from the desktop's click monitor, at (in the
    // window system's coordinates) when it tells where.
    void handleClick(qint64 eventTime, bool local, std::optional<QPoint> at = std::nullopt);
    // A key pressed in the panel, in this order: the game-mode chord, Escape,
    // the game keys, the calculator's keys. True when it is used up.
    bool handleKeyDown(const KeyInput &key);
    // Ctrl+, and Ctrl+Q: true when the key was one of them. place: the
    // key code of its place on the keyboard (KeyCode::Unknown when not known).
    bool handleProgramKey(const QKeyEvent &key, int place, bool repeat);
    // Escape's step back: ends text editing, module editing, a game, a tool
    // panel, the update prompt, else collapses.
    void dismiss();
    // The on-screen island editor began (true) or ended.
    void setIslandEditing(bool editing);
    // While the island is edited it shows the phase being edited.
    void applyIslandEditPhase();
    void syncGameModeHotkey();
    void refreshGeometry();
    void applySettings();
    void teardown();

signals:
    void pointerEntered();
    void pointerExited();
    // The pointer rests inside an open island: a pending close is void.
    void pendingExitCancelled();
    void islandClicked();
    // A click outside an open island.
    void collapseRequested();
    void gameModeHotkeyPressed();
    // Ctrl+, and Ctrl+Q pressed on the island, whatever panel or game shows.
    void settingsKeyPressed();
    void quitKeyPressed();
    void geometryChanged();
    // The island came to rest open for the first time (Home or a panel).
    void homeOpenedOnce();
    // Home (or a panel reached from it) has come to rest open, each time.
    void homeSettled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One reading of the pointer for the island's tests.
    struct PointerReading {
        // Where the island's frames are (y-up): a window that a window
        // manager put elsewhere takes the pointer where it is drawn.
        QPointF island;
        // The window system's own coordinates (y downwards).
        QPointF screen;
        // The window's top-left as the window system has it.
        QPoint origin;
        // The server still tells the last point on the island after the
        // pointer left it for what it cannot see.
        bool stale = false;
        // The server may tell such a point (Xwayland); a plain X server tells
        // the pointer's real place whatever window lies over it.
        bool keepsLastPoint = false;
    };
    // latest: the reading at hand, not waited for (see IPointerLocation).
    PointerReading readPointer(bool latest = false) const;
    // Enters or leaves the island by the reading.
    void followPointer(const PointerReading &at);
    bool insideAt(const PointerReading &at) const;
    // The pointer entered (true) or left the island's window, as the window
    // system tells it.
    void windowCrossed(bool entered);
    // The island lost the keyboard to another program's window.
    void keyboardLost();
    // The window system tells that the keys go to another program.
    void keyboardWentElsewhere();
    void applyOutline();
    void connectModel();
    void updateInputsFromModel();
    void publishGeometry();
    bool pocketShown() const;
    // Whether the pointer is over another window of the program (the
    // settings window, the editor's controls) off the island's own outline.
    bool pointerOverOtherWindow() const;
    // The text field of the panel that has the keyboard, if any.
    QQuickItem *textFieldFocused() const;

    void fileDragEntered() override;
    void fileDragExited() override;
    bool fileListDropped(const QByteArray &list) override;
    void fileListTooLong() override;

    AppSettings *m_settings;
    Parts m_parts;
    NotchGeometry m_geometry;
    FrameInputs m_inputs;
    FrameSettings m_frameSettings;
    std::unique_ptr<NotchPanel> m_panel;
    PanelFrameDriver m_driver;
    PointerPoll m_poll;
    ClickDeduper m_clicks;
    PendingHover m_pendingHover = PendingHover::none;
    // Where the pointer still counts as inside after the island changed
    // state under it (y-up): the area it was in joined with the new one,
    // until the pointer leaves it. The pill and the open island have Y
    // offsets of their own, so each state may stand where the other does not.
    QRectF m_pointerHold;
    // Where the server last had the pointer when it left the island's
    // window for a surface the server cannot see (Xwayland keeps that point
    // until the pointer is over one of its windows again): while the server
    // tells that point, the pointer is outside.
    std::optional<QPointF> m_stalePointer;
    bool m_editingIsland = false;
    bool m_homeOpenedOnce = false;
    TaskHandle m_pointerTimer;
    bool m_settingsPending = false;
    bool m_tornDown = false;
    KeyRepeats m_keyRepeats;
};
