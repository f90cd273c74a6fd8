/*
 * Tests the layout functions of IslandEditLayout, which compute the ring radius, shade band,
 * controls frame and caption placement from an Inputs value: screen, phase, notch rect and
 * offsets. screenOf builds Inputs for a w×h screen with a 200×32 notch centred at y = h - 32, so
 * these frames use a y that grows upward from the bottom edge. The caption test converts the
 * controls frame to a top-down one. Further tests cover caption angles, rounding of shown values,
 * when the floating pill applies, and the settings resets.
 */
#include "island/islandeditlayout.h"
#include "store/appsettings.h"
#include "support/islandqml.h"

#include <gtest/gtest.h>

using namespace IslandEditLayout;

namespace {
Inputs screenOf(double w, double h, IslandEditPhase phase = IslandEditPhase::hang)
{
    Inputs in;
    in.phase = phase;
    in.screen = QRectF(0, 0, w, h);
    in.visibleHeight = h - 24;
    in.notchRect = QRectF(w / 2 - 100, h - 32, 200, 32);
    return in;
}
} // namespace

TEST(IslandEditLayoutTest, RingAndShadeBandBySize)
{
    // The radius depends on width and phase: 280 on 1512 wide, 210 on 900, and 400 in the expanded
    // phase at 1512 but 280 at 800. The shade is a full-width band at the top, 320 or 250 high.
    const Frames wide = frames(screenOf(1512, 982));
    EXPECT_EQ(wide.ringRadius, 280);
    EXPECT_EQ(wide.shade, QRectF(0, 982 - 320, 1512, 320));
    const Frames narrow = frames(screenOf(900, 700));
    EXPECT_EQ(narrow.ringRadius, 210);
    EXPECT_EQ(narrow.shade.height(), 250);
    EXPECT_EQ(ringRadius(IslandEditPhase::expanded, 1512), 400);
    EXPECT_EQ(ringRadius(IslandEditPhase::expanded, 800), 280);
}

TEST(IslandEditLayoutTest, ControlsSizeAndPlace)
{
    Inputs in = screenOf(1512, 982);
    Frames f = frames(in);
    // The controls frame is 320 × 430 on a notched screen.
    EXPECT_EQ(f.controls.size(), QSizeF(320, 430));
    // Right of the ring: 756 + 280 + 18.
    EXPECT_EQ(f.controls.x(), 1054);
    // Top edge min(320, 320) - 80 = 240 below the screen's top.
    EXPECT_EQ(f.controls.y() + f.controls.height(), 982 - 240);

    in.floating = true;
    // The floating pill shortens the panel to 300.
    EXPECT_EQ(frames(in).controls.height(), 300);

    // Far right: the panel moves to the ring's left, never past the 16 pt margin.
    in.floating = false;
    in.lipOffsetX = 60;
    in.screen = QRectF(0, 0, 1100, 982);
    in.notchRect = QRectF(450, 950, 200, 32);
    f = frames(in);
    // With the ring near the right edge of a 1100-wide screen, the panel moves to the ring's left.
    EXPECT_EQ(f.controls.x(), 30);

    // Ring close to the left edge too: the panel keeps 16 from the left edge.
    in.lipOffsetX = -60;
    in.notchRect = QRectF(100, 950, 200, 32);
    in.screen = QRectF(0, 0, 700, 982);
    // With the ring close to the left as well, the panel is clamped to the 16-point left margin.
    EXPECT_EQ(frames(in).controls.x(), 16);

    // A short screen: the panel stays 8 below the top rather than 24 above the bottom.
    const Frames s = frames(screenOf(900, 400));
    // The frame's y is -38 on a 400-high screen, so its top edge is at -38 + 430 = 392, 8 below
    // the top.
    EXPECT_EQ(s.controls.y(), 400 - 430 - 8);
}

TEST(IslandEditLayoutTest, ExpandedPhaseUsesTheHomeHeightAndItsOwnOffset)
{
    Inputs in = screenOf(1512, 982, IslandEditPhase::expanded);
    in.homeContentHeight = 100;
    in.lipOffsetX = 50;
    in.expandedOffsetX = -20;
    const Frames f = frames(in);
    // Home: min(clamp(958 - 20, 280, 620), max(32 + 26 + 100, 104)) = 158.
    EXPECT_EQ(f.shade.height(), std::min(0.72 * 982, std::max(158.0 + 48, 440.0)));
    EXPECT_EQ(f.controls.size(), QSizeF(320, 248));
    // In the expanded phase the ring follows expandedOffsetX (-20), not lipOffsetX (50): 756 - 20
    // = 736. The panel is then at 736 + 400 + 18 = 1154.
    EXPECT_EQ(ringCenter(in).x(), 756 - 20);
    EXPECT_EQ(f.controls.x(), 736 + 400 + 18);
}

// However tall the open island and wherever the controls go, no letter of
// the caption runs under the island or the controls.
TEST(IslandEditLayoutTest, TheCaptionRunsClearOfTheOpenIslandAndTheControls)
{
    const QString text = caption(IslandEditPhase::expanded);
    for (const QSizeF screen : {QSizeF(1512, 982), QSizeF(1920, 1080), QSizeF(1280, 800), QSizeF(1024, 768),
                                QSizeF(1024, 600)}) {
        for (const QPointF content : {QPointF(100, 80), QPointF(300, 80), QPointF(560, 80), QPointF(360, 0)}) {
            Inputs in = screenOf(screen.width(), screen.height(), IslandEditPhase::expanded);
            in.homeContentHeight = content.x();
            in.expandedOffsetY = content.y();
            // Cases without a Y offset get an X offset of 20, so both kinds of shift are covered.
            in.expandedOffsetX = content.y() > 0 ? 0 : 20;
            const Frames f = frames(in);
            const QPointF c = ringCenter(in);
            const double home = 32 + 26 + content.x();
            // The open island as a top-down rect: 428 wide around the ring's centre, its height
            // capped at 620 plus the Y offset.
            const QRectF island(c.x() - 214, 0, 428, std::min(home, 620.0) + content.y());
            const double top = in.screen.height();
            // Flips the bottom-up controls frame into top-down coordinates, like the island.
            const QRectF controls(f.controls.x(), top - f.controls.bottom(), f.controls.width(), f.controls.height());
            const std::string at = std::to_string(int(screen.height())) + " " + std::to_string(int(content.x()));
            // Too short for the ring's caption: written straight beside the island.
            if (!f.captionBox.isEmpty()) {
                EXPECT_FALSE(f.captionBox.intersects(island)) << at;
                EXPECT_FALSE(f.captionBox.intersects(controls)) << at;
                EXPECT_TRUE(QRectF(0, 0, in.screen.width(), f.shade.height()).contains(f.captionBox)) << at;
                continue;
            }
            // The 600-high screen with 560 of content must have taken the captionBox path above.
            EXPECT_FALSE(screen.height() == 600 && content.x() == 560) << "the ring's caption cannot fit below";
            for (int i = 0; i < text.size(); ++i) {
                // Each letter gets a 12 × 12 box around its point on a circle captionInset inside
                // the ring.
                const QPointF p = arcPosition(c, f.ringRadius - captionInset, i, int(text.size()));
                const QRectF letter(p - QPointF(6, 6), QSizeF(12, 12));
                EXPECT_FALSE(letter.intersects(island)) << at << " letter " << i;
                EXPECT_FALSE(letter.intersects(controls)) << at << " letter " << i;
                EXPECT_LE(letter.bottom(), f.shade.height()) << at << " letter " << i;
            }
        }
    }
}

TEST(IslandEditLayoutTest, CaptionRunsAlongTheLowerRim)
{
    // One letter sits straight below the centre at 90°. Ten letters span 147.6° to 32.4°, 57.6° on
    // each side of 90°, and y grows downward, so (100, 0) at radius 50 gives (100, 50) with no
    // rotation.
    EXPECT_NEAR(arcAngle(0, 1), M_PI / 2, 1e-12);
    EXPECT_NEAR(arcAngle(0, 10) * 180 / M_PI, 147.6, 1e-9);
    EXPECT_NEAR(arcAngle(9, 10) * 180 / M_PI, 32.4, 1e-9);
    const QPointF p = arcPosition({100, 0}, 50, 0, 1);
    EXPECT_NEAR(p.x(), 100, 1e-9);
    EXPECT_NEAR(p.y(), 50, 1e-9);
    EXPECT_NEAR(arcRotationDegrees(0, 1), 0, 1e-9);
    // The floating pill's caption names only the X and Y it offers.
    EXPECT_EQ(caption(IslandEditPhase::hang, true), "Notch edit. Nudge the floating pill here.");
}

TEST(IslandEditLayoutTest, ShownValuesRoundHalvesAwayFromZero)
{
    // Halves round away from zero in both signs, and -0.4 shows as 0.
    EXPECT_EQ(displayedValue(16.4), 16);
    EXPECT_EQ(displayedValue(16.5), 17);
    EXPECT_EQ(displayedValue(-16.5), -17);
    EXPECT_EQ(displayedValue(-0.4), 0);
}

TEST(IslandEditLayoutTest, FloatingPillOnlyWithoutAnyNotchedScreen)
{
    // The pill shows only when enabled and every value in the list is 0; one 32 turns it off.
    EXPECT_FALSE(showsFloatingPill(false, {}));
    EXPECT_TRUE(showsFloatingPill(true, {0, 0}));
    EXPECT_FALSE(showsFloatingPill(true, {0, 32}));
}

class IslandEditResetTest : public IslandViewTest {};

TEST_F(IslandEditResetTest, EachResetTouchesOnlyItsPhase)
{
    AppSettings &settings = fakes->settings;
    settings.setLipOffsetX(12);
    settings.setLipOffsetY(5);
    settings.setLipDrop(3);
    settings.setLipCornerRadius(0);
    settings.setLipEar(-10);
    settings.setExpandedOffsetX(40);
    settings.setExpandedOffsetY(30);

    // resetExpanded zeroes only the expanded offsets and leaves the lip values alone.
    resetExpanded(settings);
    EXPECT_EQ(settings.expandedOffsetX(), 0);
    EXPECT_EQ(settings.expandedOffsetY(), 0);
    EXPECT_EQ(settings.lipOffsetX(), 12);
    EXPECT_EQ(settings.lipDrop(), 3);

    settings.setExpandedOffsetX(40);
    // resetNotch restores the lip values 0, 0, 16, 10 and 32, while the expanded offset keeps its
    // 40.
    resetNotch(settings);
    EXPECT_EQ(settings.lipOffsetX(), 0);
    EXPECT_EQ(settings.lipOffsetY(), 0);
    EXPECT_EQ(settings.lipDrop(), 16);
    EXPECT_EQ(settings.lipCornerRadius(), 10);
    EXPECT_EQ(settings.lipEar(), 32);
    EXPECT_EQ(settings.expandedOffsetX(), 40);
}
