#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>
#include <optional>

namespace platform { class IIslandWindowHints; }
class QEventLoop;
class QQmlEngine;
class QQuickItem;

// Receives files dragged onto the island.
class FileDropTarget {
public:
    virtual ~FileDropTarget() = default;
    virtual void fileDragEntered() = 0;
    virtual void fileDragExited() = 0;
    // A drop's address list (text/uri-list) as it came, read away from the
    // main thread when long. Whether the drop is taken whole: false when it
    // is refused, or when any of its files could not be taken.
    virtual bool fileListDropped(const QByteArray &list) = 0;
    // A drop whose address list was longer than the island reads: refused,
    // and said where the drop would have gone.
    virtual void fileListTooLong() {}
};

// The island's window: frameless, above everything, on every workspace, out
// of the task bar, taking the keyboard only when asked.
//
// Frames come in the island's y-up screen space and are turned into window
// coordinates here, in one place. While a frame animates the window does not
// follow each step: it is grown once to hold the whole movement, and only its
// shape (the island's outline, which also bounds where clicks land) and the
// content move inside it. When the springs settle the window is fitted to the
// final frame. So the window manager hears of a resize twice per animation,
// never once per frame. A resize changes the window's place, the shape and
// the content's offset in one step that nobody on the display sees half done,
// and the pixels already drawn stay where they are on the screen until the
// next frame replaces them.
class NotchPanel : public QQuickWindow {
    Q_OBJECT
    QML_ANONYMOUS
    // The island's rectangle inside the window (y downwards).
    Q_PROPERTY(QRectF islandRect READ islandRect NOTIFY islandRectChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius NOTIFY outlineChanged)
    Q_PROPERTY(bool floating READ floating NOTIFY outlineChanged)

public:
    // hints may be null (no window system to tell, as under offscreen).
    explicit NotchPanel(platform::IIslandWindowHints *hints, QWindow *parent = nullptr);
    ~NotchPanel() override;

    // The pivot for turning y-up screen space into window coordinates.
    void setPrimaryHeight(double height) { m_primaryHeight = height; }
    double primaryHeight() const { return m_primaryHeight; }

    // Shows the island at frame (y-up) with the outline's corner radius.
    // animating: more frames follow soon.
    void applyFrame(const QRectF &frame, bool animating, double cornerRadius);
    void applyFrame(const QRectF &frame, bool animating) { applyFrame(frame, animating, m_cornerRadius); }
    // Makes room for an animation from one frame to another (y-up).
    void prepareAnimation(const QRectF &from, const QRectF &to);
    void setOutline(double cornerRadius, bool floating);

    // Windows that stand right under and over the island whenever it comes
    // to the front: the island editor's shade under it; its controls, and
    // the settings window while it stands over the open island, above it.
    // over false takes a window out of those above.
    void setStackedBelow(QWindow *window) { m_stackedBelow = window; }
    void setStackedAbove(QWindow *window, bool over = true);
    // Raises the island over other windows, keeping those in place.
    void bringToFront();

    // From Home on the island takes the keyboard.
    void setAcceptsFocus(bool accepts);
    void makeKey();

    // Loads the content (a QML component URL) into the window, with this
    // window as its `panel` and the other inputs given. After the first frame
    // the views the island opens from rest are compiled in the background.
    bool loadContent(QQmlEngine *engine, const QUrl &url, QVariantMap inputs = {});
    // Compiles the panels reached from Home in the background. Once is
    // enough; later calls do nothing.
    void compilePanelsAhead();
    // The background compilations' objects once they are done (tests).
    QObject *viewsAhead() const { return m_viewsAhead; }
    QObject *panelsAhead() const { return m_panelsAhead; }
    QQuickItem *content() const { return m_content; }

    void setDropTarget(FileDropTarget *target) { m_dropTarget = target; }

    QRectF islandRect() const { return m_islandRect; }
    double cornerRadius() const { return m_cornerRadius; }
    bool floating() const { return m_floating; }
    // The island's frame in window-system coordinates (y downwards).
    QRectF islandFrameOnScreen() const { return m_islandRect.translated(position()); }
    // Where the island's frames place the window's top-left (y downwards);
    // a window manager may have put it elsewhere.
    QPoint askedPosition() const { return m_asked ? *m_asked : position(); }
    // Files are dragged over the island.
    bool dragging() const { return m_dragging; }

    // Drag and drop, from the content's drop area: a drag offering an
    // address list (it may name thousands of files), and the list it drops.
    // The list is read away from the main thread while the drag is over the
    // island. At the drop, dropListReadHere() lets a read still under way
    // finish, the island answering meanwhile, and tells whether it came
    // (in, or longer than the island takes); the drop is then answered
    // with dropReadList(). Where the island could not read it, the content
    // reads it and hands it to dropList().
    Q_INVOKABLE bool dragEnterList();
    Q_INVOKABLE void dragExit();
    Q_INVOKABLE bool dropList(const QByteArray &list);
    Q_INVOKABLE bool dropListReadHere();
    Q_INVOKABLE bool dropReadList();

signals:
    void islandRectChanged();
    void outlineChanged();

protected:
    void exposeEvent(QExposeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Moves the window to geometry with the island at island inside it.
    void present(const QRect &geometry, const QRectF &island);
    void updateMask();
    // Compiles the views that url lists in the background; the object lands
    // in *into.
    void compileAhead(const QUrl &url, QPointer<QObject> *into);

    platform::IIslandWindowHints *m_hints;
    double m_primaryHeight = 0;
    QRectF m_islandRect;
    std::optional<QPoint> m_asked;
    double m_cornerRadius = 10;
    // The window's outline in device pixels, as the window system last had it.
    QRegion m_deviceMask;
    bool m_floating = false;
    bool m_hinted = false;
    bool m_mappedHinted = false;
    bool m_dragging = false;
    // The drag's list: being read, and read.
    bool m_dragReading = false;
    bool m_dragTooLong = false;
    std::optional<QByteArray> m_dragList;
    // The drop waiting for the read under way, and how long it waits at most
    // (the read itself gives up after 30 s).
    QEventLoop *m_dropWait = nullptr;
    static constexpr int DropReadCeilingMs = 40000;
    QPointer<QQuickItem> m_content;
    QPointer<QQmlEngine> m_engine;
    QPointer<QObject> m_viewsAhead;
    QPointer<QObject> m_panelsAhead;
    bool m_panelsAheadAsked = false;
    QPointer<QWindow> m_stackedBelow;
    QList<QPointer<QWindow>> m_stackedAbove;
    FileDropTarget *m_dropTarget = nullptr;
};
