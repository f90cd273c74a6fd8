/*
 * A test fixture that builds a QML scene in a transparent window: a gradient backdrop with a
 * NotchIsland centred on it and bound to the fixture's model, settings and home parts. Tests then
 * size the island to a game's page, grab settled pictures and check the how-to card. SetUp runs in
 * a fixed order: base setup, accent and clock wiring, make(), and only then the scene component,
 * which is built from the embedded source with SCENE_HEIGHT filled in. TearDown deletes the scene,
 * closes the window and then fails on any QML warnings that remain after platform notes are
 * dropped.
 */
#pragma once

#include "look/animationclock.h"
#include "app/accentsetting.h"
#include "island/islandmetrics.h"
#include "style/accent.h"
#include "notch/notchgeometry.h"
#include "support/islandtest.h"
#include "support/qmltest.h"
#include "support/itemtree.h"
#include "support/screenshots.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The island over the real model, drawn in a window over a stand-in desktop
// of the given height, for pictures of its games.
class GameSceneTest : public IslandTest {
protected:
    // The height fills SCENE_HEIGHT in the scene source; the width stays 560.
    explicit GameSceneTest(int sceneHeight)
        : sceneHeight(sceneHeight)
    {
    }
    void SetUp() override
    {
        // TearDown checks the same variable, so a skipped test only runs the base teardown.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X display for GL rendering";
        IslandTest::SetUp();
        showAccentSetting(&fakes->settings, Accent::forEngine(&qml.engine()));
        AnimationClock::setSource(&qml.engine(), &clock, scheduler.get());
        fakes->settings.setShowClockWhenIdle(false);
        make();
        outDir = Screenshots::outputDir();
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::transparent);
        QQmlComponent component(&qml.engine());
        // The placeholder is replaced as text, so a height of 520 becomes "height: 520" in the
        // QML.
        component.setData(QByteArray(sceneSource).replace("SCENE_HEIGHT", QByteArray::number(sceneHeight)),
                          QUrl::fromLocalFile(tempPath("Scene.qml")));
        // A failed creation or cast leaves scene null, and the assert below reports the
        // component's errors.
        scene.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{"model", QVariant::fromValue<QObject *>(model.get())},
             {"settings", QVariant::fromValue<QObject *>(&fakes->settings)},
             {"homeParts", QVariant::fromValue<QObject *>(homeParts.get())}})));
        ASSERT_TRUE(scene) << component.errorString().toStdString();
        // The window takes the scene's size, for example 560 by 520.
        window->resize(int(scene->width()), int(scene->height()));
        scene->setParentItem(window->contentItem());
        window->show();
    }
    void TearDown() override
    {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            // The scene is deleted while the window it is drawn in still exists.
            scene.reset();
            closeWindow(window);
            // Warnings are read after teardown, so warnings raised while closing count too.
            const QStringList w = Screenshots::withoutPlatformNotes(qml.warnings());
            EXPECT_TRUE(w.isEmpty()) << w.join('\n').toStdString();
        }
        IslandTest::TearDown();
    }

    // Sizes the island as the window controller does for game's page.
    void fitIsland(PavletGame game)
    {
        const QSizeF page = IslandMetrics::gamePage(game);
        // The height is the notch height plus 36 plus the page height. For example, a 400-high
        // page under a 32-high notch gives 468.
        scene->setProperty("islandSize", QSizeF(page.width(), model->notchHeight() + 36 + page.height()));
    }
    QRect island() const
    {
        auto *item = scene->property("island").value<QQuickItem *>();
        return QRectF(item->x(), item->y(), item->width(), item->height()).toRect();
    }
    static void spin(int ms) { Screenshots::spin(ms); }
    // Waits firstMs, then until two grabs gapMs apart match.
    QImage shoot(const QString &name, int firstMs, int gapMs, int tries)
    {
        const QImage image = Screenshots::settled([this] { return window->grabWindow(); }, firstMs, gapMs, tries);
        Screenshots::save(image, outDir, name);
        return image;
    }

    // What is wrong with the how-to card on show, one fault a line: a part
    // of it outside its backing, or something of the game showing through
    // the glass behind its title or its lines (drawn without them, so that
    // their glyphs' coloured edges count for nothing, the glass there holds
    // no colour). Its picture and its buttons are left out: they are
    // coloured. Empty when all is well.
    std::string howToFaults()
    {
        QQuickItem *card = nullptr;
        for (QQuickItem *item : ItemTree::all(scene.get(), "QQuickItem")) {
            // If several opaque cards match, the last one found wins. Cards that are still fading
            // (opacity 0.99 or below) are ignored.
            if (item->objectName() == QLatin1String("howToCard") && ItemTree::effectiveOpacity(item) > 0.99)
                card = item;
        }
        if (!card)
            return "no how-to card shows";
        QStringList faults;
        QList<QQuickItem *> texts;
        // Half a pixel of slack keeps children whose edges fall on subpixel boundaries from
        // counting as jutting out.
        const QRectF backing = ItemTree::sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
        const std::function<void(QQuickItem *, bool)> walk = [&](QQuickItem *item, bool plain) {
            for (QQuickItem *child : item->childItems()) {
                // A hidden or empty child is skipped together with its whole subtree.
                if (!child->isVisible() || child->width() <= 0 || child->height() <= 0)
                    continue;
                if (!backing.contains(ItemTree::sceneRect(child)))
                    faults << QStringLiteral("%1 \"%2\" juts out of the card")
                                  .arg(QString::fromLatin1(child->metaObject()->className()),
                                       child->property("text").toString());
                // Once plain turns false under a Loader or an item with a label property, it stays
                // false for every descendant, so only texts outside those are collected.
                const bool plainHere = plain && !child->inherits("QQuickLoader")
                                       && child->metaObject()->indexOfProperty("label") < 0;
                if (plainHere && child->inherits("QQuickText"))
                    texts << child;
                walk(child, plainHere);
            }
        };
        walk(card, true);
        // Nothing of a board but a faint fill (a grid's cells) crosses the card's edge.
        const QRectF c = ItemTree::sceneRect(card).adjusted(1, 1, -1, -1);
        for (QQuickItem *i : ItemTree::all(scene.get(), "QQuickItem")) {
            bool board = false;
            // An item counts as part of a board when it or any ancestor has an objectName ending
            // in "Board".
            for (QQuickItem *p = i; p; p = p->parentItem())
                board |= p->objectName().endsWith(QLatin1String("Board"));
            const QRectF r = ItemTree::sceneRect(i);
            // An item is reported only when it straddles the inset edge, meaning it overlaps the
            // card but neither contains the other. Faint fills (alpha below 0.1) and
            // near-invisible items are ignored.
            if (board && i->property("color").value<QColor>().alphaF() >= 0.1 && ItemTree::effectiveOpacity(i) > 0.01
                && r.intersects(c) && !r.contains(c) && !c.contains(r))
                faults << i->objectName() + " of a board crosses the card's edge";
        }
        // The texts are hidden so the grab shows only what lies behind them.
        for (QQuickItem *text : std::as_const(texts))
            text->setOpacity(0);
        const QImage image = Screenshots::settled([this] { return window->grabWindow(); }, 100, 60, 20);
        for (QQuickItem *text : std::as_const(texts)) {
            // Each text is restored before its area is counted, so the card returns to normal
            // whatever the result.
            text->setOpacity(1);
            int coloured = 0;
            const QRect r = ItemTree::sceneRect(text).toAlignedRect().intersected(image.rect());
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // A pixel counts as coloured when its largest channel exceeds its smallest by
                    // more than 12. For example, (40,40,60) has a spread of 20 and counts, while
                    // (50,52,55) has a spread of 5 and does not.
                    coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 12;
                }
            }
            if (coloured > 0)
                faults << QStringLiteral("%1 pixels of colour behind \"%2\"").arg(coloured).arg(text->property("text").toString());
        }
        // The result is an empty string when no fault was found.
        return faults.join('\n').toStdString();
    }

    QmlLoader qml;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> scene;
    QString outDir;

private:
    // Math.round keeps the island's x on a whole pixel. islandSize starts at 428 by 428 until
    // fitIsland changes it.
    static constexpr const char *sceneSource = R"(
import QtQuick
import Pavlet
Item {
    id: scene
    width: 560
    height: SCENE_HEIGHT
    property var model
    property var settings
    property var homeParts
    property size islandSize: Qt.size(428, 428)
    property alias island: island
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "#3a6ea5" }
            GradientStop { position: 1; color: "#a5c8e4" }
        }
    }
    NotchIsland {
        id: island
        x: Math.round((scene.width - width) / 2)
        width: scene.islandSize.width
        height: scene.islandSize.height
        model: scene.model
        settings: scene.settings
        homeParts: scene.homeParts
    }
}
)";
    int sceneHeight;
};
