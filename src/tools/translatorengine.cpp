/*
 * Keeps the translator's state for QML (input, source and target codes, output, detected code,
 * status, busy) and turns a translate() call into one GET against the base address. Only the reply
 * to the newest request is applied. Each setter emits its signal only on a real change. setInput
 * and setBusy also compare canTranslate before and after, and emit its signal when it flips.
 * Changes to source, target or detected re-emit labelsChanged so the three label properties
 * refresh. Pasting reads through the clipboard interface and waits for a read that is still in
 * progress.
 */
#include "tools/translatorengine.h"

#include "core/nocookies.h"
#include "core/publish.h"
#include "platform/clipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QVariantMap>

// A function-local static, built once on first call and shared by every caller. languageName
// searches it linearly, so a code outside it yields an empty name and the labels fall back to the
// raw code.
const QList<TranslatorEngine::Language> &TranslatorEngine::languages()
{
    static const QList<Language> table = {
        {QStringLiteral("en"), QStringLiteral("English")},   {QStringLiteral("es"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("French")},    {QStringLiteral("de"), QStringLiteral("German")},
        {QStringLiteral("it"), QStringLiteral("Italian")},   {QStringLiteral("pt"), QStringLiteral("Portuguese")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},  {QStringLiteral("ko"), QStringLiteral("Korean")},
        {QStringLiteral("zh-CN"), QStringLiteral("Chinese")}, {QStringLiteral("hi"), QStringLiteral("Hindi")},
        {QStringLiteral("ar"), QStringLiteral("Arabic")},
    };
    return table;
}

TranslatorEngine::TranslatorEngine(platform::IClipboard *clipboard, const QUrl &base, QObject *parent)
    : QObject(parent), m_clipboard(clipboard), m_base(base)
{
    refuseCookies(m_network);
    // sourceLabel, targetLabel and pairLabel are computed from source, target and detected, so a
    // change to any of those three must re-emit labelsChanged or the labels in QML go stale.
    connect(this, &TranslatorEngine::sourceChanged, this, &TranslatorEngine::labelsChanged);
    connect(this, &TranslatorEngine::targetChanged, this, &TranslatorEngine::labelsChanged);
    connect(this, &TranslatorEngine::detectedChanged, this, &TranslatorEngine::labelsChanged);
}

bool TranslatorEngine::canTranslate() const
{
    // Whitespace-only input counts as empty, so "  " gives false; setInput and setBusy rely on
    // this to decide when canTranslate changed.
    return !m_busy && !m_input.trimmed().isEmpty();
}

QString TranslatorEngine::languageName(const QString &code)
{
    // "auto" has no name of its own, so callers choose between "Detect" and the raw code.
    if (code.isEmpty() || code == u"auto")
        return {};
    for (const Language &l : languages()) {
        if (l.id == code)
            return l.name;
    }
    return {};
}

QString TranslatorEngine::sourceLabel() const
{
    // With source "auto" and detected "fr" this gives "Detect · French". Before any reply, or for
    // a detected code missing from the table, it gives just "Detect".
    if (m_source == u"auto") {
        const QString name = languageName(m_detected);
        return name.isEmpty() ? QStringLiteral("Detect") : QStringLiteral("Detect \u00B7 ") + name;
    }
    const QString name = languageName(m_source);
    // An unlisted code shows as itself, so "sv" reads "sv".
    return name.isEmpty() ? m_source : name;
}

QString TranslatorEngine::targetLabel() const
{
    const QString name = languageName(m_target);
    return name.isEmpty() ? m_target : name;
}

QString TranslatorEngine::pairLabel() const
{
    // Unlike sourceLabel, this drops "Detect" once a language is known: source "auto", detected
    // "fr" and target "es" give "French → Spanish".
    QString left;
    if (m_source == u"auto") {
        left = languageName(m_detected);
        if (left.isEmpty())
            left = QStringLiteral("Detect");
    } else {
        left = languageName(m_source);
        if (left.isEmpty())
            left = m_source;
    }
    return left + QStringLiteral(" \u2192 ") + targetLabel();
}

QUrl TranslatorEngine::requestUrl(const QUrl &base, const QString &source, const QString &target, const QString &text)
{
    // Every value fully percent-encoded: a bare "+" would reach the server
    // as a space.
    auto encode = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // Resolving an absolute path keeps the base's scheme, host and port but replaces any path the
    // base had.
    QUrl url = base.resolved(QUrl(QStringLiteral("/translate_a/single")));
    const QString query = QStringLiteral("client=gtx&sl=") + encode(source) + QStringLiteral("&tl=") + encode(target)
        + QStringLiteral("&dt=t&q=") + encode(text);
    // In StrictMode the query is taken as already percent-encoded, so the %XX sequences are not
    // encoded a second time.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

std::pair<std::optional<QString>, QString> TranslatorEngine::parseResponse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // A body that is not JSON, or whose top level is not an array, yields neither a translation
    // nor a code.
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return {std::nullopt, QString()};
    const QJsonArray top = doc.array();
    if (top.isEmpty() || !top.at(0).isArray())
        return {std::nullopt, QString()};
    QString text;
    // Each segment's leading string is joined in order. For example [[["Hola
    // ",…],["mundo",…]],null,"en"] gives "Hola mundo" and "en". Segments that are not arrays, or
    // that do not start with a string, are skipped.
    for (const QJsonValue &segment : top.at(0).toArray()) {
        if (segment.isArray()) {
            const QJsonArray parts = segment.toArray();
            if (!parts.isEmpty() && parts.at(0).isString())
                text += parts.at(0).toString();
        }
    }
    const QString detected = top.size() >= 3 && top.at(2).isString() ? top.at(2).toString() : QString();
    // An empty join counts as no translation, so translate() shows "Couldn't read that" rather
    // than a blank result.
    return {text.isEmpty() ? std::nullopt : std::optional<QString>(text), detected};
}

void TranslatorEngine::translate()
{
    const QString text = m_input.trimmed();
    if (text.isEmpty()) {
        setStatus(QStringLiteral("Type something to translate"));
        return;
    }
    // Busy goes up before the request is built, so every early return below must lower it again.
    setBusy(true);
    setStatus(QStringLiteral("Translating\u2026"));

    const QUrl url = requestUrl(m_base, m_source, m_target, text);
    if (!url.isValid()) {
        setBusy(false);
        setStatus(QStringLiteral("Couldn't build that request"));
        return;
    }
    QNetworkRequest request(url);
    // A transfer that stalls for the timeout is aborted and ends with an error but no HTTP status,
    // so it takes the "Couldn't reach" path below.
    request.setTransferTimeout(TransferTimeoutMs);
    QNetworkReply *reply = m_network.get(request);
    // The id is taken per request; any earlier reply still in flight now compares unequal and is
    // dropped.
    const quint64 id = ++m_latestRequest;
    connect(reply, &QNetworkReply::finished, this, [this, reply, id] {
        // The reply is freed even when it is ignored as stale.
        reply->deleteLater();
        // A newer request is out: its reply decides, and busy stays up until then.
        if (id != m_latestRequest)
            return;
        const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
        // An HTTP error status is a reply like any other; only a transfer
        // that brought no status is an error. (Qt files some statuses, 400
        // among them, under protocol error codes, so the code cannot decide.)
        const bool transportError = reply->error() != QNetworkReply::NoError
            && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        if (transportError) {
            setOutput(QString());
            setStatus(QStringLiteral("Couldn't reach Translate"));
            setBusy(false);
            return;
        }
        // An HTTP error page that is not translation JSON ends here as "Couldn't read that" with
        // an empty detected code.
        const auto [translation, code] = parseResponse(body);
        setOutput(translation.value_or(QStringLiteral("Couldn't read that")));
        // The code is applied even when empty, which clears a stale "Detect · X" label.
        setDetected(code);
        setStatus(QStringLiteral("Google Translate"));
        setBusy(false);
    });
}

void TranslatorEngine::clear()
{
    // Languages and busy are left alone, and a request still in flight will still set the output
    // when its reply arrives.
    setInput(QString());
    setOutput(QString());
    setDetected(QString());
    setStatus(QStringLiteral("Google Translate"));
}

void TranslatorEngine::swapLanguages()
{
    // With source "auto", the detected code stands in for the source. Take detected "fr" and
    // target "es": the texts swap, the source becomes "es" and the target "fr". With nothing
    // detected yet, only the texts swap.
    const QString candidate = m_source == u"auto" ? m_detected : m_source;
    const QString oldInput = m_input;
    const QString oldOutput = m_output;
    setInput(oldOutput);
    setOutput(oldInput);
    if (!candidate.isEmpty() && candidate != u"auto") {
        const QString oldTarget = m_target;
        setSource(oldTarget);
        setTarget(candidate);
        // The old detected code no longer describes the new source.
        setDetected(QString());
    }
}

void TranslatorEngine::pasteFromClipboard()
{
    using State = platform::IClipboard::ReadState;
    // While the clipboard is still being read, the paste is retried once the read ends; the
    // QPointer skips the retry if the engine was deleted meanwhile.
    if (m_clipboard->readState() == State::reading) {
        m_clipboard->whenRead([self = QPointer<TranslatorEngine>(this)] {
            if (self)
                self->pasteFromClipboard();
        });
        return;
    }
    if (m_clipboard->readState() == State::failed) {
        setStatus(QStringLiteral("Couldn't read the clipboard"));
        return;
    }
    const QString text = m_clipboard->text().value_or(QString()).trimmed();
    // The limit is checked on the trimmed text before emptiness, so oversized text is refused
    // rather than pasted.
    if (text.size() > platform::IClipboard::PasteLimit) {
        setStatus(QStringLiteral("Clipboard text is too large"));
        return;
    }
    if (text.isEmpty()) {
        // Empty text can also mean the clipboard held text too large to hand over, which gets its
        // own message.
        setStatus(m_clipboard->textTooLarge() ? QStringLiteral("Clipboard text is too large")
                                              : QStringLiteral("Clipboard is empty"));
        return;
    }
    setInput(text);
    setStatus(QStringLiteral("Pasted"));
}

void TranslatorEngine::copyOutput()
{
    const QString text = m_output.trimmed();
    // Blank output copies nothing and leaves the status unchanged.
    if (text.isEmpty())
        return;
    m_clipboard->setText(text);
    setStatus(QStringLiteral("Copied"));
}

void TranslatorEngine::setInput(const QString &input)
{
    if (m_input != input) {
        // Same before-and-after comparison as setBusy, since canTranslate depends on both input
        // and busy.
        const bool could = canTranslate();
        m_input = input;
        emit inputChanged();
        if (could != canTranslate())
            emit canTranslateChanged();
    }
}

void TranslatorEngine::setSource(const QString &source)
{
    if (m_source != source) {
        m_source = source;
        emit sourceChanged();
    }
}

void TranslatorEngine::setTarget(const QString &target)
{
    if (m_target != target) {
        m_target = target;
        emit targetChanged();
    }
}

void TranslatorEngine::setOutput(const QString &output)
{
    if (m_output != output) {
        m_output = output;
        emit outputChanged();
    }
}

void TranslatorEngine::setDetected(const QString &detected)
{
    if (m_detected != detected) {
        m_detected = detected;
        emit detectedChanged();
    }
}

void TranslatorEngine::setStatus(const QString &status)
{
    publishStatus(this, m_status, status, m_statusRepeats, &TranslatorEngine::statusChanged,
                  &TranslatorEngine::statusRepeatsChanged);
}

void TranslatorEngine::setBusy(bool busy)
{
    if (m_busy != busy) {
        const bool could = canTranslate();
        m_busy = busy;
        emit busyChanged();
        if (could != canTranslate())
            emit canTranslateChanged();
    }
}
