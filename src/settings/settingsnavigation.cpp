/*
 * Gives each settings page its raw value, title, symbol and tint, and turns a raw string or an
 * OpenSettings notification's "page" entry back into a page. It keeps the selected page and emits
 * pageChanged only when that page changes. It also builds the lists the views read: the sidebar's
 * pages and the gesture table. Actions from the views are posted through AppNotifications, and
 * only when a notifier was given.
 */
#include "settings/settingsnavigation.h"

#include "core/appnotifications.h"
#include "core/clock.h"
#include "games/gameregistry.h"
#include "style/palette.h"

namespace {
struct PageRow {
    SettingsNavigation::Page page;
    const char *raw;
    const char *title;
    const char *symbol;
};

// rawValue, title and symbol index this table by int(page), so each row's place must equal its
// page's numeric value.
const PageRow kPages[] = {
    {SettingsNavigation::Page::general, "general", "General", "slider.horizontal.3"},
    {SettingsNavigation::Page::permissions, "permissions", "Permissions", "lock.shield.fill"},
    {SettingsNavigation::Page::modules, "modules", "Modules", "square.grid.2x2.fill"},
    {SettingsNavigation::Page::library, "library", "Library", "square.stack.fill"},
    {SettingsNavigation::Page::notch, "notch", "Notch", "menubar.rectangle"},
};
} // namespace

const QList<SettingsNavigation::Page> &SettingsNavigation::all()
{
    // The order the sidebar lists the pages in; select() also treats indexes below this list's
    // size as page values.
    static const QList<Page> pages{Page::general, Page::permissions, Page::modules, Page::library, Page::notch};
    return pages;
}

QString SettingsNavigation::rawValue(Page page) { return QString::fromLatin1(kPages[int(page)].raw); }
QString SettingsNavigation::title(Page page) { return QString::fromLatin1(kPages[int(page)].title); }
QString SettingsNavigation::symbol(Page page) { return QString::fromLatin1(kPages[int(page)].symbol); }

QColor SettingsNavigation::tint(Page page)
{
    switch (page) {
    case Page::general:
    case Page::library: return Palette::yellowColor;
    case Page::permissions:
    case Page::notch: return Palette::mintColor;
    case Page::modules: return Palette::skyColor;
    }
    // Reached only for a value outside the listed cases, which then falls back to the first page's
    // yellow.
    return Palette::yellowColor;
}

std::optional<SettingsNavigation::Page> SettingsNavigation::fromRawValue(const QString &raw)
{
    for (const PageRow &row : kPages) {
        if (raw == QLatin1String(row.raw))
            return row.page;
    }
    return std::nullopt;
}

std::optional<SettingsNavigation::Page> SettingsNavigation::pageFromUserInfo(const QVariantMap &userInfo)
{
    const QVariant value = userInfo.value(QStringLiteral("page"));
    // Only a string is accepted: {"page": "modules"} gives Page::modules, while {"page": 2} gives
    // no page and leaves the selection as it is.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return fromRawValue(value.toString());
}

void SettingsNavigation::setPage(Page page)
{
    // Re-selecting the shown page emits nothing, so bindings on the page do not run again.
    if (page == m_page)
        return;
    m_page = page;
    emit pageChanged();
}

QVariantList SettingsNavigation::pages() const
{
    QVariantList list;
    for (Page p : all())
        list << QVariant::fromValue(SettingsPageInfo{int(p), rawValue(p), title(p), symbol(p), tint(p)});
    return list;
}

void SettingsNavigation::handleOpenSettings(const QVariantMap &userInfo)
{
    if (const auto page = pageFromUserInfo(userInfo))
        setPage(*page);
}

void SettingsNavigation::select(int page)
{
    // An index outside 0 to all().size() - 1 is ignored rather than cast to a page that has no row
    // in kPages.
    if (page >= 0 && page < all().size())
        setPage(Page(page));
}

void SettingsNavigation::beginIslandEdit()
{
    if (m_notifications)
        m_notifications->post(AppNotifications::BeginIslandEdit);
}

void SettingsNavigation::openSettings()
{
    if (m_notifications)
        m_notifications->post(AppNotifications::OpenSettings);
}

QDateTime SettingsNavigation::now() const
{
    // Without a clock the system's local time is used.
    return m_clock ? m_clock->now() : QDateTime::currentDateTime();
}

QVariantList SettingsNavigation::gestureRows()
{
    static const char *const rows[][2] = {
        {"Click", "Open home"},
        {"Double-click", "Open Canvas"},
        {"Hover", "Peek live activity"},
        {"Pavlet Lock", "Ctrl+Alt+G so hover won\u2019t open home"},
        {"Mirror", "Camera preview in the notch"},
        {"Find My", "Not on Linux"},
        {"Games", "%1 arcade games in the notch"},
        {"Esc", "Close the panel"},
    };
    QVariantList list;
    for (const auto &row : rows) {
        // QString::arg warns on text with no placeholder, so only the row that holds %1 is passed
        // through it.
        QString effect = QString::fromUtf8(row[1]);
        // The games' row counts the arcade's games.
        if (effect.contains(QLatin1String("%1")))
            effect = effect.arg(GameRegistry::countInWords());
        list << QVariant::fromValue(GestureRow{QString::fromUtf8(row[0]), effect});
    }
    return list;
}
