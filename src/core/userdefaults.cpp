/*
 * Keeps typed user settings in memory and mirrors them to one JSON file. load reads the file
 * within MaxFileBytes; a whole file's values are decoded, while a cut-short or spoilt one is
 * salvaged value by value, flagged, and rewritten at once. Each setter goes through put, which
 * skips unchanged values, marks the store dirty and queues at most one save per event-loop turn;
 * flush writes the document and the destructor flushes what is pending. Stored entries it cannot
 * decode, and top-level members other than "values", are carried through and written back as they
 * were. Before the first write over a damaged or unreadable file, a copy of it is kept aside, and
 * the write is refused if that fails.
 */
#include "core/userdefaults.h"

#include "core/atomicfile.h"
#include "core/logging.h"
#include "core/storedfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// A double as a 64-bit integer, clamped to the type's range; NaN has none.
std::optional<qint64> toInt64(double d)
{
    // NaN compares false against both limits and casting it is undefined, so it is turned away
    // first.
    if (std::isnan(d))
        return std::nullopt;
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    // limit is 2^63, one past qint64's maximum, so it and anything above would overflow the cast:
    // 1e19 gives the maximum.
    if (d >= limit)
        return std::numeric_limits<qint64>::max();
    // -2^63 itself equals qint64's minimum and falls through to the cast; only values strictly
    // below it are clamped.
    if (d < -limit)
        return std::numeric_limits<qint64>::min();
    // The cast truncates toward zero: 2.9 gives 2, -2.9 gives -2.
    return qint64(d);
}

// Whether two stored values are the same value of the same type.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // A bool and an int holding the same number count as different, so a change of type alone is
    // still stored and signalled.
    if (a.typeId() != b.typeId())
        return false;
    // NaN never equals itself, so without this, setting NaN over NaN would save and signal every
    // time.
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble(), y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return a == b;
}

// On disk every value is an object {"type": ..., "value": ...} so that an
// integer stays an integer and data stays data.
QJsonObject encode(const QVariant &v)
{
    QJsonObject o;
    // Any type besides bool, qint64, double and byte array is written as its toString text and
    // comes back as a string.
    switch (v.typeId()) {
    case QMetaType::Bool:
        o["type"] = "bool";
        o["value"] = v.toBool();
        break;
    case QMetaType::LongLong:
        // Text keeps all 64 bits; JSON numbers are doubles.
        o["type"] = "int";
        o["value"] = QString::number(v.toLongLong());
        break;
    case QMetaType::Double: {
        o["type"] = "double";
        const double d = v.toDouble();
        if (std::isfinite(d))
            o["value"] = d;
        else
            o["value"] = QString::number(d);
        break;
    }
    case QMetaType::QByteArray:
        o["type"] = "data";
        // Base64 lets arbitrary bytes sit inside a JSON string.
        o["value"] = QString::fromLatin1(v.toByteArray().toBase64());
        break;
    default:
        o["type"] = "string";
        o["value"] = v.toString();
        break;
    }
    return o;
}

// Returns an invalid QVariant for anything it does not recognise; load keeps such entries raw
// rather than dropping them.
QVariant decode(const QJsonValue &jv)
{
    if (!jv.isObject())
        return {};
    const QJsonObject o = jv.toObject();
    const QString type = o.value("type").toString();
    const QJsonValue value = o.value("value");
    if (type == "bool" && value.isBool())
        return value.toBool();
    if (type == "int") {
        bool ok = false;
        // Text is the form encode writes; a plain JSON number, as from a hand edit, is still taken
        // through toInt64, so 1e30 gives qint64's maximum.
        const qint64 n = value.isString() ? value.toString().toLongLong(&ok) : 0;
        if (ok)
            return QVariant::fromValue<qint64>(n);
        if (value.isDouble()) {
            if (const auto n = toInt64(value.toDouble()))
                return QVariant::fromValue<qint64>(*n);
        }
        return {};
    }
    if (type == "double") {
        if (value.isDouble())
            return value.toDouble();
        // A value that is not a string reads as empty text here, which fails the parse and decodes
        // as invalid.
        bool ok = false;
        const double d = value.toString().toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    if (type == "string" && value.isString())
        return value.toString();
    if (type == "data" && value.isString())
        return QByteArray::fromBase64(value.toString().toLatin1());
    return {};
}

} // namespace

// An empty path means defaultPath(), an empty copy folder means the file's own folder; load runs
// here, so values are ready once constructed.
UserDefaults::UserDefaults(const QString &path, QObject *parent, const QString &damagedCopyDir)
    : QObject(parent), m_path(path.isEmpty() ? defaultPath() : path),
      m_damagedCopyDir(damagedCopyDir.isEmpty() ? QFileInfo(m_path).absolutePath() : damagedCopyDir)
{
    load();
}

UserDefaults::~UserDefaults()
{
    // A change whose queued save has not run yet is written here.
    flush();
}

QString UserDefaults::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/pavlet/defaults.json");
}

void UserDefaults::load()
{
    const StoredFile::Contents file = StoredFile::read(m_path, MaxFileBytes);
    switch (file.state) {
    case StoredFile::State::Missing:
        return;
    case StoredFile::State::Unreadable:
        qCWarning(lcCore) << "cannot read user defaults" << m_path;
        // Nothing is loaded and no save is queued, so the file stays untouched until a change is
        // made; the flag makes that first save keep a copy before replacing it.
        m_unreadableOnDisk = true;
        return;
    case StoredFile::State::NotAFile:
    case StoredFile::State::TooLarge:
    case StoredFile::State::Whole:
        break;
    }
    QJsonParseError error{};
    // Only a whole read is parsed; a TooLarge or NotAFile read goes straight to salvage.
    const QJsonDocument doc = file.state == StoredFile::State::Whole ? QJsonDocument::fromJson(file.data, &error)
                                                                     : QJsonDocument();
    QJsonObject values;
    // A root without "values" counts as whole with no values; a "values" that is not an object
    // counts as damaged.
    const bool whole = file.state == StoredFile::State::Whole && error.error == QJsonParseError::NoError
                       && doc.isObject()
                       && (!doc.object().contains("values") || doc.object().value("values").isObject());
    if (whole) {
        const QJsonObject root = doc.object();
        values = root.value("values").toObject();
        // A newer version may keep more than values; it gets them back.
        m_foreignRoot = root;
        m_foreignRoot.remove("values");
    } else {
        // Every value that can still be read keeps it; the rest read as
        // their defaults. The file is set aside and written anew at once, so
        // that the user hears of it once, not at every start.
        values = StoredFile::salvageMembers(file.data, QStringLiteral("values"));
        qCWarning(lcCore) << "user defaults file is damaged, keeping" << values.size() << "values of it:" << m_path;
        m_unreadableOnDisk = true;
        m_keptFromDamaged = values.size();
        // Queued even when nothing changes, so the damaged file is copied aside and replaced
        // during this run.
        scheduleSave();
    }
    // Keys whose value decode cannot read stay in m_foreignValues as raw JSON, so save writes them
    // back unchanged.
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant v = decode(it.value());
        if (v.isValid())
            m_values.insert(it.key(), v);
        else
            m_foreignValues.insert(it.key(), it.value());
    }
}

// Any type id other than the four listed reports String.
UserDefaults::Type UserDefaults::typeOf(const QString &key) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return Type::None;
    switch (it->typeId()) {
    case QMetaType::Bool: return Type::Bool;
    case QMetaType::LongLong: return Type::Int;
    case QMetaType::Double: return Type::Double;
    case QMetaType::QByteArray: return Type::Data;
    default: return Type::String;
    }
}

// Text counts as true for "true", "yes" or a nonzero number after trimming and lowering: " 0.5 "
// is true, "no" and "abc" are false; data gives the fallback.
bool UserDefaults::boolValue(const QString &key, bool fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    switch (it->typeId()) {
    case QMetaType::Bool: return it->toBool();
    case QMetaType::LongLong: return it->toLongLong() != 0;
    case QMetaType::Double: return it->toDouble() != 0.0;
    case QMetaType::QString: {
        const QString s = it->toString().trimmed().toLower();
        if (s == "true" || s == "yes")
            return true;
        bool ok = false;
        const double n = s.toDouble(&ok);
        return ok && n != 0.0;
    }
    default: return fallback;
    }
}

// A double is truncated and clamped (3.7 gives 3, 1e300 gives the maximum); the isfinite check
// makes infinity give the fallback where toInt64 would clamp it.
qint64 UserDefaults::intValue(const QString &key, qint64 fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    switch (it->typeId()) {
    case QMetaType::Bool: return it->toBool() ? 1 : 0;
    case QMetaType::LongLong: return it->toLongLong();
    case QMetaType::Double: {
        const double d = it->toDouble();
        if (!std::isfinite(d))
            return fallback;
        return toInt64(d).value_or(fallback);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = it->toString().trimmed().toLongLong(&ok);
        return ok ? n : fallback;
    }
    default: return fallback;
    }
}

double UserDefaults::doubleValue(const QString &key, double fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    switch (it->typeId()) {
    case QMetaType::Bool: return it->toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong: return double(it->toLongLong());
    case QMetaType::Double: return it->toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double d = it->toString().trimmed().toDouble(&ok);
        return ok ? d : fallback;
    }
    default: return fallback;
    }
}

// A bool reads as "1" or "0", not "true"; data gives the fallback.
QString UserDefaults::stringValue(const QString &key, const QString &fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    switch (it->typeId()) {
    case QMetaType::QString: return it->toString();
    case QMetaType::Bool: return it->toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong: return QString::number(it->toLongLong());
    case QMetaType::Double: return QString::number(it->toDouble());
    default: return fallback;
    }
}

// Text is returned as its UTF-8 bytes; numbers and bools give the fallback.
QByteArray UserDefaults::dataValue(const QString &key, const QByteArray &fallback) const
{
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        return fallback;
    if (it->typeId() == QMetaType::QByteArray)
        return it->toByteArray();
    if (it->typeId() == QMetaType::QString)
        return it->toString().toUtf8();
    return fallback;
}

void UserDefaults::setBool(const QString &key, bool value) { put(key, QVariant(value)); }
void UserDefaults::setInt(const QString &key, qint64 value) { put(key, QVariant::fromValue<qint64>(value)); }
void UserDefaults::setDouble(const QString &key, double value) { put(key, QVariant(value)); }
void UserDefaults::setString(const QString &key, const QString &value) { put(key, QVariant(value)); }
void UserDefaults::setData(const QString &key, const QByteArray &value) { put(key, QVariant(value)); }

// Removes a raw undecoded entry as well; nothing is saved or signalled when the key was in neither
// map.
void UserDefaults::remove(const QString &key)
{
    if (!m_values.contains(key) && !m_foreignValues.contains(key))
        return;
    m_values.remove(key);
    m_foreignValues.remove(key);
    scheduleSave();
    emit changed(key);
}

// Dropping the raw entry lets the new value replace it in the next save instead of being shadowed.
void UserDefaults::put(const QString &key, const QVariant &value)
{
    const auto it = m_values.constFind(key);
    if (it != m_values.constEnd() && sameValue(*it, value))
        return;
    m_values.insert(key, value);
    m_foreignValues.remove(key);
    scheduleSave();
    emit changed(key);
}

// Changes made in one event-loop turn share a single queued flush; m_dirty tells flush there is
// something to write.
void UserDefaults::scheduleSave()
{
    m_dirty = true;
    if (m_saveQueued)
        return;
    m_saveQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_saveQueued = false;
        flush();
    }, Qt::QueuedConnection);
}

// With nothing pending it reports the last write's result, so a caller still sees an earlier
// failure; a failed save leaves m_dirty set so the next flush tries again.
bool UserDefaults::flush()
{
    if (!m_dirty)
        return m_lastWriteOk;
    m_dirty = !save();
    return !m_dirty;
}

bool UserDefaults::keepDamagedCopy()
{
    QString keptAt;
    // Succeeds with keptAt empty when nothing existed at the path; then no copy is announced.
    if (keepDamagedFile(m_path, m_damagedCopyDir, &keptAt)) {
        if (!keptAt.isEmpty()) {
            m_damagedCopyPath = keptAt;
            emit damagedCopyKept();
        }
        return true;
    }
    qCWarning(lcCore) << "leaving the damaged defaults as they are:" << m_path;
    return false;
}

bool keepDamagedFile(const QString &path, const QString &copyDir, QString *keptAt)
{
    const QFileInfo info(path);
    // A dangling link does not exist by QFileInfo::exists, since that follows links, yet is still
    // moved aside.
    if (!info.exists() && !info.isSymLink())
        return true;
    const QString dir = copyDir.isEmpty() ? info.absolutePath() : copyDir;
    // For example "defaults.json.damaged-" followed by a UTC stamp, with "-1", "-2"… appended
    // while that name is taken.
    const QString stem = dir + QLatin1Char('/') + info.fileName() + QStringLiteral(".damaged-")
                         + QDateTime::currentDateTimeUtc().toString("yyyyMMddHHmmss");
    QString keep = stem;
    for (int n = 1; QFileInfo::exists(keep) || QFileInfo(keep).isSymLink(); ++n)
        keep = stem + QLatin1Char('-') + QString::number(n);
    // A regular file of a size a store reads is copied. Anything else is
    // moved aside whole, in one step that reads nothing: a link to a device
    // (copying it would never end), a pipe, a folder, a file of gigabytes.
    // Never by a copy in disguise: a move to another disk fails instead.
    const bool copy = info.isFile() && info.size() <= MaxDamagedCopyBytes;
    if (copy ? QFile::copy(path, keep) : QDir().rename(path, keep)) {
        if (keptAt)
            *keptAt = keep;
        return true;
    }
    qCWarning(lcCore) << "could not keep a copy of the damaged file at" << keep;
    return false;
}

bool UserDefaults::save()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Creates the folder so the first write on a fresh system can succeed.
    if (m_unreadableOnDisk) {
        // Keep what the user had before the first write replaces it.
        if (!keepDamagedCopy()) {
            // The damaged file and m_unreadableOnDisk stay as they are, so the next save tries the
            // copy again before writing.
            setLastWriteOk(false);
            return false;
        }
        m_unreadableOnDisk = false;
    }
    QJsonObject values = m_foreignValues;
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it)
        values.insert(it.key(), encode(it.value()));
    QJsonObject root = m_foreignRoot;
    // A format already present in the kept root is left as it is.
    if (!root.contains("format"))
        root["format"] = 1;
    // Raw entries go in first and decoded ones over them; load puts each key in only one of the
    // two maps.
    root["values"] = values;

    QString error;
    const bool ok = AtomicFile::write(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented), &error);
    if (!ok)
        qCWarning(lcCore) << "could not write user defaults" << m_path << error;
    setLastWriteOk(ok);
    return ok;
}

void UserDefaults::setLastWriteOk(bool ok)
{
    // The signal fires only when the state turns between written and failed.
    if (ok == m_lastWriteOk)
        return;
    m_lastWriteOk = ok;
    emit writeStateChanged();
}

// A free-function form of boolValue, with the same conversions and fallback.
bool defaultsBool(const UserDefaults &defaults, const QString &key, bool fallback)
{
    return defaults.boolValue(key, fallback);
}
