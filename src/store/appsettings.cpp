/*
 * Keeps the program's preferences in user defaults and tells views when each one changes. Most
 * options are getter and setter pairs made by macros that read with a fallback, clamp numbers and
 * send a notice only when the read value differs. Canvas credentials are loaded at construction
 * and saved through the credential store, with the outcome reported in a status line and a save
 * state. Module and chrome-icon orders are kept as comma-joined id strings, read back with unknown
 * and repeated ids dropped and the rest appended; one-time passes rewrite the disabled set behind
 * flags. Launch at login follows the platform login item when there is one.
 */
#include "store/appsettings.h"

#include "canvas/canvascredentials.h"
#include "core/appnotifications.h"
#include "core/logging.h"
#include "core/userdefaults.h"
#include "platform/loginitem.h"
#include "style/palette.h"
#include "update/updateservice.h"

#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// Empty pieces are dropped, so "" gives an empty list and "a,,b" gives a and b.
QStringList splitIds(const QString &joined)
{
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Moves item to destination within visible, then lays the visible items back
// over the full order; items that are not visible keep their slots.
// Returns nothing when the move changes nothing.
template<typename T, typename IsVisible>
std::optional<QList<T>> reorder(const QList<T> &full, QList<T> visible, T item, int destination, IsVisible isVisible)
{
    // An item that is not among the visible ones cannot be moved: nothing comes back.
    const qsizetype from = visible.indexOf(item);
    if (from < 0 || visible.isEmpty())
        return std::nullopt;
    // The destination is clamped to the visible list: with four visible items, 9 becomes 3 and -2
    // becomes 0.
    const int to = std::clamp(destination, 0, int(visible.size()) - 1);
    if (to == from)
        return std::nullopt;
    visible.removeAt(from);
    visible.insert(to, item);
    QList<T> rebuilt;
    qsizetype next = 0;
    // Relies on visible holding exactly the items of full that isVisible accepts, in order.
    // Example: full A,b,C,D with b hidden and D moved to 0 gives visible D,A,C; laid back over the
    // slots this yields D,b,A,C.
    for (const T &slot : full)
        rebuilt << (isVisible(slot) ? visible[next++] : slot);
    return rebuilt;
}

} // namespace

AppSettings::AppSettings(UserDefaults *defaults, platform::ILoginItem *loginItem, PermissionCenter *permissions,
                         CanvasCredentialStore *credentials, AppNotifications *notifications, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_loginItem(loginItem), m_permissions(permissions),
      m_credentials(credentials), m_notifications(notifications)
{
    // The status starts as the exact text "Not connected"; the load callback below compares
    // against it to tell whether a save has already set the status.
    m_canvasTokenDraft = QString();
    m_canvasStatus = QStringLiteral("Not connected");
    // The school's address shows whether or not a token is stored.
    m_canvasBaseURL = m_credentials->storedBaseURL();
    // The load may answer after this object is gone, so the callback holds a guarded pointer and
    // checks it first.
    QPointer<AppSettings> self(this);
    m_credentials->load([self](const std::optional<CanvasCredentials> &stored) {
        // A save that came first already set the fields.
        if (!self || self->m_canvasStatus != QLatin1String("Not connected"))
            return;
        // Without stored credentials, a token request is shown first, else a keyring problem; with
        // neither, the status stays "Not connected".
        if (!stored) {
            // A token kept for another school, or one that cannot be sent.
            if (const QString request = self->m_credentials->tokenRequest(); !request.isEmpty())
                self->setCanvasStatus(request);
            else if (const QString problem = self->m_credentials->keyringProblem(); !problem.isEmpty())
                self->setCanvasProblem(problem);
            return;
        }
        self->setCanvasBaseURL(stored->baseURL);
        self->setCanvasStatus(QStringLiteral("Token loaded"));
    });
    // The line under the status while the token in use lasts only until
    // quitting, whatever the status says.
    connect(m_credentials, &CanvasCredentialStore::credentialsChanged, this, &AppSettings::updateCanvasTokenNote);
    // A locked or missing keyring is said as such, not as no account.
    connect(m_credentials, &CanvasCredentialStore::credentialsChanged, this, [this] {
        // While a save is running or has failed, that save's own line stays; the keyring problem
        // is shown only once the save state is idle.
        if (const QString problem = m_credentials->keyringProblem(); !problem.isEmpty() && m_canvasSave == CanvasSave::Idle)
            setCanvasProblem(problem);
    });
    // The token note depends on the status text, so it is worked out again whenever the status
    // changes.
    connect(this, &AppSettings::canvasStatusChanged, this, &AppSettings::updateCanvasTokenNote);
    // The first-run passes run in this order: the opt-in pass hides every non-shipped module, the
    // games pass shows games again, and the library pass runs once the credential store answers.
    loadClocks();
    runOptInModulesPass();
    runLibraryModulesPass();
    runShippedGamesPass();

    // The three list notices are relayed to moduleListsChanged(), so a view of the module lists
    // listens to one signal.
    for (const char *sig : {SIGNAL(disabledModulesChanged()), SIGNAL(moduleOrderChanged()), SIGNAL(chromeIconOrderChanged())})
        connect(this, sig, this, SIGNAL(moduleListsChanged()));
    // Every lip, expanded-offset, shadow and floating change also sends islandFrameChanged(), the
    // one notice for anything that depends on the island's frame.
    for (auto sig : {&AppSettings::lipOffsetXChanged, &AppSettings::lipOffsetYChanged, &AppSettings::lipDropChanged,
                     &AppSettings::lipCornerRadiusChanged, &AppSettings::lipEarChanged,
                     &AppSettings::showDropShadowChanged, &AppSettings::expandedOffsetXChanged,
                     &AppSettings::expandedOffsetYChanged, &AppSettings::floatingIslandChanged})
        connect(this, sig, this, &AppSettings::islandFrameChanged);
    // storageProblem() reads the last write's outcome, so each change in write state announces it
    // anew.
    connect(m_defaults, &UserDefaults::writeStateChanged, this, &AppSettings::storageProblemChanged);
    connect(m_defaults, &UserDefaults::damagedCopyKept, this, &AppSettings::resetNoticeChanged);
    // The switch starts as the login item is, whatever the file says.
    readLoginItem();
}

// Each option reads its user-defaults value (or its default) and writes it;
// a value that changes what the option reads sends the option's own notice.
#define PAVLET_OPTION(Type, ArgType, name, setter, key, fallback, read, write) \
    Type AppSettings::name() const { return m_defaults->read(QStringLiteral(key), fallback); } \
    PAVLET_SETTER(ArgType, name, setter, key, write)
// The notice compares what the getter reads before and after, not the argument: with lipOffsetX
// already reading 60, writing 100 (read back clamped to 60) sends no notice.
#define PAVLET_SETTER(ArgType, name, setter, key, write) \
    void AppSettings::setter(ArgType value) \
    { \
        const auto before = name(); \
        m_defaults->write(QStringLiteral(key), value); \
        if (!(name() == before)) \
            emit name##Changed(); \
    }
#define PAVLET_BOOL(name, setter, key, fallback) \
    PAVLET_OPTION(bool, bool, name, setter, key, fallback, boolValue, setBool)
// A number reads within the range the island editor gives it, so that a
// damaged or hand-edited file never puts the island off every screen; NaN
// or infinity reads as the default.
#define PAVLET_DOUBLE(name, setter, key, fallback, low, high) \
    double AppSettings::name() const \
    { \
        const double value = m_defaults->doubleValue(QStringLiteral(key), fallback); \
        return std::isfinite(value) ? std::clamp<double>(value, low, high) : fallback; \
    } \
    PAVLET_SETTER(double, name, setter, key, setDouble)
// Strings fall back to an empty QString when the key is absent.
#define PAVLET_STRING(name, setter, key) \
    PAVLET_OPTION(QString, const QString &, name, setter, key, QString(), stringValue, setString)

// Each line expands to a getter and a setter; the quoted key is what is stored and may differ from
// the name, as with showAmbientSmile stored under ambientSmileEnabled.
PAVLET_BOOL(showClockWhenIdle, setShowClockWhenIdle, "showClockWhenIdle", true)
PAVLET_STRING(notchTimeZone, setNotchTimeZone, "notchTimeZone")
PAVLET_BOOL(notchUse24Hour, setNotchUse24Hour, "notchUse24Hour", false)
PAVLET_BOOL(showAmbientSmile, setShowAmbientSmile, "ambientSmileEnabled", false)
PAVLET_BOOL(showSystemHUD, setShowSystemHUD, "showSystemHUD", false)
PAVLET_BOOL(expandOnHover, setExpandOnHover, "expandOnHover", false)
PAVLET_STRING(scratchNote, setScratchNote, "scratchNote")
PAVLET_STRING(disabledModules, setDisabledModules, "disabledModules")
PAVLET_STRING(moduleOrder, setModuleOrder, "moduleOrder")
PAVLET_BOOL(eyeStrainGuard, setEyeStrainGuard, "eyeStrainGuard", false)
PAVLET_BOOL(playerShowPlayBar, setPlayerShowPlayBar, "playerShowPlayBar", true)
PAVLET_BOOL(playerShowVisualizer, setPlayerShowVisualizer, "playerShowVisualizer", true)
PAVLET_BOOL(playerShowArtwork, setPlayerShowArtwork, "playerShowArtwork", true)
PAVLET_BOOL(playerShowSkip, setPlayerShowSkip, "playerShowSkip", true)
PAVLET_BOOL(networkShowIP, setNetworkShowIP, "networkShowIP", true)
PAVLET_BOOL(weatherShowHighLow, setWeatherShowHighLow, "weatherShowHighLow", true)
PAVLET_BOOL(weatherShowSun, setWeatherShowSun, "weatherShowSun", true)
PAVLET_BOOL(calendarShowReminders, setCalendarShowReminders, "calendarShowReminders", true)
PAVLET_BOOL(systemShowCPU, setSystemShowCPU, "systemShowCPU", true)
PAVLET_BOOL(systemShowMemory, setSystemShowMemory, "systemShowMemory", true)
PAVLET_BOOL(systemShowDisk, setSystemShowDisk, "systemShowDisk", true)
PAVLET_BOOL(systemShowUptime, setSystemShowUptime, "systemShowUptime", true)
PAVLET_BOOL(timerShowPresets, setTimerShowPresets, "timerShowPresets", true)
PAVLET_BOOL(clocksShowMeridiem, setClocksShowMeridiem, "clocksShowMeridiem", true)
PAVLET_BOOL(clipboardHideEmpty, setClipboardHideEmpty, "clipboardHideEmpty", false)
PAVLET_BOOL(bluetoothHideEmpty, setBluetoothHideEmpty, "bluetoothHideEmpty", false)
PAVLET_BOOL(playerShowAlbum, setPlayerShowAlbum, "playerShowAlbum", true)
PAVLET_BOOL(hideNotchVersion, setHideNotchVersion, "hideNotchVersion", false)
PAVLET_DOUBLE(lipOffsetX, setLipOffsetX, "lipOffsetX", 0, -60, 60)
PAVLET_DOUBLE(lipOffsetY, setLipOffsetY, "lipOffsetY", 0, 0, 80)
PAVLET_DOUBLE(lipDrop, setLipDrop, "lipDrop", 16, 2, 28)
PAVLET_DOUBLE(lipCornerRadius, setLipCornerRadius, "lipCornerRadius", 10, 0, 22)
PAVLET_DOUBLE(lipEar, setLipEar, "lipEar", 32, -60, 64)
PAVLET_BOOL(showDropShadow, setShowDropShadow, "showDropShadow", false)
PAVLET_STRING(chromeIconOrder, setChromeIconOrder, "chromeIconOrder")
PAVLET_DOUBLE(expandedOffsetX, setExpandedOffsetX, "expandedOffsetX", 0, -60, 60)
PAVLET_DOUBLE(expandedOffsetY, setExpandedOffsetY, "expandedOffsetY", 0, 0, 80)
PAVLET_BOOL(floatingIsland, setFloatingIsland, "floatingIsland", true)
PAVLET_BOOL(includeInScreenCapture, setIncludeInScreenCapture, "includeInScreenCapture", false)
PAVLET_BOOL(useCustomAccent, setUseCustomAccent, "useCustomAccent", false)
PAVLET_STRING(skippedUpdateVersion, setSkippedUpdateVersion, "skippedUpdateVersion")

bool AppSettings::launchAtLogin() const
{
    // With a login item the switch shows the item's state as last read by readLoginItem(); only
    // without one does it show the stored value.
    return m_loginItem ? m_loginItemEnabled : m_defaults->boolValue(QStringLiteral("launchAtLogin"), false);
}

// With a login item present the reading ignores the stored value, so this sends no notice then;
// readLoginItem() does once the item changes.
void AppSettings::storeLaunchAtLogin(bool value)
{
    const bool before = launchAtLogin();
    m_defaults->setBool(QStringLiteral("launchAtLogin"), value);
    if (launchAtLogin() != before)
        emit launchAtLoginChanged();
}

// Every write of launchAtLogin is followed by making the login item match.
void AppSettings::setLaunchAtLogin(bool value)
{
    // The wish is stored first; applying it may store the opposite again when the login item
    // refuses.
    storeLaunchAtLogin(value);
    applyLaunchAtLogin(value);
}

#undef PAVLET_STRING
#undef PAVLET_DOUBLE
#undef PAVLET_BOOL
#undef PAVLET_OPTION

namespace {
struct AccentChannel {
    const char *key;
    double fallback;
};
// Each channel of the custom accent has its own key and falls back to the matching channel of the
// palette's default accent.
constexpr AccentChannel accentChannels[] = {{"customAccentR", Palette::defaultAccent.r},
                                            {"customAccentG", Palette::defaultAccent.g},
                                            {"customAccentB", Palette::defaultAccent.b}};
} // namespace

QColor AppSettings::customAccent() const
{
    float rgb[3];
    for (int i = 0; i < 3; ++i) {
        const double value = m_defaults->doubleValue(QLatin1String(accentChannels[i].key), accentChannels[i].fallback);
        // Each channel is clamped to 0..1, so a stored 1.7 reads 1.0; NaN or infinity reads as
        // that channel's fallback.
        rgb[i] = float(std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : accentChannels[i].fallback);
    }
    return QColor::fromRgbF(rgb[0], rgb[1], rgb[2], 1.0f);
}

void AppSettings::setCustomAccent(const QColor &color)
{
    // Converting to RGB makes the float channels below mean red, green and blue; an invalid
    // conversion falls back to the colour as given.
    QColor rgb = color.toRgb();
    if (!rgb.isValid())
        rgb = color;
    const QColor before = customAccent();
    const double channels[] = {rgb.redF(), rgb.greenF(), rgb.blueF()};
    for (int i = 0; i < 3; ++i)
        m_defaults->setDouble(QLatin1String(accentChannels[i].key), channels[i]);
    // The notice compares clamped reads, so setting the colour it already reads sends none.
    if (customAccent() != before)
        emit customAccentChanged();
}

void AppSettings::setCanvasBaseURL(const QString &value)
{
    // Setting the same address again sends no notice.
    if (value == m_canvasBaseURL)
        return;
    m_canvasBaseURL = value;
    emit canvasBaseURLChanged();
}

void AppSettings::setCanvasTokenDraft(const QString &value)
{
    if (value == m_canvasTokenDraft)
        return;
    m_canvasTokenDraft = value;
    emit canvasTokenDraftChanged();
}

void AppSettings::setCanvasStatus(const QString &value)
{
    showCanvasStatus(value, false);
}

void AppSettings::setCanvasProblem(const QString &value)
{
    showCanvasStatus(value, true);
}

void AppSettings::showCanvasStatus(const QString &value, bool failed)
{
    // A request for the token or the address is something the user must
    // put right before Canvas works.
    failed = failed || CanvasCredentialStore::isTokenRequest(value);
    // Any new status ends a failed save: the failure's line is being replaced, so the save state
    // goes back to idle first.
    if (m_canvasSave == CanvasSave::Failed) {
        m_canvasSave = CanvasSave::Idle;
        emit canvasSaveStateChanged();
    }
    // A status equal in both text and failure flag sends no notice.
    if (value == m_canvasStatus && failed == m_canvasStatusFailed)
        return;
    m_canvasStatus = value;
    m_canvasStatusFailed = failed;
    emit canvasStatusChanged();
}

void AppSettings::setCanvasSave(CanvasSave state, const QString &status, bool failed)
{
    // With a failed save already in place, a new failed call drops to idle inside
    // showCanvasStatus() and returns to failed here, sending canvasSaveStateChanged() twice.
    showCanvasStatus(status, failed || state == CanvasSave::Failed);
    if (state == m_canvasSave)
        return;
    m_canvasSave = state;
    emit canvasSaveStateChanged();
}

QString AppSettings::storageProblem() const
{
    // An empty string means no problem: the last write to the settings file worked.
    if (m_defaults->lastWriteSucceeded())
        return {};
    return QStringLiteral("Settings can't be saved to ") + m_defaults->path()
           + QStringLiteral(". Changes last only until Pavlet quits.");
}

QString AppSettings::resetNotice() const
{
    QStringList lines;
    const QString settingsCopy = m_defaults->damagedCopyPath();
    // The settings-file line stays until dismissed; keptFromDamaged() above zero picks the wording
    // for a partly read file, zero the one for a wholly lost file.
    if (!m_resetNoticeSeen && !settingsCopy.isEmpty()) {
        lines.append(m_defaults->keptFromDamaged() > 0
                         ? QStringLiteral("Some of your settings could not be read, so Pavlet started those over with "
                                          "its defaults. The old file is kept at ")
                               + settingsCopy + QLatin1Char('.')
                         : QStringLiteral("Your settings could not be read, so Pavlet started over with its defaults. "
                                          "The old file is kept at ")
                               + settingsCopy + QLatin1Char('.'));
    }
    // One line follows for each other damaged list reported since the last dismissal; all lines
    // are joined with newlines.
    for (const auto &[file, keptAt] : m_keptDamaged) {
        const QString what = file == KeptFile::MemoIndex
            ? QStringLiteral("Some names and notes of your voice memos could not be read, so those started over.")
            : QStringLiteral("Pocket's list could not be read in full, so Pavlet made it anew from what the pocket holds.");
        lines.append(what + QStringLiteral(" The old list is kept at ") + keptAt + QLatin1Char('.'));
    }
    return lines.join(QLatin1Char('\n'));
}

void AppSettings::dismissResetNotice()
{
    // With nothing shown there is nothing to dismiss and no notice.
    if (resetNotice().isEmpty())
        return;
    // Once set, the seen flag stays set; it is set only while a damaged settings copy exists, and
    // the other files' lines are cleared outright.
    m_resetNoticeSeen = m_resetNoticeSeen || !m_defaults->damagedCopyPath().isEmpty();
    m_keptDamaged.clear();
    emit resetNoticeChanged();
}

void AppSettings::tellKeptDamaged(KeptFile file, const QString &keptAt)
{
    // A report without a kept path adds no line.
    if (keptAt.isEmpty())
        return;
    m_keptDamaged.append({file, keptAt});
    emit resetNoticeChanged();
}

void AppSettings::setLaunchAtLoginProblem(const QString &problem)
{
    if (problem == m_launchAtLoginProblem)
        return;
    m_launchAtLoginProblem = problem;
    emit launchAtLoginProblemChanged();
}

const QList<ClockCity> &AppSettings::defaultClocks()
{
    // The list is built once per run, so its ids stay the same for every call in that run.
    static const QList<ClockCity> cities{
        {QUuid::createUuid(), QStringLiteral("Pacific"), QStringLiteral("America/Los_Angeles")},
        {QUuid::createUuid(), QStringLiteral("New York"), QStringLiteral("America/New_York")},
        {QUuid::createUuid(), QStringLiteral("London"), QStringLiteral("Europe/London")},
    };
    return cities;
}

void AppSettings::loadClocks()
{
    const QByteArray data = m_defaults->dataValue(QStringLiteral("worldClocks"));
    // Missing or undecodable stored clocks give the three default cities; nothing is written back
    // until saveClocks().
    const auto decoded = data.isEmpty() ? std::nullopt : ClockCity::decodeList(data);
    m_clocks = decoded ? *decoded : defaultClocks();
}

void AppSettings::setClocks(const QList<ClockCity> &clocks)
{
    // Changes only the list in memory; saveClocks() writes it to the defaults.
    if (clocks == m_clocks)
        return;
    m_clocks = clocks;
    emit clocksChanged();
}

QVariantList AppSettings::clocksForQml() const
{
    QVariantList list;
    for (const ClockCity &c : m_clocks)
        list << QVariant::fromValue(c);
    return list;
}

void AppSettings::saveClocks()
{
    m_defaults->setData(QStringLiteral("worldClocks"), ClockCity::encodeList(m_clocks));
}

void AppSettings::applyLaunchAtLogin()
{
    // Applies the stored wish again, e.g. to bring the login item in line with the file.
    applyLaunchAtLogin(m_defaults->boolValue(QStringLiteral("launchAtLogin"), false));
}

void AppSettings::applyLaunchAtLogin(bool wanted)
{
    // Without a login item there is nothing to register; the switch then reads the stored value
    // alone.
    if (!m_loginItem)
        return;
    QString error;
    // Starting as success means turning off an item that is already not registered makes no call
    // and counts as done.
    bool ok = true;
    // A damaged item goes as an enabled one does: it may still start
    // something at login.
    if (wanted)
        ok = m_loginItem->registerItem(&error);
    else if (m_loginItem->status() != platform::ILoginItem::Status::NotRegistered)
        ok = m_loginItem->unregisterItem(&error);
    // On success any earlier error is cleared and the item's state is read again.
    if (ok) {
        setLaunchAtLoginProblem(QString());
        readLoginItem();
        return;
    }
    // On failure the stored wish is set to the opposite of what was asked and the item's state is
    // reread before the switch is told.
    qCWarning(lcApp).noquote() << "Pavlet login item: " + error;
    // The switch shows what the login item really does.
    storeLaunchAtLogin(!wanted);
    readLoginItem();
    // The switch that asked was flipped by its user: told that the value
    // stands, it turns back to what the login item does.
    emit launchAtLoginChanged();
    // The message says which direction failed and carries the login item's own error text.
    setLaunchAtLoginProblem((wanted ? QStringLiteral("Couldn't turn on launch at login: ")
                                    : QStringLiteral("Couldn't turn off launch at login: "))
                            + error);
}

void AppSettings::readLoginItem()
{
    if (!m_loginItem)
        return;
    // The reading is taken before and after updating the cached state, so the notice goes out only
    // on a real change.
    const bool before = launchAtLogin();
    const auto status = m_loginItem->status();
    // Only an enabled item reads as on; a damaged or unregistered one reads as off.
    m_loginItemEnabled = status == platform::ILoginItem::Status::Enabled;
    if (launchAtLogin() != before)
        emit launchAtLoginChanged();
    static const QString damaged = QStringLiteral("The autostart entry is damaged and can't start Pavlet. "
                                                  "Turn this on to write it anew.");
    // The damaged-item text is cleared only when it is the current problem, so an error from
    // registering or unregistering stays shown.
    if (status == platform::ILoginItem::Status::Damaged)
        setLaunchAtLoginProblem(damaged);
    else if (m_launchAtLoginProblem == damaged)
        setLaunchAtLoginProblem(QString());
}

QString AppSettings::formatTime(const QDateTime &date, bool withWeekday) const
{
    // An empty or unknown zone name falls back to the system time zone.
    QTimeZone zone(notchTimeZone().toUtf8());
    if (notchTimeZone().isEmpty() || !zone.isValid())
        zone = QTimeZone::systemTimeZone();
    // For 14:05 this gives "14:05" or "2:05 PM", with the weekday "Mon 14:05"; the C locale keeps
    // these English whatever the system's language.
    QString format = notchUse24Hour() ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP");
    if (withWeekday)
        format.prepend(QStringLiteral("ddd "));
    return QLocale::c().toString(date.toTimeZone(zone), format);
}

void AppSettings::saveCanvasCredentials()
{
    const QString trimmed = m_canvasBaseURL.trimmed();
    // An empty address is allowed; one that does not normalize is refused with a message for a
    // query or fragment, else one asking for https.
    if (!trimmed.isEmpty() && !CanvasCredentials::normalizeBaseURL(trimmed)) {
        setCanvasProblem(CanvasCredentials::hasQueryOrFragment(trimmed) ? CanvasQueryText
                                                                        : QStringLiteral("School URL must be https://"));
        return;
    }
    const QString draft = m_canvasTokenDraft.trimmed();
    // A control character in the typed token is refused before anything is stored.
    if (CanvasCredentials::hasControlCharacter(draft)) {
        setCanvasSave(CanvasSave::Failed, CanvasControlCharacterText);
        return;
    }
    // A valid address is replaced by its normalized form before it is saved.
    if (const auto normalized = CanvasCredentials::normalizeBaseURL(trimmed))
        setCanvasBaseURL(*normalized);
    // A keyring that gave no token before (locked, not answering) is asked
    // again.
    m_credentials->askAgain();

    // The address is taken now, so edits made while the store answers do not change what is saved.
    const QString address = m_canvasBaseURL;
    QPointer<AppSettings> self(this);
    using Saved = CanvasCredentialStore::Saved;
    // typed records whether a token was entered; a refused save counts as a failure only then.
    auto finish = [self, typed = !draft.isEmpty()](Saved saved) {
        if (!self)
            return;
        if (typed && saved == Saved::Refused) {
            self->setCanvasSave(CanvasSave::Failed, CanvasControlCharacterText);
            return;
        }
        // A token no keyring kept still serves until the program ends; the
        // line says it will be gone after that.
        self->setCanvasTokenDraft(QString());
        const QString request = self->m_credentials->tokenRequest();
        // A token kept only for this run shows as a failure-styled line; a stored one as saved;
        // otherwise the token request or "Not connected".
        if (saved == Saved::ThisRunOnly)
            self->setCanvasSave(CanvasSave::Idle, CanvasThisRunOnlyText, true);
        else if (self->m_credentials->hasCredentials())
            self->setCanvasSave(CanvasSave::Idle, QStringLiteral("Token saved on this computer"));
        else
            self->setCanvasSave(CanvasSave::Idle, request.isEmpty() ? QStringLiteral("Not connected") : request);
        // Every completed save other than a refused typed token posts the credentials
        // notification.
        self->m_notifications->post(AppNotifications::CanvasCredentialsChanged);
    };
    // Until the store answers (a keyring prompt may be up) the line says so.
    setCanvasSave(CanvasSave::Saving, CanvasSavingText);
    // A typed token is saved together with the address.
    if (!draft.isEmpty()) {
        m_credentials->save(address, draft, finish);
        return;
    }
    // An empty draft keeps the stored token, once the store has said which;
    // it serves the address only when that is the token's own school.
    m_credentials->saveAddress(address, finish);
}

void AppSettings::updateCanvasTokenNote()
{
    // The note shows while the token lasts only until quitting, unless the status line already
    // says that same text.
    const QString note = m_credentials->tokenUntilQuit() && m_canvasStatus != CanvasThisRunOnlyText
                             ? CanvasThisRunOnlyText
                             : QString();
    if (note == m_canvasTokenNote)
        return;
    m_canvasTokenNote = note;
    emit canvasTokenNoteChanged();
}

// ---- Modules ---------------------------------------------------------------

QSet<QString> AppSettings::disabledModuleIDs() const
{
    // The stored string is split anew on each call, so callers always see the current value.
    const QStringList pieces = splitIds(disabledModules());
    return QSet<QString>(pieces.begin(), pieces.end());
}

bool AppSettings::isModuleEnabled(const QString &id) const
{
    // Any id not in the disabled set counts as enabled, unknown ids included.
    return !disabledModuleIDs().contains(id);
}

void AppSettings::writeIdSet(const QString &key, const QSet<QString> &ids, bool announce)
{
    // Sorting makes the same set always write the same string: a set of weather and canvas writes
    // "canvas,weather".
    QStringList sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    const QString joined = sorted.join(QLatin1Char(','));
    // Only the disabled-modules key goes through its setter and sends a notice; any other key, or
    // a silent write, goes straight to the defaults.
    if (announce && key == QLatin1String("disabledModules")) {
        setDisabledModules(joined);
        return;
    }
    m_defaults->setString(key, joined);
}

void AppSettings::setModule(HomeModule module, bool enabled)
{
    // Enabling removes the id from the disabled set and disabling adds it; repeating either
    // changes nothing.
    QSet<QString> ids = disabledModuleIDs();
    if (enabled)
        ids.remove(HomeModules::id(module));
    else
        ids.insert(HomeModules::id(module));
    writeIdSet(QStringLiteral("disabledModules"), ids, true);
}

void AppSettings::setModuleEnabled(const QString &id, bool enabled)
{
    // An unknown id is ignored.
    if (const auto module = HomeModules::fromId(id))
        setModule(*module, enabled);
}

QList<HomeModule> AppSettings::orderedModules() const
{
    QList<HomeModule> order;
    QSet<HomeModule> seen;
    // Unknown or repeated ids are skipped and modules the string leaves out follow in their
    // built-in order: with "timer,bogus,timer" stored, timer comes first and every other module
    // after it.
    for (const QString &piece : splitIds(moduleOrder())) {
        const auto module = HomeModules::fromId(piece);
        if (!module || seen.contains(*module))
            continue;
        seen.insert(*module);
        order << *module;
    }
    for (HomeModule m : HomeModules::all()) {
        if (!seen.contains(m))
            order << m;
    }
    return order;
}

QList<HomeModule> AppSettings::orderedEnabledModules() const
{
    const QSet<QString> disabled = disabledModuleIDs();
    QList<HomeModule> list;
    for (HomeModule m : orderedModules()) {
        if (!disabled.contains(HomeModules::id(m)))
            list << m;
    }
    return list;
}

QStringList AppSettings::orderedEnabledModuleIDs() const
{
    QStringList ids;
    for (HomeModule m : orderedEnabledModules())
        ids << HomeModules::id(m);
    return ids;
}

void AppSettings::moveModule(HomeModule module, int destination)
{
    const QSet<QString> disabled = disabledModuleIDs();
    // The destination is a position among enabled modules; disabled modules keep their slots in
    // the full order.
    const auto rebuilt = reorder(orderedModules(), orderedEnabledModules(), module, destination,
                                 [&](HomeModule m) { return !disabled.contains(HomeModules::id(m)); });
    if (!rebuilt)
        return;
    QStringList ids;
    for (HomeModule m : *rebuilt)
        ids << HomeModules::id(m);
    // The full order is written, disabled modules and ones the string lacked before included.
    setModuleOrder(ids.join(QLatin1Char(',')));
}

void AppSettings::moveModule(const QString &id, int destination)
{
    if (const auto module = HomeModules::fromId(id))
        moveModule(*module, destination);
}

QList<HomeModule> AppSettings::libraryModules() const
{
    QList<HomeModule> list;
    for (HomeModule m : orderedModules()) {
        // Keeps the stored order, filtered to modules that are not shipped.
        if (!HomeModules::isShipped(m))
            list << m;
    }
    return list;
}

QList<HomeModule> AppSettings::shippedModules() const
{
    QList<HomeModule> list;
    for (HomeModule m : orderedModules()) {
        if (HomeModules::isShipped(m))
            list << m;
    }
    return list;
}

QList<HomeModule> AppSettings::hiddenShippedModules() const
{
    // Shipped modules the user has disabled, in stored order.
    const QSet<QString> disabled = disabledModuleIDs();
    QList<HomeModule> list;
    for (HomeModule m : shippedModules()) {
        if (disabled.contains(HomeModules::id(m)))
            list << m;
    }
    return list;
}

QList<ChromeIcon> AppSettings::orderedChromeIcons() const
{
    QList<ChromeIcon> order;
    QSet<ChromeIcon> seen;
    for (QString piece : splitIds(chromeIconOrder())) {
        // The older id "integrations" reads as "canvas".
        if (piece == QLatin1String("integrations"))
            piece = QStringLiteral("canvas");
        const auto icon = ChromeIcons::fromId(piece);
        if (!icon || seen.contains(*icon))
            continue;
        seen.insert(*icon);
        order << *icon;
    }
    for (ChromeIcon icon : ChromeIcons::all()) {
        if (!seen.contains(icon))
            order << icon;
    }
    return order;
}

QList<ChromeIcon> AppSettings::visibleChromeIcons() const
{
    const QSet<QString> disabled = disabledModuleIDs();
    QList<ChromeIcon> list;
    for (ChromeIcon icon : orderedChromeIcons()) {
        // An icon is hidden when its module is disabled.
        if (!disabled.contains(HomeModules::id(ChromeIcons::module(icon))))
            list << icon;
    }
    return list;
}

QStringList AppSettings::visibleChromeIconIDs() const
{
    QStringList ids;
    for (ChromeIcon icon : visibleChromeIcons())
        ids << ChromeIcons::id(icon);
    return ids;
}

void AppSettings::moveChromeIcon(ChromeIcon icon, int destination)
{
    const QSet<QString> disabled = disabledModuleIDs();
    // As with modules, the destination counts only visible icons, and hidden ones keep their
    // slots.
    const auto rebuilt = reorder(orderedChromeIcons(), visibleChromeIcons(), icon, destination, [&](ChromeIcon i) {
        return !disabled.contains(HomeModules::id(ChromeIcons::module(i)));
    });
    if (!rebuilt)
        return;
    QStringList ids;
    for (ChromeIcon i : *rebuilt)
        ids << ChromeIcons::id(i);
    setChromeIconOrder(ids.join(QLatin1Char(',')));
}

void AppSettings::moveChromeIcon(const QString &id, int destination)
{
    if (const auto icon = ChromeIcons::fromId(id))
        moveChromeIcon(*icon, destination);
}

// A one-time pass runs while its flag is absent or false, rewrites
// disabledModules (sending no notice) and then sets its flag.
void AppSettings::runOnce(const QString &flag, const std::function<void(QSet<QString> &)> &change)
{
    // A pass whose flag is true has run already and does nothing.
    if (m_defaults->boolValue(flag, false))
        return;
    QSet<QString> ids = disabledModuleIDs();
    change(ids);
    // Written without a notice, since these passes run during construction.
    writeIdSet(QStringLiteral("disabledModules"), ids, false);
    m_defaults->setBool(flag, true);
}

namespace {
void hideNonShipped(QSet<QString> &ids)
{
    // Adds every non-shipped module to the disabled set.
    for (HomeModule m : HomeModules::all()) {
        if (!HomeModules::isShipped(m))
            ids.insert(HomeModules::id(m));
    }
}
} // namespace

void AppSettings::runOptInModulesPass()
{
    runOnce(QStringLiteral("pavlet.optInModules.v1"), hideNonShipped);
}

// Waits for the stored credentials; when the secret store could not say
// whether a token is stored, the pass waits for a later run.
void AppSettings::runLibraryModulesPass()
{
    const QString flag = QStringLiteral("pavlet.libraryModules.v1");
    if (m_defaults->boolValue(flag, false))
        return;
    QPointer<AppSettings> self(this);
    m_credentials->load([self, flag](const std::optional<CanvasCredentials> &stored) {
        // While the token state is unknown the flag is not set, so the pass tries again on a later
        // run.
        if (!self || self->m_credentials->tokenState() == CanvasCredentialStore::TokenState::Unknown)
            return;
        self->runOnce(flag, [&stored](QSet<QString> &ids) {
            hideNonShipped(ids);
            // A stored token keeps the canvas module visible.
            if (stored)
                ids.remove(QStringLiteral("canvas"));
        });
    });
}

void AppSettings::runShippedGamesPass()
{
    // Shows the games module by removing it from the disabled set.
    runOnce(QStringLiteral("pavlet.shippedGames.v1"), [](QSet<QString> &ids) { ids.remove(QStringLiteral("games")); });
}

// ---- Permission wishes -----------------------------------------------------

void AppSettings::wantsPermission(AppPermission permission, bool value)
{
    const QString key = PermissionCenter::wantKeyName(permission);
    // A missing key, or one stored as another type, counts as a change even when the value written
    // equals the old reading.
    const bool changed = m_defaults->typeOf(key) != UserDefaults::Type::Bool || m_defaults->boolValue(key) != value;
    m_defaults->setBool(key, value);
    if (changed)
        emit permissionWishesChanged();
}

void AppSettings::migratePermissionWants()
{
    if (!m_permissions)
        return;
    // The migration flag decides whether existing wishes may still be raised.
    const bool migrated = m_defaults->boolValue(PermissionCenter::WantsMigratedKey, false);
    const QSet<QString> stored = m_permissions->storedGrantedSet();
    for (AppPermission p : PermissionCenter::all()) {
        const PermissionStatus system = m_permissions->systemStatus(p);
        bool counts;
        // A permission granted earlier, this launch or stored, counts unless the system now denies
        // it; any other counts only when the system grants it now.
        if (m_permissions->grantedSinceLaunch().contains(p) || stored.contains(PermissionCenter::rawValue(p)))
            counts = system != PermissionStatus::denied;
        else
            counts = system == PermissionStatus::granted;
        // A permission the system grants now is recorded as granted.
        if (system == PermissionStatus::granted)
            m_permissions->markGranted(p);
        const QString key = PermissionCenter::wantKeyName(p);
        // A missing wish always becomes true; an existing one becomes true only in the first
        // migration and only when it counts. No wish is set false here.
        if (!m_defaults->contains(key))
            wantsPermission(p, true);
        else if (!migrated && counts)
            wantsPermission(p, true);
    }
    // Setting the flag limits raising existing wishes to the first run.
    m_defaults->setBool(PermissionCenter::WantsMigratedKey, true);
}

void bindSkippedUpdateVersion(AppSettings *settings, UpdateService *updates)
{
    // Sets the skipped version once now and keeps it in step afterwards: a settings change goes to
    // the service, and a version the service skips is stored in the settings.
    updates->setSkippedVersion(settings->skippedUpdateVersion());
    QObject::connect(settings, &AppSettings::skippedUpdateVersionChanged, updates,
                     [settings, updates] { updates->setSkippedVersion(settings->skippedUpdateVersion()); });
    QObject::connect(updates, &UpdateService::versionSkipped, settings, &AppSettings::setSkippedUpdateVersion);
}
