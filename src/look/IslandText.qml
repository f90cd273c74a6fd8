import QtQuick

// A text of a view as a screen reader meets it: read out as it reads, shown
// as written (markup in it neither styles it nor loads images). Views draw
// their texts with it and give only the look.
Text {
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
