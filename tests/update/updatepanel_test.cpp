/*
 * Checks the update panel in two ways. A table of update statuses goes through
 * UpdatePanelTexts::make, and each string and flag the panel shows is compared. The PanelViewTest
 * cases drive the model, the fake updater and the scheduler first, then load UpdatePanel.qml, so
 * the view opens on a state that is already set.
 */
#include "support/panelviewtest.h"
#include "support/updatemanifest.h"
#include "update/updateviews.h"
#include "update/updateservice.h"

TEST(UpdatePanelTextsTest, TextsPerStatus)
{
    const QString host = QStringLiteral("pavlet.app");
    // Rows that keep this manifest expect its notes, "Faster island.", as their detail.
    const auto latest = std::optional<UpdateManifest>(manifest("1.5.0", "Faster island."));
    // Every ready row expects this same detail, whatever subtitle its status carries.
    const QString ready = QStringLiteral(
        "The disk image is in Downloads. Open it, drag Pavlet to Applications, then reopen from there.");
    // One row: a status and optional manifest in, and each expected output of make beside them.
    struct Case {
        const char *name;
        UpdateStatus status;
        std::optional<UpdateManifest> latest;
        QString title, subtitle, detail, primary;
        bool enabled, progress;
    };
    // The 0.999 row expects "99%", so the percent must not round up. The "nothing opens it" row
    // builds the status field by field, so its message replaces only the ready subtitle.
    const Case cases[] = {
        {"available", UpdateStatus::available(), latest, "Pavlet 1.5.0 is ready", "You're on v1.0.0", "Faster island.",
         "Download", true, false},
        {"available without manifest", UpdateStatus::available(), std::nullopt, "A newer Pavlet is ready",
         "You're on v1.0.0", "", "Download", true, false},
        {"downloading", UpdateStatus::downloading(0.999), latest, "Downloading Pavlet", "99%", "Faster island.",
         "Downloading…", true, true},
        {"downloaded", UpdateStatus::downloading(1.0), latest, "Downloading Pavlet", "100%", "Faster island.",
         "Downloading…", true, true},
        {"ready", UpdateStatus::ready(QUrl("file:///d/Pavlet.dmg")), latest, "Disk image is ready",
         "Drag it to Applications, then open Pavlet", ready, "Open disk image", true, false},
        {"ready, nothing opens it", {UpdateStatus::Kind::ready, 0, QUrl("file:///d/Pavlet.dmg"), UpdateService::NothingOpensMessage},
         latest, "Disk image is ready", UpdateService::NothingOpensMessage, ready, "Open disk image", true, false},
        {"failed, manifest kept", UpdateStatus::failed("Download didn't finish"), latest, "Download didn't finish",
         "A newer Pavlet is on pavlet.app", "Faster island.", "Try again", true, false},
        // Nothing newer is claimed without a manifest that offers it.
        {"failed, no manifest", UpdateStatus::failed("Couldn't check for updates."), std::nullopt,
         "Couldn't check for updates.", "You're on v1.0.0", "", "Try again", true, false},
        {"idle", UpdateStatus::idle(), std::nullopt, "Pavlet update", "You're on v1.0.0", "", "Check for Updates", true,
         false},
        {"checking", UpdateStatus::checking(), std::nullopt, "Pavlet update", "Asking pavlet.app…", "", "Checking…",
         false, false},
        {"up to date", UpdateStatus::upToDate(), std::nullopt, "Pavlet update", "You're on the latest Pavlet.", "",
         "Check again", true, false},
    };
    for (const Case &c : cases) {
        // Every row passes version "1.0.0" and the host, which is why "v1.0.0" and "pavlet.app"
        // appear in the expected strings.
        const UpdatePanelTexts t = UpdatePanelTexts::make(c.status, c.latest, "1.0.0", host);
        // Streaming c.name names the failing row, since every row shares one loop.
        EXPECT_EQ(t.title, c.title) << c.name;
        EXPECT_EQ(t.subtitle, c.subtitle) << c.name;
        EXPECT_EQ(t.detail, c.detail) << c.name;
        EXPECT_EQ(t.primaryTitle, c.primary) << c.name;
        EXPECT_EQ(t.primaryEnabled, c.enabled) << c.name;
        EXPECT_EQ(t.showsProgress, c.progress) << c.name;
    }
}

class UpdatePanelTest : public PanelViewTest {};

// "Later" without any manifest still ends the prompt and closes the island.
TEST_F(UpdatePanelTest, LaterWithoutAManifestDismissesAndCollapses)
{
    // No manifest is set, so the panel should open on the fallback title with detail and progress
    // hidden.
    model->showUpdate();
    ASSERT_TRUE(open("update/UpdatePanel.qml", {400, 200}));
    EXPECT_EQ(text("title"), "Pavlet update");
    EXPECT_FALSE(shown("detail"));
    EXPECT_FALSE(shown("progress"));
    // Dismissing must both collapse the island and clear the updater's wish to prompt.
    model->dismissUpdate();
    EXPECT_EQ(model->state(), NotchState::collapsed);
    EXPECT_FALSE(fakes->updater.wantsPrompt());
}

// A failure names itself in the title: the longest message, the network's,
// wraps instead of being cut.
TEST_F(UpdatePanelTest, TheNetworkFailureTitleIsShownWhole)
{
    // A host that never answers.
    fakes->updater.check(true);
    // Advancing the fake clock 60000 ms lets the unanswered check end; the ASSERT stops the test
    // if it has not failed by then.
    scheduler->advance(60000);
    ASSERT_EQ(fakes->updater.status(), UpdateStatus::failed(UpdateService::NetworkMessage));
    model->showUpdate();
    ASSERT_TRUE(open("update/UpdatePanel.qml", {400, 200}));
    EXPECT_EQ(text("title"), UpdateService::NetworkMessage);
    for (const char *name : {"title", "subtitle"}) {
        // The cast yields null for a missing name or a non-item, and the ASSERT stops before any
        // use.
        auto *line = qobject_cast<QQuickItem *>(find(name));
        ASSERT_TRUE(line) << name;
        EXPECT_FALSE(line->property("truncated").toBool()) << name;
        // The 0.5 margin absorbs sub-pixel text measurement.
        EXPECT_LE(line->property("contentWidth").toDouble(), line->width() + 0.5) << name;
    }
}
