#pragma once

#include <QHash>
#include <QString>

// What the index keeps for one recording.
struct StoredMeta {
    QString name;
    QString note;
    bool favorite = false;
    bool operator==(const StoredMeta &) const = default;
};

// The memo folder's "meta.json": {"items": {file: {"name", "note", "favorite"}}}.
namespace VoiceMemoIndex {
inline const QString FileName = QStringLiteral("meta.json");

// The most an index holds: thousands of recordings with long notes.
inline constexpr qint64 MaxBytes = 8 * 1024 * 1024;

// Every entry it can read; a field of the wrong type (or missing) takes its
// default (the recording's own name, no note, not a favourite). Empty when
// the file is missing. damaged is set when anything in it could not be
// read: a file cut off or spoilt (the entries that end before the damage
// are given), larger than MaxBytes (those within it), not a regular file,
// unreadable, or holding values of the wrong type. Such a file is to be
// kept before it is written anew.
QHash<QString, StoredMeta> read(const QString &path, bool *damaged = nullptr);
// Replaces the file as a whole, compactly. False when it could not be written.
bool write(const QString &path, const QHash<QString, StoredMeta> &items);
} // namespace VoiceMemoIndex
