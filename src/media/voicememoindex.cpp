#include "media/voicememoindex.h"

#include "core/atomicfile.h"
#include "core/storedfile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace VoiceMemoIndex {

namespace {

// Every entry of the items object, each field that has the wrong type (or
// is missing) taking its default: the file's own name, no note, not a
// favourite. damaged is set when something was there that could not be
// read, so that the file is kept before it is written anew.
QHash<QString, StoredMeta> entriesOf(const QJsonObject &items, bool &damaged)
{
    QHash<QString, StoredMeta> found;
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it.value().isObject()) {
            damaged = true;
            continue;
        }
        const QJsonObject entry = it.value().toObject();
        const auto field = [&](const char *key, QJsonValue::Type type) {
            const QJsonValue value = entry.value(QLatin1String(key));
            if (value.type() == type)
                return value;
            damaged = damaged || !value.isUndefined();
            return QJsonValue();
        };
        const QJsonValue name = field("name", QJsonValue::String);
        const QJsonValue note = field("note", QJsonValue::String);
        const QJsonValue favorite = field("favorite", QJsonValue::Bool);
        found.insert(it.key(), StoredMeta{name.isString() ? name.toString() : QFileInfo(it.key()).completeBaseName(),
                                          note.toString(), favorite.toBool()});
    }
    return found;
}

} // namespace

QHash<QString, StoredMeta> read(const QString &path, bool *damaged)
{
    bool spoilt = false;
    const StoredFile::Contents file = StoredFile::read(path, MaxBytes);
    QHash<QString, StoredMeta> items;
    if (file.state == StoredFile::State::Whole || file.state == StoredFile::State::TooLarge) {
        QJsonParseError error{};
        const QJsonDocument doc = file.state == StoredFile::State::Whole
                                      ? QJsonDocument::fromJson(file.data, &error)
                                      : QJsonDocument();
        const QJsonValue all = doc.object().value(QStringLiteral("items"));
        if (doc.isObject() && error.error == QJsonParseError::NoError && (all.isObject() || all.isUndefined())) {
            items = entriesOf(all.toObject(), spoilt);
        } else {
            // Cut off or spoilt part way: the entries that are whole.
            spoilt = true;
            items = entriesOf(StoredFile::salvageMembers(file.data, QStringLiteral("items")), spoilt);
        }
    } else if (file.state != StoredFile::State::Missing) {
        // Not a file, or one that cannot be read: nothing of it is known.
        spoilt = true;
    }
    if (damaged)
        *damaged = spoilt;
    return items;
}

bool write(const QString &path, const QHash<QString, StoredMeta> &items)
{
    QJsonObject object;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        object.insert(it.key(), QJsonObject{{QStringLiteral("name"), it->name},
                                            {QStringLiteral("note"), it->note},
                                            {QStringLiteral("favorite"), it->favorite}});
    }
    const QByteArray json =
        QJsonDocument(QJsonObject{{QStringLiteral("items"), object}}).toJson(QJsonDocument::Compact);
    return AtomicFile::write(path, json);
}

} // namespace VoiceMemoIndex
