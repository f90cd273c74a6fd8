#pragma once

#include <QString>
#include <QStringList>

// Files made for the user (archives, the update image, exported audio,
// downloaded media) are written under a part name beside their final one and
// take the final name only once whole, so that a kill, a crash or a full
// disk leaves either the older file or the new whole one, never a piece of
// it under the final name.
//
// A part name is hidden and names the process writing it:
// ".<final name>.<pid>-<n>.pavlet-part". A part whose process is gone was
// left by a run that ended mid-way; clearLeftovers() removes those.
namespace PartFile {

inline constexpr char Suffix[] = ".pavlet-part";

// A fresh part name beside finalPath, in the same folder (so that taking the
// final name is a rename on one file system). The final name is shortened
// when the part name would not fit in a file name.
QString pathFor(const QString &finalPath);

// Whether a file name is a part name, and the process that wrote it.
bool isPart(const QString &fileName, qint64 *pid = nullptr);

// Syncs the part to disk and renames it to finalPath, replacing an older
// file of that name only now. On failure the part is removed, an older file
// stays as it was, and error (when given) says why.
bool replace(const QString &part, const QString &finalPath, QString *error = nullptr);

// The same, but an existing file at finalPath is never replaced: then the
// part is removed and this fails.
bool publish(const QString &part, const QString &finalPath, QString *error = nullptr);

// The first name in folder that nothing holds: "<base>.<ext>", then
// "<base> 2.<ext>", "<base> 3.<ext>"… (no dot without ext). A base too long
// for a file name is cut after a whole character. Empty when none is free.
QString freePath(const QString &folder, const QString &base, const QString &ext);

// Syncs the part and gives it the first free name in folder (see freePath)
// that it can claim, never replacing a file: one made meanwhile under a
// name moves it on to the next. The path it took; empty on failure, when
// the part is removed and error (when given) says why.
QString publishFree(const QString &part, const QString &folder, const QString &base, const QString &ext,
                    QString *error = nullptr);

// Removes the parts (files, or folders with what they hold) that runs no
// longer alive left directly in each folder. Blocks while it lists the
// folders: call it away from the main thread. The number removed.
int clearLeftovers(const QStringList &folders);

} // namespace PartFile
