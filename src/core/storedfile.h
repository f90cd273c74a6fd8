#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Reading the program's own stored files (the settings, the memo and pocket
// indexes). A disk, a sync tool or a hand edit may leave anything under
// their names: a link to a device that never ends, a file of gigabytes, a
// file cut short. Each kind is read within a size fit for it, and only a
// regular file is opened at all, so that a start never waits on an endless
// source nor takes in more than its kind can hold.
namespace StoredFile {

enum class State {
    Missing,    // nothing at the path
    Whole,      // data holds the whole file
    TooLarge,   // the file runs past maxBytes: data holds its first maxBytes
    NotAFile,   // a folder, device, pipe or socket (also behind a link): not opened
    Unreadable, // a regular file that could not be opened or read
};

struct Contents {
    State state = State::Missing;
    QByteArray data;
    // What a store must count as damaged: it is replaced at its next write,
    // after a copy of it is kept.
    bool damaged() const { return state == State::TooLarge || state == State::NotAFile; }
};

// Reads the file at path, following links, when it is a regular file;
// never more than maxBytes + 1 bytes of it.
Contents read(const QString &path, qint64 maxBytes);

// The members of a JSON text's object under `member` at the top level that
// are whole, for a text that is cut short or spoilt part way ({"member":
// {"a": …, "b": …}} cut inside "b" gives "a"). Each member is read on its
// own, so one spoilt value loses only itself; reading stops where the
// text's structure can no longer be followed. Linear in the text's size.
QJsonObject salvageMembers(const QByteArray &text, const QString &member);

// The same for an array under `member`: its elements that are whole, each
// read alone. With cut given, an object element the text ends inside gives
// it the members of it that are whole.
QJsonArray salvageElements(const QByteArray &text, const QString &member, QJsonObject *cut = nullptr);

} // namespace StoredFile
