#include "island/islandeditlayout.h"

#include "island/islandmetrics.h"
#include "store/appsettings.h"

#include <algorithm>
#include <cmath>

namespace IslandEditLayout {

namespace {
constexpr double firstLetterAngle = 2.57610597594363;
constexpr double lastLetterAngle = 0.5654866776461628;
// Room kept between the caption's letters (their centres) and what they
// must not run under.
constexpr double letterClearance = 16;
// A letter of the caption, about.
constexpr double letterSize = 12;
// The narrowest column a straight caption is written in.
constexpr double minCaptionWidth = 120;

// How far below the ring's centre the caption comes at its lowest within
// the columns at least dx from the centre (dx <= 0: the caption's middle).
double captionReach(double captionRadius, double dx)
{
    if (dx <= 0)
        return captionRadius;
    if (dx >= captionRadius * std::cos(lastLetterAngle))
        return 0;
    return std::sqrt(captionRadius * captionRadius - dx * dx);
}
} // namespace

double ringRadius(IslandEditPhase phase, double w)
{
    if (phase == IslandEditPhase::hang)
        return std::clamp(0.22 * w, 210.0, 280.0);
    return std::clamp(0.30 * w, 280.0, 400.0);
}

double controlsHeight(IslandEditPhase phase, bool floating)
{
    if (phase == IslandEditPhase::expanded)
        return 248;
    return floating ? 300 : 430;
}

static double offsetX(const Inputs &in)
{
    return in.phase == IslandEditPhase::hang ? in.lipOffsetX : in.expandedOffsetX;
}

Frames frames(const Inputs &in)
{
    Frames f;
    const QRectF &s = in.screen;
    const double w = s.width();
    const double h = s.height();
    const double top = s.y() + s.height();
    double r = ringRadius(in.phase, w);

    double hs = r + 40;
    // The open island in shade coordinates, with the room kept around it.
    QRectF island;
    if (in.phase == IslandEditPhase::expanded) {
        const double home = IslandMetrics::homeHeight(in.visibleHeight, in.notchRect.height(), in.homeContentHeight);
        // The open island lies inside the ring, its caption below it: no
        // letter within the island's width comes up to its bottom edge.
        const double halfWidth = IslandMetrics::islandSize(NotchState::home, {}).width() / 2 + letterClearance;
        const double bottom = home + std::max(in.expandedOffsetY, 0.0) + letterClearance;
        r = std::max(r, std::hypot(bottom, halfWidth) + captionInset);
        const double cxs = in.notchRect.center().x() + offsetX(in) - s.x();
        island = QRectF(cxs - halfWidth, 0, 2 * halfWidth, bottom);
        hs = std::min(0.72 * h, std::max(home + 48, r + 40));
        // Deep enough for the whole caption, within the screen.
        hs = std::max(hs, std::min(h, r - captionInset + letterClearance));
    }
    f.ringRadius = r;
    f.shade = QRectF(s.x(), top - hs, w, hs);

    const double hc = controlsHeight(in.phase, in.floating);
    const double cx = in.notchRect.center().x() + offsetX(in);
    double x = cx + r + 18;
    bool beside = true;
    if (x + controlsWidth > s.x() + w - 16) {
        x = cx - r - 18 - controlsWidth;
        if (x < s.x() + 16) {
            x = s.x() + 16;
            beside = false;
        }
    }
    double y = std::min(top - hc - 8, std::max(top - std::min(hs, 320.0) - hc + 80, s.y() + 24));
    if (!beside) {
        // Over the ring: the controls go below the caption where the screen
        // has the room, else above the caption's end that runs under them.
        const double rc = r - captionInset;
        const double nearest = x > cx ? x - cx : cx - (x + controlsWidth);
        const double farthest = x > cx ? x + controlsWidth - cx : cx - x;
        const double highest = captionReach(rc, std::min(farthest, rc * std::cos(lastLetterAngle) - 1));
        const double below = top - hc - captionReach(rc, nearest) - letterClearance;
        if (below >= s.y())
            y = std::min(y, below);
        else if (highest - letterClearance >= hc + 8)
            y = std::max(y, top - highest + letterClearance);
    }
    f.controls = QRectF(x, y, controlsWidth, hc);

    // Where a letter of the ring's caption would fall below the screen or
    // under the island or the controls, the caption goes beside the island
    // instead, on the side the controls leave free.
    const QRectF controls(x - s.x(), top - (y + hc), controlsWidth, hc);
    auto arcFits = [&] {
        const QString text = caption(IslandEditPhase::expanded);
        const QPointF c = ringCenter(in);
        for (int i = 0; i < text.size(); ++i) {
            const QPointF p = arcPosition(c, r - captionInset, i, int(text.size()));
            // The island's rectangle already keeps the room around it.
            const bool underIsland = p.x() > island.left() && p.x() < island.right() && p.y() < island.bottom();
            const QRectF letter(p - QPointF(letterSize, letterSize) / 2, QSizeF(letterSize, letterSize));
            if (underIsland || letter.intersects(controls) || letter.bottom() > hs || letter.left() < 0 || letter.right() > w)
                return false;
        }
        return true;
    };
    if (!island.isEmpty() && !arcFits()) {
        const double bottom = std::min(island.bottom(), hs) - letterClearance;
        const QRectF sides[] = {
            QRectF(QPointF(island.right(), letterClearance), QPointF(w - letterClearance, bottom)),
            QRectF(QPointF(letterClearance, letterClearance), QPointF(island.left(), bottom)),
        };
        for (const QRectF &side : sides) {
            if (side.width() >= minCaptionWidth && side.height() > 0 && !side.intersects(controls)) {
                f.captionBox = side;
                break;
            }
        }
    }
    return f;
}

QPointF ringCenter(const Inputs &in)
{
    return {in.notchRect.center().x() - in.screen.x() + offsetX(in), 0};
}

QString caption(IslandEditPhase phase, bool floatingPill)
{
    if (phase == IslandEditPhase::expanded)
        return QStringLiteral("Expanded edit. Nudge the open island here.");
    return floatingPill ? QStringLiteral("Notch edit. Nudge the floating pill here.")
                        : QStringLiteral("Notch edit. Change drop, sides, and round here.");
}

double arcAngle(int index, int count)
{
    const double t = count < 2 ? 0.5 : double(index) / double(count - 1);
    return firstLetterAngle + (lastLetterAngle - firstLetterAngle) * t;
}

QPointF arcPosition(const QPointF &center, double radius, int index, int count)
{
    const double a = arcAngle(index, count);
    return {center.x() + radius * std::cos(a), center.y() + radius * std::sin(a)};
}

double arcRotationDegrees(int index, int count)
{
    return (arcAngle(index, count) - M_PI / 2) * 180 / M_PI;
}

int displayedValue(double value)
{
    return int(std::round(value));
}

bool showsFloatingPill(bool floatingIsland, const QList<double> &screenTopInsets)
{
    if (!floatingIsland)
        return false;
    return std::none_of(screenTopInsets.begin(), screenTopInsets.end(),
                        [](double inset) { return inset > 0; });
}

void resetNotch(AppSettings &settings)
{
    settings.setLipOffsetX(0);
    settings.setLipOffsetY(0);
    settings.setLipDrop(16);
    settings.setLipCornerRadius(10);
    settings.setLipEar(32);
}

void resetExpanded(AppSettings &settings)
{
    settings.setExpandedOffsetX(0);
    settings.setExpandedOffsetY(0);
}

QList<EditSlider> sliders(IslandEditPhase phase, bool floatingPill)
{
    auto slider = [](const char *label, const char *key, double from, double to) {
        return EditSlider{QString::fromLatin1(label), QString::fromLatin1(key), from, to};
    };
    if (phase == IslandEditPhase::expanded)
        return {slider("X", "expandedOffsetX", -60, 60), slider("Y", "expandedOffsetY", 0, 80)};
    if (floatingPill)
        return {slider("X", "lipOffsetX", -60, 60), slider("Y", "lipOffsetY", 0, 80)};
    using namespace IslandMetrics;
    return {slider("X", "lipOffsetX", -60, 60), slider("Drop", "lipDrop", minDrop, maxDrop),
            slider("Sides", "lipEar", minEar, maxEar), slider("Round", "lipCornerRadius", 0, maxLipCornerRadius)};
}

QString phaseTitle(IslandEditPhase phase)
{
    return phase == IslandEditPhase::expanded ? QStringLiteral("Expanded") : QStringLiteral("Notch");
}

} // namespace IslandEditLayout
