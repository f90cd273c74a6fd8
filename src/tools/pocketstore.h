#pragma once

#include "tools/toolfolders.h"

#include <QAbstractListModel>
#include <QDir>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <memory>
#include <optional>

class Clock;
class Executor;
class UserDefaults;
namespace platform {
class IClipboard;
}

// One held file or folder.
struct PocketItem {
    QUuid id;
    // The source's last path component.
    QString name;
    // The copy's name inside the pocket folder.
    QString filename;
    bool isDirectory = false;
    qint64 byteCount = 0;
    QDateTime addedAt;

    bool operator==(const PocketItem &) const = default;
    // The upper-case canonical form, "8-4-4-4-12".
    QString idText() const { return id.toString(QUuid::WithoutBraces).toUpper(); }
};

// The held items for a view, newest batch first.
class PocketItemModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    // MissingRole: the copy is no longer on disk (deleted behind the
    // pocket's back).
    enum Role {
        IdRole = Qt::UserRole,
        NameRole,
        FilenameRole,
        IsDirectoryRole,
        ByteCountRole,
        AddedAtRole,
        PathRole,
        MissingRole
    };

    // executor: where the folder is looked through for copies gone missing.
    PocketItemModel(const QString &folder, Executor *executor, QObject *parent = nullptr);

    int count() const { return int(m_items.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PocketItem> &items() const { return m_items; }
    // Batches of more than this many rows (more than the pocket's list shows
    // at once) come as a new list rather than as inserted rows.
    static constexpr int bigBatch = 5;
    void prepend(const QList<PocketItem> &batch);
    void removeId(const QUuid &id);
    void reset(const QList<PocketItem> &items);
    // Looks at which copies are still on disk, away from the main thread;
    // done by itself whenever the pocket folder changes.
    void refreshMissing();

signals:
    void countChanged();

private:
    QString path(const PocketItem &item) const;
    void applyGone(const QSet<QUuid> &goneIds);

    QString m_folder;
    Executor *m_executor;
    QList<PocketItem> m_items;
    QFileSystemWatcher m_watcher;
    QSet<QUuid> m_missing;
    // A look through the folder is under way; another is wanted after it.
    bool m_looking = false;
    bool m_lookAgain = false;
};

// The pocket shelf: copies of dropped files and folders kept in a private
// folder and listed newest first. Beside that folder, a work folder of its
// own holds the list's index (a log: each change adds a line, written away
// from the main thread), the copies under way and those being removed; a
// copy takes its name in the pocket only once it is whole. At the start the
// index is read, and what it names matched with what the folder holds, away
// from the main thread; what a killed run left half-made is removed then.
// Copies are made, removed, and the clipboard's image and text written,
// away from the main thread, one drop after another; activity says what is
// under way.
class PocketStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The island owns the pocket")
    Q_PROPERTY(PocketItemModel *items READ model CONSTANT)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)
    // Raised as the same error is met again.
    Q_PROPERTY(int lastErrorRepeats READ lastErrorRepeats NOTIFY lastErrorRepeatsChanged)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    // The last change of the list could not be saved.
    Q_PROPERTY(bool unsaved READ unsaved NOTIFY unsavedChanged)
    // What the pocket is doing ("Holding notes.txt…"); empty when idle.
    Q_PROPERTY(QString activity READ activity NOTIFY activityChanged)
    // The held list is known; until then the pocket is not empty but unread.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
public:
    // Where earlier versions kept the index: read once, then moved.
    static inline const QString IndexKey = QStringLiteral("pavlet.pocket.index");
    // The most addresses one drop or "Clipboard" takes; more are said.
    static constexpr int MaxTake = 100000;
    // The most of its index a start reads: far more than MaxTake items take.
    static constexpr qint64 MaxIndexBytes = 64 * 1024 * 1024;
    // Address lists up to this many lines are read at once, so that a drop
    // is answered knowing what was there.
    static constexpr int SmallList = 1000;
    static constexpr double DropFilterSeconds = 0.35;
    // Seconds between 1970-01-01 and 2001-01-01, the index's epoch.
    static constexpr qint64 ReferenceEpochSeconds = 978307200;

    // folder: where the copies live; executor: where copies are made and
    // the index written (the shared pool when none is given).
    PocketStore(UserDefaults *defaults, const Clock *clock, platform::IClipboard *clipboard,
                const QString &folder = ToolFolders::pocket(), Executor *executor = nullptr,
                QObject *parent = nullptr);
    ~PocketStore() override;

    const QList<PocketItem> &items() const { return m_model.items(); }
    PocketItemModel *model() { return &m_model; }
    std::optional<QString> lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    int lastErrorRepeats() const { return m_lastErrorRepeats; }
    QString folder() const { return m_folder; }
    double lastIngest() const { return m_lastIngest; }
    bool unsaved() const { return m_unsaved; }
    QString activity() const;
    // The list is read from disk (it is empty until then).
    bool loaded() const { return m_loaded; }
    // Where the start kept a damaged index aside; empty when it did not.
    QString keptDamagedIndex() const { return m_keptDamagedIndex; }
    // The work folder beside folder, and the index in it.
    static QString workFolder(const QString &folder);
    static QString indexPath(const QString &folder);

    // Holds copies of the local files and folders at urls, whatever bytes
    // their names hold, once the drops before are through. When they are
    // made, lastError names those that were not held ("Couldn't hold a.txt,
    // b.txt"), else is cleared. True when every one was held, or, while the
    // copies are still under way, when every address names something.
    Q_INVOKABLE bool ingest(const QList<QUrl> &urls);
    // Holds what a drop delivered: addresses, address texts or the bytes of
    // an address; a drop within 0.35 s of the last accepted one is ignored.
    // True when the drop gave files and every one was held.
    Q_INVOKABLE bool ingestDropped(const QVariantList &items);
    // Holds the local files of an address list (text/uri-list): a short
    // one is read at once, a long one away from the main thread (and then
    // true); more than MaxTake addresses are said, the first ones held.
    bool ingestList(const QByteArray &list);
    // A drop whose address list was too long to be read: nothing is held,
    // and lastError says so.
    void refuseLongList();
    // Holds the clipboard's files, else its image, else its text; while the
    // clipboard is still being read, once it is in (and then true). True
    // when there was something to hold; an image that turns out unreadable
    // gives way to the text.
    Q_INVOKABLE bool holdClipboard();
    // The program is ending: the copy under way stops at its next piece
    // and leaves nothing, and the drops after it are not copied.
    void stopWork() { m_stop->store(true); }
    Q_INVOKABLE void remove(const QString &id);
    Q_INVOKABLE void clear();

    // The name a copy of name gets: name itself, else "base 2.ext", "base 3.ext", …
    QString uniqueName(const QString &name) const;
    // The index's JSON for items, and back; none when unreadable.
    static QByteArray encodeIndex(const QList<PocketItem> &items);
    static std::optional<QList<PocketItem>> decodeIndex(const QByteArray &data);

signals:
    void itemsChanged();
    void lastErrorChanged();
    void lastErrorRepeatsChanged();
    void unsavedChanged();
    void activityChanged();
    void loadedChanged();
    // A damaged index was kept aside at keptAt before it was written anew.
    void damagedIndexKept(const QString &keptAt);

private:
    struct Drop {
        quint64 ticket = 0;
        QList<QUrl> urls;
        // Addresses offered beyond MaxTake, not taken.
        int cut = 0;
        // The sources are the pocket's own clipboard snapshots, removed
        // once copied.
        bool snapshots = false;
    };
    // One change of the list, for the index.
    struct Change {
        QList<PocketItem> added;
        QList<QUuid> removed;
        bool cleared = false;
    };

    bool holdRead();
    bool holdSnapshot();
    // Reads a long address list away from the main thread, counted in
    // reading meanwhile, and holds its files; or, when it names none and
    // orSnapshot, the clipboard's image or text.
    void readLongList(const QByteArray &list, int PocketStore::*reading, bool orSnapshot);
    void enqueue(const QList<QUrl> &urls, int cut, bool snapshots);
    void startNext();
    void finishDrop(quint64 ticket, const QList<PocketItem> &batch, const QStringList &missed, int cut);
    void updateActivity();
    void letGo(const QList<PocketItem> &items);
    void load();
    void record(const Change &change);
    void writeNext();
    void setLastError(const std::optional<QString> &error);
    void setUnsaved(bool unsaved);

    UserDefaults *m_defaults;
    const Clock *m_clock;
    platform::IClipboard *m_clipboard;
    QString m_folder;
    Executor *m_executor;
    PocketItemModel m_model;
    std::optional<QString> m_lastError;
    int m_lastErrorRepeats = 0;
    double m_lastIngest = 0;
    bool m_holdWaiting = false;
    bool m_unsaved = false;
    bool m_loaded = false;
    QString m_keptDamagedIndex;
    // Changes not yet in the index, and whether a write is under way.
    QList<Change> m_changes;
    bool m_writing = false;
    // Removals under way, by ticket: their one name, or empty for several,
    // and how many.
    QMap<quint64, std::pair<QString, int>> m_removing;
    quint64 m_removals = 0;
    // Address lists being read, from the clipboard and from drops.
    int m_reading = 0;
    int m_readingDrop = 0;
    // Set when the store goes: a copy under way stops.
    std::shared_ptr<std::atomic<bool>> m_stop;
    QList<Drop> m_queue;
    // The drop being copied: its one name, or empty for several.
    std::optional<QString> m_copying;
    int m_copyingCount = 0;
    int m_snapshots = 0; // clipboard snapshots being written
    quint64 m_tickets = 0;
    quint64 m_finished = 0;
    bool m_finishedAllHeld = true;
    QString m_shownActivity;
};
