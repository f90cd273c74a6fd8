import QtQuick
import Pavlet
import Pavlet.Style

// A word that is a button: a click, a screen reader's press and, once it has
// the keyboard (a stop of the Tab order), Space, Enter or Return do the same.
IslandButton {
    id: root
    property alias text: word.text
    property alias font: word.font
    property alias color: word.color
    keys: true
    label: word.text
    rimRadius: IslandStyle.radiusTiny
    implicitWidth: word.implicitWidth
    implicitHeight: word.implicitHeight

    Text {
        id: word
        textFormat: Text.PlainText
    }
}
