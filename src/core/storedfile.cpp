#include "core/storedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cstring>

namespace StoredFile {

Contents read(const QString &path, qint64 maxBytes)
{
    Contents contents;
    // Follows links: a link to a device is as much a device as the device.
    const QFileInfo info(path);
    if (!info.exists())
        return contents;
    if (!info.isFile()) {
        contents.state = State::NotAFile;
        return contents;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        contents.state = State::Unreadable;
        return contents;
    }
    // The size said is only a start: a file of the kernel's own file systems
    // says 0 and one being written grows while it is read.
    QByteArray data(std::min<qint64>(info.size(), maxBytes) + 1, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == data.size()) {
            if (got > maxBytes)
                break;
            data.resize(std::min<qint64>(got * 2 + 4096, maxBytes + 1));
        }
        const qint64 n = file.read(data.data() + got, data.size() - got);
        if (n < 0) {
            contents.state = State::Unreadable;
            return contents;
        }
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(std::min(got, maxBytes));
    contents.state = got > maxBytes ? State::TooLarge : State::Whole;
    contents.data = std::move(data);
    return contents;
}

namespace {

// Walks a JSON text by its structure alone, without judging its values.
class Walker {
public:
    explicit Walker(const QByteArray &text) : t(text) {}

    const QByteArray &t;
    qsizetype at = 0;

    bool atEnd() const { return at >= t.size(); }
    char next() const { return atEnd() ? '\0' : t[at]; }
    void skipSpace()
    {
        while (!atEnd() && std::strchr(" \t\r\n", t[at]) && t[at] != '\0')
            ++at;
    }
    // Past the string that starts here; false when the text ends inside it.
    bool skipString()
    {
        ++at;
        while (!atEnd()) {
            const char c = t[at++];
            if (c == '\\')
                ++at;
            else if (c == '"')
                return true;
        }
        return false;
    }
    // Past the value that starts here, of any kind; false when the text
    // ends inside it.
    bool skipValue()
    {
        skipSpace();
        if (atEnd())
            return false;
        const char first = t[at];
        if (first == '"')
            return skipString();
        if (first == '{' || first == '[') {
            int depth = 0;
            while (!atEnd()) {
                const char c = t[at];
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++at;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        // A number, true, false or null: up to what follows it, which must
        // be there for it to be whole.
        while (!atEnd() && !std::strchr(",}] \t\r\n", t[at]))
            ++at;
        return !atEnd();
    }
};

QString keyOf(const QByteArray &quoted)
{
    return QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString();
}

} // namespace

namespace {

// Past the opening of the value of the top-level member `member` when it
// starts with open ('{' or '['); false when the text holds no such member
// or its structure cannot be followed up to it.
bool enterMember(Walker &w, const QByteArray &text, const QString &member, char open)
{
    w.skipSpace();
    if (w.next() != '{')
        return false;
    ++w.at;
    for (;;) {
        w.skipSpace();
        if (w.next() != '"')
            return false;
        const qsizetype keyStart = w.at;
        if (!w.skipString())
            return false;
        const QString key = keyOf(text.mid(keyStart, w.at - keyStart));
        w.skipSpace();
        if (w.next() != ':')
            return false;
        ++w.at;
        w.skipSpace();
        if (key == member && w.next() == open) {
            ++w.at;
            return true;
        }
        if (!w.skipValue())
            return false;
        w.skipSpace();
        if (w.next() != ',')
            return false;
        ++w.at;
    }
}

// The whole members of the object whose opening brace was just passed,
// each read alone.
void readMembers(Walker &w, const QByteArray &text, QJsonObject &found)
{
    for (;;) {
        w.skipSpace();
        if (w.next() != '"')
            return;
        const qsizetype start = w.at;
        if (!w.skipString())
            return;
        w.skipSpace();
        if (w.next() != ':')
            return;
        ++w.at;
        if (!w.skipValue())
            return;
        // Read alone: a value spoilt inside loses only its own member.
        const QJsonObject one = QJsonDocument::fromJson('{' + text.mid(start, w.at - start) + '}').object();
        for (auto it = one.begin(); it != one.end(); ++it)
            found.insert(it.key(), it.value());
        w.skipSpace();
        if (w.next() != ',')
            return;
        ++w.at;
    }
}

} // namespace

QJsonObject salvageMembers(const QByteArray &text, const QString &member)
{
    QJsonObject found;
    Walker w(text);
    if (enterMember(w, text, member, '{'))
        readMembers(w, text, found);
    return found;
}

QJsonArray salvageElements(const QByteArray &text, const QString &member, QJsonObject *cut)
{
    QJsonArray found;
    Walker w(text);
    if (!enterMember(w, text, member, '['))
        return found;
    for (;;) {
        w.skipSpace();
        const qsizetype start = w.at;
        if (!w.skipValue()) {
            if (cut && start < text.size() && text[start] == '{') {
                Walker inside(text);
                inside.at = start + 1;
                readMembers(inside, text, *cut);
            }
            return found;
        }
        // Read alone: an element spoilt inside loses only itself.
        const QJsonDocument one = QJsonDocument::fromJson('[' + text.mid(start, w.at - start) + ']');
        if (one.isArray() && one.array().size() == 1)
            found.append(one.array().at(0));
        w.skipSpace();
        if (w.next() != ',')
            return found;
        ++w.at;
    }
}

} // namespace StoredFile
