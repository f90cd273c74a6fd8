/*
 * Each engine is built on the shared fixture's clock, scheduler, defaults and temporary folder,
 * and is set on the root context before the component is created, so every binding first evaluates
 * against the engines' starting state. The QML function press then changes the calculator, and the
 * same bindings are read again to see the new readout.
 */
#include "fakes/fakeclipboard.h"
#include "fakes/faketools.h"
#include "support/pavlettest.h"
#include "support/qtprinters.h"
#include "tools/calculatorengine.h"
#include "tools/mediadownloadengine.h"
#include "tools/pocketstore.h"
#include "tools/speedtestengine.h"
#include "tools/translatorengine.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

// The tool views read the engines from QML: the readout gadget, the scoped
// enumerations (Tools.CalcOp.div), optional results as null, the pocket's
// list model.
class ToolsQmlTest : public PavletTest {};

TEST_F(ToolsQmlTest, EngineValuesReadFromQml)
{
    CalculatorEngine calc;
    SpeedTestEngine speed(&clock, scheduler.get());
    FakeClipboard clipboard;
    TranslatorEngine translator(&clipboard);
    FakeToolLocator tools;
    FakeProcessRunner runner;
    // The media engine saves into the fixture's temporary folder and gets a fake tool lookup and
    // process runner, so building it starts no real program.
    MediaDownloadEngine youtube(Tools::MediaKind::youtube, &tools, &runner, tmp.path());
    PocketStore pocket(defaults.get(), &clock, &clipboard, tempPath("pocket"));

    QQmlEngine qml;
    // The import path lets the component's import of the Pavlet module resolve from resources; the
    // Tools and CalcReadoutKind enumerations used below come from that import.
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    qml.rootContext()->setContextProperty("calc", &calc);
    qml.rootContext()->setContextProperty("speed", &speed);
    qml.rootContext()->setContextProperty("translator", &translator);
    qml.rootContext()->setContextProperty("youtube", &youtube);
    qml.rootContext()->setContextProperty("pocket", &pocket);

    QQmlComponent component(&qml);
    component.setData(R"(
import QtQml
import Pavlet
QtObject {
    property bool digits: calc.readout.kind === CalcReadoutKind.ReadoutKind.digits
    property bool fraction: calc.readout.kind === CalcReadoutKind.ReadoutKind.fraction
    property string stacked: calc.readout.whole + " " + calc.readout.num + "/" + calc.readout.den
    property bool idle: speed.phase === Tools.SpeedTestPhase.idle && speed.pingMS === null && speed.remaining === 20
    property string pair: translator.pairLabel + "|" + translator.languages.length + "|" + translator.languages[8].id
    property bool threeFormats: youtube.formats.length === 3 && youtube.formats[1] === Tools.MediaSaveFormat.mp3 && youtube.formatLabel(youtube.formats[2]) === "MOV"
    property int held: pocket.items.count
    function press() { calc.pressDigit(7); calc.pressOp(Tools.CalcOp.div); calc.pressDigit(2); calc.pressKey(Tools.CalcKeyKind.equals) }
}
)",
                      QUrl());
    // A null object means the QML failed to load or create, and errorString gives the reason
    // before any property read is attempted.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_TRUE(object->property("digits").toBool());
    EXPECT_TRUE(object->property("idle").toBool());
    // The pair binding expects a label joining source and target with an arrow, a list of eleven
    // languages, and zh-CN as the id at index 8.
    EXPECT_EQ(object->property("pair").toString(), "Detect \u2192 Spanish|11|zh-CN");
    EXPECT_TRUE(object->property("threeFormats").toBool());
    EXPECT_EQ(object->property("held").toInt(), 0);

    QMetaObject::invokeMethod(object.get(), "press");
    // Seven divided by two is shown as the mixed number 3 1/2, so the readout kind moves from
    // digits to fraction and its whole, num and den parts rebuild the same text.
    EXPECT_EQ(calc.display(), "3 1/2");
    EXPECT_TRUE(object->property("fraction").toBool());
    EXPECT_EQ(object->property("stacked").toString(), "3 1/2");
}
