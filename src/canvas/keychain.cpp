/*
 * Passes each call to the platform secret store under the one Service name, turning the store's
 * answers into Answer statuses. read decodes a found item's bytes as UTF-8 and trims them; save
 * and remove pass the store's ok flag straight back. whenOpen turns each shut status the store
 * reports into Locked or NoKeyring.
 */
#include "canvas/keychain.h"

#include "platform/secretstore.h"

#include <QStringDecoder>

void Keychain::read(const QString &account, std::function<void(const Answer &)> done) const
{
    // Each store status maps to one Answer status, except Found, which depends on the bytes.
    m_store->readPassword(Service, account, [done = std::move(done)](const platform::ISecretStore::ReadResult &r) {
        Answer answer;
        switch (r.status) {
        case platform::ISecretStore::ReadResult::Status::Failed:
            answer.status = Answer::Status::Failed;
            break;
        case platform::ISecretStore::ReadResult::Status::Locked:
            answer.status = Answer::Status::Locked;
            break;
        case platform::ISecretStore::ReadResult::Status::NoKeyring:
            answer.status = Answer::Status::NoKeyring;
            break;
        case platform::ISecretStore::ReadResult::Status::NotFound:
            answer.status = Answer::Status::Missing;
            break;
        case platform::ISecretStore::ReadResult::Status::Found: {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = QString(decoder.decode(r.data)).trimmed();
            // Bytes that are not valid UTF-8, or only whitespace (such as "  \n"), count as
            // Missing, so Found always carries non-blank text.
            answer.status = decoder.hasError() || text.isEmpty() ? Answer::Status::Missing : Answer::Status::Found;
            if (answer.status == Answer::Status::Found)
                answer.text = text;
            break;
        }
        }
        done(answer);
    });
}

void Keychain::save(const QString &value, const QString &account, std::function<void(bool)> done) const
{
    m_store->writePassword(Service, account, value.toUtf8(), std::move(done));
}

void Keychain::remove(const QString &account, std::function<void(bool)> done) const
{
    m_store->deletePassword(Service, account, std::move(done));
}

void Keychain::whenOpen(std::function<void()> opened, std::function<void(Answer::Status)> shut) const
{
    // Left empty when no shut callback was given; any status other than NoKeyring is reported as
    // Locked.
    std::function<void(platform::ISecretStore::ReadResult::Status)> seen;
    if (shut) {
        seen = [shut = std::move(shut)](platform::ISecretStore::ReadResult::Status status) {
            shut(status == platform::ISecretStore::ReadResult::Status::NoKeyring ? Answer::Status::NoKeyring
                                                                                 : Answer::Status::Locked);
        };
    }
    m_store->whenOpen(std::move(opened), std::move(seen));
}
