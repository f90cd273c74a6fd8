/*
 * Holds HomeText's out-of-line helpers, which turn the views' QVariant and int arguments into
 * HomeRules calls and return texts, meters and capped lists.
 */
#include "home/hometext.h"

#include "core/localeformats.h"
#include "style/palette.h"
#include "services/systemmonitor.h"
#include "tools/tooltypes.h"

#include <QLocale>
#include <cmath>

int HomeText::systemMeterCount(bool cpu, bool memory, bool disk, bool uptime)
{
    // HomeRules is called with zero readings and empty values, and the meters it returns are
    // counted.
    return int(HomeRules::systemMeters(0, 0, {}, {}, cpu, memory, disk, uptime).size());
}

SystemMeter HomeText::systemMeter(const QVariant &snapshot, bool cpu, bool memory, bool disk, bool uptime, int index)
{
    const auto s = snapshot.value<SystemSnapshot>();
    const QList<SystemMeter> meters = HomeRules::systemMeters(s.cpu, s.memory, s.diskFree, s.uptime, cpu, memory, disk, uptime);
    // An index outside the meters gives a default SystemMeter.
    return index >= 0 && index < meters.size() ? meters[index] : SystemMeter{};
}

QList<QuickAction> HomeText::quickActions()
{
    return {{QStringLiteral("Screenshot"), QStringLiteral("camera.viewfinder")},
            {QStringLiteral("Password"), QStringLiteral("key.fill")},
            {QStringLiteral("Files"), QStringLiteral("folder.fill")},
            {QStringLiteral("Browser"), QStringLiteral("safari")}};
}

QList<ClockCity> HomeText::shownClocks(const QVariantList &clocks)
{
    QList<ClockCity> out;
    for (const QVariant &c : clocks) {
        // Clocks beyond HomeRules::MaxClocks are dropped.
        if (out.size() == HomeRules::MaxClocks)
            break;
        out.append(c.value<ClockCity>());
    }
    return out;
}

QString HomeText::shortTime(const QDateTime &time)
{
    const QLocale locale;
    // The time is converted to local time and formatted with the current locale's hour-minute
    // pattern.
    return locale.toString(time.toLocalTime().time(), LocaleFormats::hourMinute(locale));
}

namespace {
std::optional<double> optionalOf(const QVariant &v)
{
    // An invalid, null or non-numeric value becomes nullopt, so HomeRules sees no reading instead
    // of zero.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}
} // namespace

QString HomeText::pingText(const QVariant &ms) { return HomeRules::pingText(optionalOf(ms)); }
QString HomeText::rateText(const QVariant &mbps) { return HomeRules::rateText(optionalOf(mbps)); }

QString HomeText::speedStatus(int phase, const QString &failure)
{
    // The phase arrives as an int from the view. Done shows the provider, failed shows the failure
    // text, and any other phase lists the steps.
    switch (Tools::SpeedTestPhase(phase)) {
    case Tools::SpeedTestPhase::done: return QStringLiteral("Cloudflare");
    case Tools::SpeedTestPhase::failed: return failure;
    default: return QStringLiteral("Ping, download, upload");
    }
}

QString HomeText::speedButton(int phase)
{
    // The button reads Again after a finished test and Run in every other phase.
    return Tools::SpeedTestPhase(phase) == Tools::SpeedTestPhase::done ? QStringLiteral("Again") : QStringLiteral("Run");
}
