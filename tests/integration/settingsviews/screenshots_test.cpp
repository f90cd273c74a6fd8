/*
 * Runs Qt Quick integration tests that drive the real settings window through the settings
 * fixture. They click and type with synthesized mouse and key events, grab frames, and test pixels
 * against palette colours. Each picture also goes to Screenshots::save. The helpers share the
 * fixture's controller, so open() or openActive() must run before shoot, settled, click, scrollTo
 * or any focus helper, because those dereference it. Between actions, tests wait through Patience,
 * waitUntil or the fake scheduler, not fixed sleeps. Any QML warning collected during a test fails
 * it in TearDown unless the test clears it first.
 */
#include "../../settings/settingsfixture.h"

#include "settings/settingsnavigation.h"
#include "support/patience.h"
#include "support/screenshots.h"

#include "core/appnotifications.h"
#include "store/appsettings.h"
#include "style/palette.h"
#include "settings/clocksample.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

// Draws the settings window's pages through the real window, checks a few
// pixels of each, and writes the pictures to $PAVLET_SCREENSHOT_DIR when it
// is set.
namespace {
// Wraps Screenshots::near with a default tolerance of 24, so pixel checks can leave it out;
// callers that need a tight or loose match pass their own.
bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return Screenshots::near(a, b, tolerance);
}
} // namespace

// Holds no state but the output directory; everything else is reached through the base fixture's
// controller, defaults and fakes, which tests may reset and rebuild between steps.
class SettingsScreenshotTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // Skipping before the base SetUp means no window, engine or store is built on a machine
        // without X.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display";
        SettingsTest::SetUp();
        outDir = Screenshots::outputDir();
    }

    void TearDown() override
    {
        // Runs under the same DISPLAY condition as SetUp, so a skipped test records no warning
        // check. A test that expects a warning must call qml.clearWarnings() or it fails here,
        // with every collected line printed.
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
        }
        SettingsTest::TearDown();
    }

    QQuickWindow *open()
    {
        // Reuses a controller a test has already built; a test that calls controller.reset() gets
        // a fresh window from make() on its next open.
        SettingsWindowController &c = controller ? *controller : make();
        c.show();
        // Grabs and clicks before the window is mapped would see nothing, so the window must be
        // exposed first; a failure is recorded but the window is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(c.window()));
        return c.window();
    }

    // Waits until two grabs a little apart match.
    QImage shoot(const QString &name)
    {
        QQuickWindow *window = controller->window();
        // The grab is passed as a lambda so Screenshots::settled can take it repeatedly, and
        // QTest::qWait keeps the event loop turning between grabs so animations can finish.
        const QImage image = Screenshots::settled(
            [window] { return window->grabWindow(); }, 150, 80, 20, [](int ms) { QTest::qWait(ms); });
        // Names carry a "settings-" prefix, so shoot("general") is saved as "settings-general" in
        // outDir.
        Screenshots::save(image, outDir, QStringLiteral("settings-") + name);
        return image;
    }

    // A named item once it is shown and has stopped moving (a card that
    // opens, a page that scrolls), or null when it never shows.
    QQuickItem *settled(const QString &name)
    {
        QQuickItem *item = nullptr;
        // The item is looked up again on every try because loaders and delegates may create or
        // replace it while the page builds.
        Patience::until([&] {
            item = find(controller->root(), name);
            return item && Patience::ready(item, 1000);
        }, 3000);
        // Returns whatever the last lookup found, so a found item that never settled within the
        // limit still comes back non-null.
        return item;
    }

    // Shows a page and waits until it is laid out and drawn, its cards
    // opened.
    void showPage(SettingsNavigation::Page page)
    {
        // Changing the page only starts the switch; the loop below then waits on every visible
        // scrolling view the new page brings.
        controller->navigation()->setPage(page);
        for (QQuickItem *view : controller->root()->findChildren<QQuickItem *>()) {
            if (!view->inherits("QQuickFlickable") || !view->isVisible())
                continue;
            auto *content = view->property("contentItem").value<QQuickItem *>();
            // A view whose content has no height yet is not laid out, so the view itself is waited
            // on instead of an empty content item.
            Patience::ready(content && content->height() > 0 ? content : view);
        }
    }

    // Clicks the middle of a named item.
    void click(const QString &name)
    {
        QQuickItem *item = settled(name);
        // A fatal assertion inside a helper leaves only this helper; the calling test goes on, so
        // later checks report the follow-on failures.
        ASSERT_TRUE(item) << name.toStdString();
        // Scene coordinates are the window's own coordinates in Qt Quick, so the centre can go
        // straight to QTest::mouseClick.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, centre.toPoint());
    }

    // Scrolls the page holding a named item so that the item is at its top.
    void scrollTo(const QString &name)
    {
        QQuickItem *item = settled(name);
        ASSERT_TRUE(item) << name.toStdString();
        // The first ancestor that has both contentY and contentItem is the nearest flickable;
        // walking up from the item finds the view that actually scrolls it.
        for (QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->property("contentY").isValid() && p->property("contentItem").isValid()) {
                auto *content = p->property("contentItem").value<QQuickItem *>();
                // Cards above it may still open or close.
                Patience::ready(content);
                // The item's top in content coordinates is the contentY that puts it at the view's
                // top edge.
                const double y = item->mapToItem(content, QPointF(0, 0)).y();
                // contentY is capped at contentHeight minus the view height, floored at zero: with
                // content 1200 high in a 500-high view, an item at 900 gives a cap of 700, so the
                // item ends up 200 below the top.
                const double most = std::max(0.0, p->property("contentHeight").toDouble() - p->height());
                p->setProperty("contentY", std::min(y, most));
                return;
            }
        }
        ADD_FAILURE() << "no scrolling page holds " << name.toStdString();
    }

    // Opens the window and waits until it takes the keyboard.
    QQuickWindow *openActive()
    {
        QQuickWindow *window = open();
        // Key events from QTest go to the active window, so keyboard tests need the window
        // activated, not just exposed.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }

    // Whether item lies inside ancestor.
    static bool within(const QQuickItem *item, const QQuickItem *ancestor)
    {
        // The item itself is checked first, so an item counts as within itself; a null item gives
        // false.
        for (; item; item = item->parentItem()) {
            if (item == ancestor)
                return true;
        }
        return false;
    }

    // The scene rectangle of a named item.
    QRectF sceneRect(const QString &name)
    {
        QQuickItem *item = find(controller->root(), name);
        EXPECT_TRUE(item) << name.toStdString();
        // On a missing item the failure is recorded and an empty rectangle comes back, which makes
        // containment and pixel checks fail rather than crash.
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    }

    // Some pixel of image inside rect is near colour.
    static bool anyNear(const QImage &image, const QRectF &rect, const QColor &colour, int tolerance)
    {
        // toAlignedRect rounds outward to whole pixels, and clipping to the image keeps off-screen
        // parts from being read; an empty overlap skips both loops and returns false.
        const QRect r = rect.toAlignedRect().intersected(image.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (near(image.pixelColor(x, y), colour, tolerance))
                    return true;
            }
        }
        return false;
    }

    // The focus ring shown on the item that holds the keyboard, or null.
    QQuickItem *shownRing()
    {
        QQuickItem *focus = focused();
        // Only the focused item's own subtree is searched, so a ring drawn on some other control
        // does not count.
        return focus ? find(focus, QStringLiteral("focusRing")) : nullptr;
    }

    std::string focusName() const
    {
        QQuickItem *focus = controller->window()->activeFocusItem();
        // Builds failure messages such as the class and quoted object name of whatever holds
        // focus, or "nothing".
        return focus ? std::string(focus->metaObject()->className()) + " \"" + focus->objectName().toStdString() + "\""
                     : std::string("nothing");
    }

    // A key for the window, once it holds the keyboard: windows of other
    // tests on the same display may take it away for a moment.
    void key(Qt::Key k)
    {
        reactivate();
        QTest::keyClick(controller->window(), k);
    }
    void reactivate()
    {
        QQuickWindow *window = controller->window();
        // At most four requests, each waiting up to 2500 for activation; the result is ignored
        // because the key or focus check that follows reports any lasting loss.
        for (int tries = 0; tries < 4 && !window->isActive(); ++tries) {
            window->requestActivate();
            (void)QTest::qWaitForWindowActive(window, 2500);
        }
    }
    // The item that holds the keyboard.
    QQuickItem *focused()
    {
        reactivate();
        // Reactivating first keeps a focus item from another window on the display from being read
        // as none.
        return controller->window()->activeFocusItem();
    }

    // A named item anywhere in the window, pop-ups included.
    QQuickItem *inWindow(const QString &name) { return find(controller->window()->contentItem(), name); }

    // Set once in SetUp from Screenshots::outputDir and handed to every save.
    QString outDir;
};

TEST_F(SettingsScreenshotTest, OnboardingThenEveryPageThroughTheSidebar)
{
    // Without completeSetup the first-run sheet is what the window opens on.
    QQuickWindow *window = open();
    ASSERT_TRUE(window);
    QImage sheet = shoot("onboarding");
    ASSERT_FALSE(sheet.isNull());
    // Nothing of the page beneath shows through the sheet: beside its
    // column (where the sidebar and the page lie) the window is one colour,
    // and the page's controls are neither drawn nor reachable.
    for (int y = 0; y < sheet.height(); y += 3) {
        // Every third pixel of the left 24 columns, top to bottom, must match the window
        // background within 2, so even a faint sidebar edge bleeding through fails.
        for (int x = 0; x < 24; x += 3) {
            ASSERT_TRUE(near(sheet.pixelColor(x, y), Palette::windowBackgroundColor, 2))
                << x << "," << y << " " << sheet.pixelColor(x, y).name().toStdString();
        }
    }
    // These items belong to the page beneath; they must be absent while the sheet is up and
    // present once it is dismissed.
    const QStringList beneath{"quit", "launchAtLogin", "updateMain", "sidebar"};
    for (const QString &name : beneath)
        EXPECT_FALSE(find(controller->root(), name)) << name.toStdString();

    click(QStringLiteral("continue"));
    // Continue is what records the setup as done; that stored flag is what keeps the sheet away on
    // the next open.
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("permissionsSetupCompleted"), false));
    for (const QString &name : beneath)
        EXPECT_TRUE(find(controller->root(), name)) << name.toStdString();

    const QImage general = shoot("general");
    // The sidebar is darker than the detail area, and the selected row lighter.
    EXPECT_LT(general.pixelColor(90, general.height() - 10).lightness(),
              general.pixelColor(general.width() - 10, general.height() - 40).lightness());

    struct Step {
        const char *row;
        const char *shot;
        SettingsNavigation::Page page;
    };
    // Each step clicks a sidebar row, checks the page it selects, and saves a picture of it.
    const Step steps[] = {
        {"sidebar-permissions", "permissions", SettingsNavigation::Page::permissions},
        {"sidebar-modules", "modules", SettingsNavigation::Page::modules},
        {"sidebar-library", "library", SettingsNavigation::Page::library},
        {"sidebar-notch", "notch", SettingsNavigation::Page::notch},
    };
    for (const Step &s : steps) {
        click(QString::fromLatin1(s.row));
        EXPECT_EQ(controller->navigation()->page(), s.page);
        shoot(QString::fromLatin1(s.shot));
    }

    // "Go to Library" on the Modules page lands on Library.
    click(QStringLiteral("sidebar-modules"));
    // Exercises in-page navigation rather than the sidebar: the button must move the navigation to
    // the Library page.
    click(QStringLiteral("goToLibrary"));
    EXPECT_EQ(controller->navigation()->page(), SettingsNavigation::Page::library);
}

TEST_F(SettingsScreenshotTest, CanvasCardAndInstallingThroughTheWindow)
{
    // Skips the first-run sheet so the pages themselves take the clicks.
    completeSetup();
    // Turning both modules off makes them show as installable on the Library page.
    fakes->settings.setModule(HomeModule::canvas, false);
    fakes->settings.setModule(HomeModule::notes, false);
    open();
    controller->navigation()->setPage(SettingsNavigation::Page::library);
    // Clicks the first item named "install", which the next check expects to be the notes module.
    click(QStringLiteral("install"));
    EXPECT_TRUE(controller->modules()->isInstalling(QStringLiteral("notes")));
    const QImage installing = shoot("library-installing");
    // The gold ring beside "Installing".
    EXPECT_TRUE(anyNear(installing, sceneRect(QStringLiteral("installingIndicator")), Palette::yellowColor, 60));

    // The second install goes through the controller directly; advancing the fake scheduler by
    // 2000 lets it finish without real waiting, as the enabled check confirms.
    controller->modules()->install(QStringLiteral("canvas"));
    scheduler->advance(2000);
    EXPECT_TRUE(fakes->settings.isModuleEnabled(HomeModule::canvas));
    controller->navigation()->setPage(SettingsNavigation::Page::modules);
    // The status is set before scrolling so the card is measured and drawn with it.
    fakes->settings.setCanvasStatus(QStringLiteral("School URL must be https://"));
    scrollTo(QStringLiteral("module-canvas"));
    const QImage modules = shoot("modules-canvas");
    EXPECT_TRUE(find(controller->root(), QStringLiteral("canvasAddress")));
    EXPECT_FALSE(modules.isNull());

    // The world clocks card: remove a city through its button, then add one.
    scrollTo(QStringLiteral("module-clocks"));
    // The first city's id names its remove button, such as "remove-" followed by that id.
    const QString first = fakes->settings.clocks().first().idText();
    click(QStringLiteral("remove-") + first);
    // Expects the fixture's list to drop to two after one removal and rise to three after adding;
    // a new city is labelled "City".
    EXPECT_EQ(fakes->settings.clocks().size(), 2);
    click(QStringLiteral("addCity"));
    ASSERT_EQ(fakes->settings.clocks().size(), 3);
    EXPECT_EQ(fakes->settings.clocks().last().label, "City");
    scrollTo(QStringLiteral("module-clocks"));
    shoot("modules-clocks");
}

TEST_F(SettingsScreenshotTest, NotchPageWithAccentAndBars)
{
    completeSetup();
    fakes->settings.setUseCustomAccent(true);
    fakes->settings.setCustomAccent(QColor(255, 64, 160));
    fakes->settings.setShowSystemHUD(true);
    open();
    controller->navigation()->setPage(SettingsNavigation::Page::notch);
    // The colour is checked against this grab, so the picture must be taken after the page is
    // drawn with the accent.
    const QImage notch = shoot("notch-accent");
    // The launch card's prominent button takes the custom accent.
    QQuickItem *button = find(controller->root(), QStringLiteral("editOnScreen"));
    ASSERT_TRUE(button);
    // Six pixels in from the button's left edge at half height lands on its filled background
    // rather than its text; tolerance 40 allows for antialiasing.
    const QPointF p = button->mapToScene(QPointF(6, button->height() / 2));
    EXPECT_TRUE(near(notch.pixelColor(p.toPoint()), QColor(255, 64, 160), 40))
        << notch.pixelColor(p.toPoint()).name().toStdString();
    scrollTo(QStringLiteral("notchZone"));
    shoot("notch-clock");
    scrollTo(QStringLiteral("hudNote"));
    shoot("notch-gestures");
    int posted = 0;
    // Counting emissions, rather than only checking one happened, shows that a single click sends
    // the edit request exactly once.
    QObject::connect(&fakes->notifications, &AppNotifications::beginIslandEditRequested, [&posted] { ++posted; });
    scrollTo(QStringLiteral("editOnScreen"));
    click(QStringLiteral("editOnScreen"));
    EXPECT_EQ(posted, 1);
}

TEST_F(SettingsScreenshotTest, TheFirstRunSheetKeepsKeysAndClicksFromThePageBeneath)
{
    // Each case is a key sequence pressed on the sheet, or a click aimed at the page's
    // launch-at-login switch; none may reach the page or quit.
    struct Case {
        const char *what;
        QList<Qt::Key> keys;
        bool clickSwitch;
    };
    const Case cases[] = {
        {"Tab Tab Space", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, false},
        {"Tab Tab Tab Space", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, false},
        {"Tab x7 Return",
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
         false},
        {"click on the switch", {}, true},
    };
    for (const Case &c : cases) {
        // Clearing the flag and dropping the controller gives each case a new window with the
        // sheet showing again.
        defaults->remove(QStringLiteral("permissionsSetupCompleted"));
        controller.reset();
        QQuickWindow *window = openActive();
        QSignalSpy quit(controller.get(), &SettingsWindowController::quitRequested);
        QQuickItem *sheet = find(controller->root(), QStringLiteral("sheetScroll"));
        ASSERT_TRUE(sheet) << c.what;
        // Climbs from the sheet's scroll view to its topmost item below the root, so focus
        // anywhere in the sheet counts as inside it.
        while (sheet->parentItem() && sheet->parentItem() != controller->root())
            sheet = sheet->parentItem();
        for (Qt::Key key : c.keys) {
            // Read before each key because Space or Return may dismiss the sheet, after which
            // focus may rightly move to the page.
            const bool sheetUp = !defaults->boolValue(QStringLiteral("permissionsSetupCompleted"), false);
            QTest::keyClick(window, key);
            // Focus may be nowhere for a moment (a busy window system hands
            // it back late); it must never rest on the page beneath.
            QQuickItem *focus = window->activeFocusItem();
            // Only Tab moves focus, and only while the sheet is up must focus stay within it.
            if (sheetUp && key == Qt::Key_Tab && focus) {
                EXPECT_TRUE(within(focus, sheet)) << c.what << ": focus left the sheet for "
                                                  << focus->metaObject()->className() << " \""
                                                  << focus->objectName().toStdString() << "\"";
            }
        }
        if (c.clickSwitch) {
            QQuickItem *toggle = controller->root()->findChild<QQuickItem *>(QStringLiteral("launchAtLogin"));
            ASSERT_TRUE(toggle);
            // Ten pixels in from the switch's right edge, at half height, is where its knob lies.
            const QPointF at = toggle->mapToScene(QPointF(toggle->width() - 10, toggle->height() / 2));
            QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
        }
        // What gets through does so at once; a moment more for anything late.
        QTest::qWait(50);
        // If anything slipped through, launch-at-login would be on or quit would have been
        // requested.
        EXPECT_FALSE(fakes->settings.launchAtLogin()) << c.what;
        EXPECT_EQ(quit.count(), 0) << c.what;
    }
}

TEST_F(SettingsScreenshotTest, TheSheetsButtonsStayInReachAtTheSmallestSize)
{
    QQuickWindow *window = open();
    // The window's minimum must be exactly 720 by 460; the test then shrinks it to that size.
    EXPECT_EQ(window->minimumSize(), QSize(720, 460));
    window->resize(window->minimumSize());
    // The window system applies the resize asynchronously, so the size is polled before anything
    // is measured.
    ASSERT_TRUE(waitUntil([&] { return window->size() == QSize(720, 460); }));
    shoot("sheet-smallest");
    const QRectF inside(0, 0, window->width(), window->height());
    // Both buttons must lie wholly inside the window at this size, so they stay reachable without
    // resizing.
    for (const char *name : {"allowRecommended", "continue"})
        EXPECT_TRUE(inside.contains(sceneRect(QString::fromLatin1(name)))) << name;
    click(QStringLiteral("continue"));
    // The click must actually dismiss the sheet, not just land inside the window.
    EXPECT_TRUE(defaults->boolValue(QStringLiteral("permissionsSetupCompleted"), false));
}

TEST_F(SettingsScreenshotTest, AccentWellOpensTheColourDialogAndThePickReachesTheIsland)
{
    completeSetup();
    fakes->settings.setUseCustomAccent(true);
    const QColor stored(40, 200, 120);
    fakes->settings.setCustomAccent(stored);
    open();
    controller->navigation()->setPage(SettingsNavigation::Page::notch);
    scrollTo(QStringLiteral("accentWell"));
    QObject *dialog = controller->root()->findChild<QObject *>(QStringLiteral("accentDialog"));
    ASSERT_TRUE(dialog);
    click(QStringLiteral("accentWell"));
    // Opening may be animated, so the test waits on the dialog's opened property, with a generous
    // limit for slow renderers.
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }, 60000));
    const QImage shot = shoot("accent-dialog");

    // The plane draws whichever renderer draws the window: white at the top
    // left, the stored colour's pure hue at the top right, black below.
    QQuickItem *plane = inWindow(QStringLiteral("accentPlane"));
    ASSERT_TRUE(plane);
    const QRectF r = plane->mapRectToScene(QRectF(0, 0, plane->width(), plane->height()));
    // Samples four pixels in from the plane's edges so borders and antialiasing do not decide the
    // result.
    const int in = 4;
    EXPECT_TRUE(near(shot.pixelColor(QPointF(r.left() + in, r.top() + in).toPoint()), Qt::white, 30));
    // The stored colour (40, 200, 120) has a hue of 150 degrees; at full saturation and value that
    // is about (0, 255, 128).
    const QColor hue = QColor::fromHsvF(stored.hsvHueF(), 1, 1);
    const QColor topRight = shot.pixelColor(QPointF(r.right() - in, r.top() + in).toPoint());
    EXPECT_TRUE(near(topRight, hue, 40)) << topRight.name().toStdString() << " for " << hue.name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(QPointF(r.center().x(), r.bottom() - in).toPoint()), Qt::black, 30));

    // A colour picked and cancelled is not what the next opening shows.
    const QColor picked(255, 0, 128);
    // Calls the dialog's pick function directly, which sets a choice without dragging across the
    // plane.
    QMetaObject::invokeMethod(dialog, "pick", Q_ARG(QVariant, QVariant::fromValue(picked)));
    QQuickItem *cancel = inWindow(QStringLiteral("accentCancel"));
    ASSERT_TRUE(cancel);
    QTest::mouseClick(controller->window(), Qt::LeftButton, {},
                      cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }, 60000));
    // Cancel must leave the stored setting untouched.
    EXPECT_TRUE(near(fakes->settings.customAccent(), stored, 2));
    click(QStringLiteral("accentWell"));
    ASSERT_TRUE(waitUntil([&] { return dialog->property("opened").toBool(); }, 60000));
    // The reopened dialog must start from the stored colour, so a cancelled pick is forgotten.
    EXPECT_TRUE(near(dialog->property("selectedColor").value<QColor>(), stored, 2));

    QMetaObject::invokeMethod(dialog, "pick", Q_ARG(QVariant, QVariant::fromValue(picked)));
    QQuickItem *ok = inWindow(QStringLiteral("accentOk"));
    ASSERT_TRUE(ok);
    QTest::mouseClick(controller->window(), Qt::LeftButton, {},
                      ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
    // OK writes the pick into the setting at once; only the island's accent takes time to follow.
    EXPECT_TRUE(near(fakes->settings.customAccent(), picked, 2));
    // The island's accent fades to it.
    const Accent *accent = Accent::forEngine(&qml.engine());
    // The accent resolves the palette's yellow to the custom colour; it fades there, so it is
    // polled until it matches the pick.
    EXPECT_TRUE(waitUntil([&] { return near(accent->resolve(Palette::yellowColor), picked, 2); }, 60000));
    EXPECT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }, 60000));
}

TEST_F(SettingsScreenshotTest, TheTraysShortcutsWorkInTheSettingsWindow)
{
    completeSetup();
    QQuickWindow *window = openActive();
    QSignalSpy quit(controller.get(), &SettingsWindowController::quitRequested);
    QSignalSpy posted(&fakes->notifications, &AppNotifications::posted);
    // Ctrl+Comma must post exactly one notification, and its first argument must be the
    // open-settings name.
    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.first().first().toString(), AppNotifications::OpenSettings);
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+Q requests quitting through the controller's signal rather than quitting directly.
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(SettingsScreenshotTest, EveryControlShowsTheKeyboardsPlace)
{
    openActive();
    // The sheet's buttons first: a Tab before they are built lands on their loader.
    for (const char *name : {"allowRecommended", "continue"})
        ASSERT_TRUE(settled(QString::fromLatin1(name))) << name;
    // The keys start on the sheet's first button, ringed; Tab moves them on.
    ASSERT_TRUE(waitUntil([&] { return focused() && shownRing(); }, 60000)) << focusName();
    EXPECT_EQ(focused()->objectName(), QStringLiteral("allowRecommended"));
    // Makes the fake backend grant every request, so Return on the first button completes every
    // permission and leaves focus where it was.
    fakes->permissionBackend.trusted = fakes->permissionBackend.calendarRequestGrants = true;
    fakes->permissionBackend.location = platform::IPermissionBackend::LocationAccess::AuthorizedWhenInUse;
    key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == QStringLiteral("allowRecommended") && shownRing(); },
                          60000)) << focusName();
    const QImage before = shoot("sheet");
    key(Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return focused() && focused()->objectName() == QStringLiteral("continue"); }, 60000))
        << focusName();
    EXPECT_TRUE(shownRing());
    // The grab before the Tab and the one after must differ, which shows the ring moved on screen,
    // not just in the item tree.
    EXPECT_NE(shoot("sheet-focus"), before);
    click(QStringLiteral("continue"));

    // On every page, Tab from the sidebar through each control and back:
    // each shows its ring.
    QQuickItem *sidebar = find(controller->root(), QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    // On each page, focus starts on the sidebar and each Tab must land on a control with a ring,
    // until focus comes back round to the sidebar.
    for (SettingsNavigation::Page page : SettingsNavigation::all()) {
        showPage(page);
        reactivate();
        sidebar->forceActiveFocus(Qt::TabFocusReason);
        int stops = 0;
        // 80 stops bounds the cycle, so a chain that never returns to the sidebar fails instead of
        // looping forever.
        for (; stops < 80; ++stops) {
            key(Qt::Key_Tab);
            QQuickItem *focus = focused();
            ASSERT_TRUE(focus);
            if (focus == sidebar)
                break;
            EXPECT_TRUE(shownRing()) << SettingsNavigation::rawValue(page).toStdString() << ": "
                                     << focus->metaObject()->className() << " \"" << focus->objectName().toStdString()
                                     << "\"";
        }
        // The Library holds no control once everything is installed.
        if (page != SettingsNavigation::Page::library) {
            EXPECT_GT(stops, 0) << SettingsNavigation::rawValue(page).toStdString();
        }
        EXPECT_LT(stops, 80) << SettingsNavigation::rawValue(page).toStdString();
    }
    // Space on the library's last Install: the keys go back to the sidebar.
    fakes->settings.setModule(HomeModule::notes, false);
    showPage(SettingsNavigation::Page::library);
    sidebar->forceActiveFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    key(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return focused() == sidebar && shownRing(); }, 60000)) << focusName();
}

TEST_F(SettingsScreenshotTest, TheSidebarTakesTabAndArrowsAndSpaceActsOnTheRingedControl)
{
    completeSetup();
    // Starts with floating island on, so the Space at the end must turn it off.
    fakes->settings.setFloatingIsland(true);
    QQuickWindow *window = openActive();
    QQuickItem *sidebar = find(controller->root(), QStringLiteral("sidebar"));
    ASSERT_TRUE(sidebar);
    // The window opens with the keys on the sidebar's page, ringed.
    ASSERT_TRUE(waitUntil([&] { return focused() == sidebar; }, 60000)) << focusName();
    EXPECT_TRUE(shownRing());
    // Each Down moves the sidebar's page while the keys stay on the sidebar; after five, the page
    // is Notch, and Up goes back to Library.
    for (int i = 0; i < 5; ++i) {
        key(Qt::Key_Down);
        EXPECT_EQ(focused(), sidebar) << focusName();
    }
    EXPECT_EQ(controller->navigation()->page(), SettingsNavigation::Page::notch);
    key(Qt::Key_Up);
    EXPECT_EQ(controller->navigation()->page(), SettingsNavigation::Page::library);
    // Returns to the Notch page before tabbing into its controls.
    key(Qt::Key_Down);

    // Tab Tab Space on the Notch page: the launch card's button, then the
    // first switch, which shows its ring in view before Space flips it.
    key(Qt::Key_Tab);
    EXPECT_EQ(focused()->objectName(), QStringLiteral("editOnScreen"));
    key(Qt::Key_Tab);
    QQuickItem *focus = focused();
    ASSERT_TRUE(focus);
    EXPECT_EQ(focus->objectName(), QStringLiteral("floatingIsland"));
    QQuickItem *ring = shownRing();
    ASSERT_TRUE(ring);
    // The ring's scene rectangle must lie wholly inside the window, so the page has scrolled the
    // focused switch into view.
    const QRectF seen = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(seen));
    key(Qt::Key_Space);
    EXPECT_FALSE(fakes->settings.floatingIsland());
}

TEST_F(SettingsScreenshotTest, ScrollBarsKeepToAGutterOfTheirOwn)
{
    completeSetup();
    QQuickWindow *window = open();
    // Checks a small window and one filling the screen's available area, since bars appear and
    // content widths change with size.
    const QSize sizes[] = {QSize(760, 520), window->screen()->availableGeometry().size()};
    int bars = 0;
    for (const QSize size : sizes) {
        window->resize(size);
        ASSERT_TRUE(waitUntil([&] { return window->size() == size; }));
        for (SettingsNavigation::Page page : SettingsNavigation::all()) {
            showPage(page);
            const auto all = controller->root()->findChildren<QQuickItem *>();
            for (QQuickItem *bar : all) {
                // Hidden bars and fully transparent ones take no space and are skipped.
                if (!bar->inherits("QQuickScrollBar") || !bar->isVisible()
                    || bar->opacity() == 0)
                    continue;
                ++bars;
                // A scroll bar's parent item is its view, and that view's contentItem is what the
                // bar must not overlap.
                auto *content = bar->parentItem()->property("contentItem").value<QQuickItem *>();
                ASSERT_TRUE(content);
                const QRectF barRect = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
                const QRectF contentRect = content->mapRectToScene(QRectF(0, 0, content->width(), content->height()));
                EXPECT_FALSE(barRect.intersects(contentRect))
                    << SettingsNavigation::rawValue(page).toStdString() << " at " << size.width() << "x"
                    << size.height();
            }
        }
    }
    // Makes sure at least one bar was visible at some size, so the overlap check actually ran.
    EXPECT_GT(bars, 0);
    controller->navigation()->setPage(SettingsNavigation::Page::modules);
    shoot("modules-gutter");
}

TEST_F(SettingsScreenshotTest, AfterADamagedFileTheWindowSaysOnceWhereTheOldOneIs)
{
    // A store over a settings file cut off mid-way.
    fakes.reset();
    const QString path = defaults->path();
    // Flushing first makes sure a file exists at the path before it is overwritten.
    defaults->flush();
    defaults.reset();
    {
        // The file is closed at the end of this scope, so the cut-off content is written before
        // the store reads it again.
        QFile junk(path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("{\"values\": {\"permissionsSetupCompleted\": ");
    }
    // Loading the damaged file must set damagedCopyPath, as the check below requires.
    defaults = std::make_unique<UserDefaults>(path);
    fakes = std::make_unique<IslandFakes>(defaults.get(), clock, scheduler.get());
    showAccentSetting(&fakes->settings, Accent::forEngine(&qml.engine()));
    // A change followed by a flush writes a fresh file over the damaged one.
    fakes->settings.setShowDropShadow(true);
    ASSERT_TRUE(defaults->flush());
    // The load's warnings are expected here and cleared, so TearDown does not fail on them.
    qml.clearWarnings();
    ASSERT_FALSE(defaults->damagedCopyPath().isEmpty());

    open();
    QQuickItem *line = find(controller->root(), QStringLiteral("resetNoticeText"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->property("text").toString().contains(defaults->damagedCopyPath()));
    // Over the welcome sheet, which stays whole below it.
    EXPECT_LE(sceneRect(QStringLiteral("resetNotice")).bottom(), sceneRect(QStringLiteral("sheetScroll")).top());
    shoot("reset-notice");
    click(QStringLiteral("resetNoticeOk"));
    EXPECT_FALSE(find(controller->root(), QStringLiteral("resetNotice")));
    // Closing and showing again must not bring back a dismissed notice.
    controller->window()->close();
    controller->show();
    EXPECT_FALSE(find(controller->root(), QStringLiteral("resetNotice")));
}

TEST_F(SettingsScreenshotTest, ClockSampleShowsTheChosenZoneAndCycle)
{
    completeSetup();
    // Monday 17:11:40 UTC is Tuesday 02:11 in Tokyo.
    clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(17, 11, 40), QTimeZone::utc()));
    // London is at zero offset at this instant, so 17:11 UTC shows as 5:11 PM on Monday in the
    // 12-hour cycle.
    fakes->settings.setNotchTimeZone(QStringLiteral("Europe/London"));
    open();
    controller->navigation()->setPage(SettingsNavigation::Page::notch);
    scrollTo(QStringLiteral("notchZone"));
    QQuickItem *sample = find(controller->root(), QStringLiteral("clockSample"));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->property("text").toString(), QStringLiteral("Mon 5:11 PM"));

    fakes->settings.setNotchTimeZone(QStringLiteral("Asia/Tokyo"));
    // A zone change alone must redraw the sample, with no new tick.
    EXPECT_EQ(sample->property("text").toString(), QStringLiteral("Tue 2:11 AM"));
    // The 24-hour segment, by the pointer.
    const QRectF hours = sceneRect(QStringLiteral("notchHours"));
    // Three quarters of the way across the hours control lands in its right half.
    QTest::mouseClick(controller->window(), Qt::LeftButton, {},
                      QPointF(hours.left() + hours.width() * 0.75, hours.center().y()).toPoint());
    EXPECT_TRUE(fakes->settings.notchUse24Hour());
    EXPECT_EQ(sample->property("text").toString(), QStringLiteral("Tue 02:11"));
    // Home reads the same rule.
    EXPECT_EQ(fakes->settings.formatTime(clock.now(), true), QStringLiteral("Tue 02:11"));
    shoot("clock-tokyo-24h");
    // 17:11:40 plus 30 seconds is 17:12:10 UTC, which is 02:12 in Tokyo; the sample must refresh
    // on the scheduler's tick.
    scheduler->advance(30000);
    EXPECT_EQ(sample->property("text").toString(), QStringLiteral("Tue 02:12"));
}

TEST_F(SettingsScreenshotTest, ATokenNoKeyringKeptServesThisRunAndFailuresShowAsWarnings)
{
    completeSetup();
    fakes->settings.setCanvasBaseURL(QStringLiteral("school.instructure.com"));
    fakes->settings.setCanvasTokenDraft(QStringLiteral("old"));
    // Stores "old" in the keyring first, so the later failed save can be checked against it.
    fakes->settings.saveCanvasCredentials();
    QQuickWindow *window = openActive();
    showPage(SettingsNavigation::Page::modules);
    scrollTo(QStringLiteral("module-canvas"));
    QQuickItem *card = find(controller->root(), QStringLiteral("module-canvas"));
    ASSERT_TRUE(card);
    // A click a third of the way across, 20 pixels down, hits the card's header and opens the
    // card.
    QTest::mouseClick(window, Qt::LeftButton, {}, card->mapToScene(QPointF(card->width() / 3, 20)).toPoint());
    scrollTo(QStringLiteral("canvasAddress"));
    QQuickItem *address = find(controller->root(), QStringLiteral("canvasAddress"));
    ASSERT_TRUE(address);
    EXPECT_EQ(address->property("text").toString(), QStringLiteral("https://school.instructure.com"));

    click(QStringLiteral("canvasToken"));
    // Types the token one character at a time as Latin-1 key clicks into the focused token field.
    for (const QChar c : QStringLiteral("newtoken"))
        QTest::keyClick(window, c.toLatin1());
    EXPECT_EQ(fakes->settings.canvasTokenDraft(), QStringLiteral("newtoken"));

    // The page shows the form down to its button.
    QQuickItem *button = find(controller->root(), QStringLiteral("saveToken"));
    // Scrolls so that the button's bottom edge meets the view's bottom: with the button's bottom
    // at 1400 in the content and a 500-high view, contentY becomes 900; unlike scrollTo, this
    // value is not capped.
    for (QQuickItem *p = button->parentItem(); p; p = p->parentItem()) {
        if (p->property("contentY").isValid() && p->property("contentItem").isValid()) {
            auto *content = p->property("contentItem").value<QQuickItem *>();
            p->setProperty("contentY", button->mapToItem(content, QPointF(0, button->height())).y() - p->height());
            break;
        }
    }
    // Return saves. The keyring asks the user first: the form waits.
    fakes->secrets.hold = true;
    QTest::keyClick(window, Qt::Key_Return);
    QQuickItem *status = find(controller->root(), QStringLiteral("canvasStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(), AppSettings::CanvasSavingText);
    // The save button stays disabled while the write is pending.
    EXPECT_FALSE(find(controller->root(), QStringLiteral("saveToken"))->isEnabled());

    // The user cancels the keyring's prompt: the token serves until the
    // program ends, and the line warns that it will not be kept.
    fakes->secrets.refuseWrites = true;
    fakes->secrets.release();
    EXPECT_EQ(status->property("text").toString(), AppSettings::CanvasThisRunOnlyText);
    // The outcome, and later the note, are scrolled into sight.
    const auto inView = [&](const QString &name) {
        const QRectF area = sceneRect(name);
        return area.top() >= 0 && area.bottom() <= window->height();
    };
    EXPECT_TRUE(inView(QStringLiteral("canvasStatus")));
    const QImage shot = shoot("token-this-run-only");
    EXPECT_TRUE(anyNear(shot, sceneRect(QStringLiteral("canvasStatus")), Palette::coralColor, 40));
    // A failed save must not show in the success colour.
    EXPECT_FALSE(anyNear(shot, sceneRect(QStringLiteral("canvasStatus")), Palette::mintColor, 40));
    // The keyring still holds "old", while the credentials in use hold the new token.
    EXPECT_EQ(fakes->secrets.items.value({QStringLiteral("com.pavlet.app"), QStringLiteral("CANVAS_TOKEN")}), "old");
    EXPECT_EQ(fakes->credentials.current()->token, QStringLiteral("newtoken"));

    // With a token in use, what a refresh reports: failures as warnings,
    // success plain, as the token is not saved; beside it, the line that
    // says the token goes at quitting.
    const struct {
        QString text;
        bool failed;
    } lines[] = {
        {QStringLiteral("Token rejected"), true},
        {QStringLiteral("Couldn't load Canvas \u00B7 last loaded 9:41 AM"), true},
        {QStringLiteral("Connected as Ada Lovelace"), false},
    };
    // Failures go through setCanvasProblem and success through setCanvasStatus; coral must appear
    // only for failures, mint never, and the note below stays coral throughout.
    for (const auto &line : lines) {
        if (line.failed)
            fakes->settings.setCanvasProblem(line.text);
        else
            fakes->settings.setCanvasStatus(line.text);
        EXPECT_TRUE(inView(QStringLiteral("canvasTokenNote"))) << line.text.toStdString();
        scrollTo(QStringLiteral("canvasStatus"));
        const QImage image = shoot(line.failed ? "canvas-status-failed" : "canvas-status-connected");
        const QRectF area = sceneRect(QStringLiteral("canvasStatus"));
        EXPECT_EQ(anyNear(image, area, Palette::coralColor, 40), line.failed) << line.text.toStdString();
        EXPECT_FALSE(anyNear(image, area, Palette::mintColor, 40)) << line.text.toStdString();
        EXPECT_TRUE(anyNear(image, sceneRect(QStringLiteral("canvasTokenNote")), Palette::coralColor, 40))
            << line.text.toStdString();
    }
}

TEST_F(SettingsScreenshotTest, ModuleCardsStartOverOnEachVisit)
{
    completeSetup();
    open();
    click(QStringLiteral("sidebar-modules"));
    // QPointer becomes null if the card is deleted, so the later check shows the same card object
    // survived the page switches.
    QPointer<QQuickItem> player = find(controller->root(), QStringLiteral("module-player"));
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->property("expanded").toBool());
    // Collapse it through its header.
    const QPointF header = player->mapToScene(QPointF(player->width() / 3, 20));
    QTest::mouseClick(controller->window(), Qt::LeftButton, {}, header.toPoint());
    // A header click collapses an expanded card.
    EXPECT_FALSE(player->property("expanded").toBool());

    // How long a switch takes to draw, to a page of cards and to one without.
    auto drawn = [&](const char *row) {
        QQuickItem *item = find(controller->root(), QString::fromLatin1(row));
        Patience::ready(item);
        const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QSignalSpy swapped(controller->window(), &QQuickWindow::frameSwapped);
        QElapsedTimer took;
        took.start();
        QTest::mouseClick(controller->window(), Qt::LeftButton, {}, at);
        swapped.wait(1000);
        return took.elapsed();
    };
    const qint64 toGeneral = drawn("sidebar-general");
    const qint64 toLibrary = drawn("sidebar-library");
    const qint64 toModules = drawn("sidebar-modules");
    std::cout << "page switch drawn in ms: general " << toGeneral << ", library " << toLibrary << ", modules "
              << toModules << "\n";
    // The cards may open after the switch is drawn, so their expanded state is polled before it is
    // asserted.
    Patience::until([&] {
        for (const char *name : {"module-player", "module-clocks"}) {
            QQuickItem *card = find(controller->root(), QString::fromLatin1(name));
            if (!card || !card->property("expanded").toBool())
                return false;
        }
        return true;
    }, 2000);
    ASSERT_TRUE(player);
    for (const char *name : {"module-player", "module-clocks"}) {
        QQuickItem *card = find(controller->root(), QString::fromLatin1(name));
        ASSERT_TRUE(card) << name;
        EXPECT_TRUE(card->property("expanded").toBool()) << name;
    }
    QQuickItem *timer = find(controller->root(), QStringLiteral("module-timer"));
    ASSERT_TRUE(timer);
    // Player and clocks come back expanded and timer collapsed, so the earlier collapse is not
    // remembered.
    EXPECT_FALSE(timer->property("expanded").toBool());
}

TEST_F(SettingsScreenshotTest, AnUnwritableSettingsFileShowsALineWhileItLasts)
{
    completeSetup();
    open();
    ASSERT_TRUE(defaults->flush());
    QFile::remove(defaults->path());
    // Removing the file and creating a directory at its path makes every later write to that path
    // fail.
    ASSERT_TRUE(QDir().mkpath(defaults->path() + QStringLiteral("/blocked")));
    fakes->settings.setShowDropShadow(true);
    defaults->flush();
    // The write the change queued fails too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(warnings().join('\n').contains(QStringLiteral("could not write user defaults")));
    // The write warnings are expected and cleared so TearDown passes.
    qml.clearWarnings();
    QQuickItem *line = find(controller->root(), QStringLiteral("storageProblem"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->property("text").toString().contains(defaults->path()));
    shoot("settings-unwritable");

    // Removing the directory lets the next write succeed, which must remove the line.
    ASSERT_TRUE(QDir(defaults->path()).removeRecursively());
    fakes->settings.setShowDropShadow(false);
    defaults->flush();
    // The line goes away only after the write succeeds, so its absence is polled for.
    Patience::until([&] { return !find(controller->root(), QStringLiteral("storageProblem")); }, 2000);
    EXPECT_FALSE(find(controller->root(), QStringLiteral("storageProblem")));
}
