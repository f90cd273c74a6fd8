import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// A module's card: symbol, title, description and permission line; its
// switch, Remove or Install; and, expanded, its options, the world-clock
// editor or the Canvas form.
Rectangle {
    id: root
    required property AppSettings settings
    required property ModulesPresenter modules
    required property WorldClocksEditorModel worldClocks
    required property string moduleId
    required property int kind
    required property string title
    required property string detail
    required property string symbol
    required property bool included
    required property bool onNotch
    required property bool hasChevron
    required property bool installing
    required property string permissionLine
    // Whether the card's page is on screen.
    required property bool pageShown

    property bool expanded: false
    // The nearest control of the Tab order outside this card, after it on
    // the page or else before it.
    function beside(from) {
        const outside = (item) => {
            for (let p = item; p; p = p.parent)
                if (p === root)
                    return false
            return true
        }
        // With no other control on the page, the sidebar.
        let sidebar = null
        for (const forward of [true, false]) {
            let item = from.nextItemInFocusChain(forward)
            for (let i = 0; item && item !== from && i < 200; ++i, item = item.nextItemInFocusChain(forward)) {
                if (outside(item) && item.objectName === "sidebar") {
                    sidebar = item
                    break
                }
                if (outside(item))
                    return item
            }
        }
        return sidebar
    }
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    readonly property bool isLibrary: kind === ModulesPresenter.Library
    // Its install's start is said as "Installing" shows.
    Announcer { follows: root.installing ? qsTr("Installing %1").arg(root.title) : "" }

    objectName: "module-" + moduleId
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight
    radius: IslandStyle.radius
    color: IslandPalette.fill
    clip: true
    // Each time the card comes on screen it starts over: the player and the
    // world clocks open, the others closed. (Keeping the cards and starting
    // them over draws a page switch in one frame; making them anew does not.)
    Component.onCompleted: if (pageShown) expanded = modules.takeExpandOnAppear(moduleId)
    onPageShownChanged: if (pageShown) expanded = modules.takeExpandOnAppear(moduleId)
    Behavior on implicitHeight {
        NumberAnimation { duration: SettingsMetrics.expandMs; easing.type: Easing.InOutQuad }
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: IslandStyle.spacingMedium
            spacing: IslandStyle.spacingLarge

            SettingsPressable {
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight
                pressable: root.hasChevron
                radius: IslandStyle.radiusSmall
                label: root.title
                AccessibleState.expandable: pressable
                AccessibleState.expanded: root.expanded
                onActivated: if (root.modules.canExpand(root.moduleId)) root.expanded = !root.expanded
                RowLayout {
                    id: header
                    width: parent.width
                    spacing: IslandStyle.spacingLarge
                    Item {
                        Layout.preferredWidth: SettingsMetrics.moduleSymbolWidth
                        Layout.preferredHeight: SettingsMetrics.moduleSymbolWidth
                        SettingsSymbol {
                            anchors.centerIn: parent
                            name: root.symbol
                            size: IslandStyle.fontSubhead
                            color: root.isLibrary ? IslandPalette.textSecondary
                                                  : IslandPalette.accent(IslandPalette.sky)
                            opacity: root.installing ? SettingsMetrics.installingSymbolOpacity : 1
                        }
                        SettingsSpinner {
                            anchors.fill: parent
                            visible: root.installing
                            color: root.gold
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: IslandStyle.spacingHair
                        RowLayout {
                            spacing: IslandStyle.spacingSmall
                            IslandText {
                                text: root.title
                                color: IslandPalette.textPrimary
                                font.family: IslandStyle.roundedFamily
                                font.pixelSize: IslandStyle.fontCallout
                                font.weight: Font.DemiBold
                            }
                            IslandText {
                                visible: root.included
                                text: "Included"
                                color: root.gold
                                font.family: IslandStyle.roundedFamily
                                font.pixelSize: IslandStyle.fontCaption
                                font.weight: Font.DemiBold
                            }
                        }
                        IslandText {
                            Layout.fillWidth: true
                            text: root.detail
                            color: IslandPalette.textSecondary
                            font.pixelSize: IslandStyle.fontFootnote
                            wrapMode: Text.WordWrap
                        }
                        IslandText {
                            objectName: "permissionLine"
                            visible: root.permissionLine.length > 0
                            text: root.permissionLine
                            color: IslandPalette.accent(IslandPalette.amber)
                            font.pixelSize: IslandStyle.fontFootnote
                        }
                    }
                    SettingsSymbol {
                        visible: root.hasChevron
                        name: "chevron.down"
                        size: IslandStyle.fontFootnote
                        color: IslandPalette.textSecondary
                        rotation: root.expanded ? 0 : -90
                        Behavior on rotation { NumberAnimation { duration: SettingsMetrics.expandMs; easing.type: Easing.InOutQuad } }
                    }
                }
            }
            SettingsSwitch {
                objectName: "onNotch"
                visible: root.kind === ModulesPresenter.Shipped
                Layout.fillWidth: false
                checked: root.onNotch
                onToggled: root.modules.setOnNotch(root.moduleId, checked)
                Accessible.name: qsTr("%1 on the notch").arg(root.title)
            }
            SettingsButton {
                visible: root.kind === ModulesPresenter.Installed
                text: "Remove"
                Accessible.name: qsTr("Remove %1").arg(root.title)
                fontSize: IslandStyle.fontFootnote
                font.weight: Font.Normal
                // The card goes: the keys, when here, go on to the control
                // after it (before it, past the page's end), ring and all.
                onClicked: {
                    const next = activeFocus ? root.beside(this) : null
                    root.modules.remove(root.moduleId)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            SettingsButton {
                objectName: "install"
                visible: root.isLibrary && !root.installing
                text: "Install"
                Accessible.name: qsTr("Install %1").arg(root.title)
                fontSize: IslandStyle.fontFootnote
                font.weight: Font.Normal
                // The button gives way to "Installing" and the card then
                // leaves the library: the keys, when here, go on as Remove's do.
                onClicked: {
                    const next = activeFocus ? root.beside(this) : null
                    root.modules.install(root.moduleId)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            RowLayout {
                visible: root.isLibrary && root.installing
                Layout.minimumWidth: SettingsMetrics.installingMinWidth
                spacing: IslandStyle.spacingSmall
                SettingsSpinner {
                    objectName: "installingIndicator"
                    implicitWidth: IslandStyle.fontFootnote + IslandStyle.spacingTiny
                    implicitHeight: implicitWidth
                    color: root.gold
                }
                IslandText {
                    text: "Installing"
                    color: root.gold
                    font.family: IslandStyle.roundedFamily
                    font.pixelSize: IslandStyle.fontFootnote
                    font.weight: Font.DemiBold
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: SettingsMetrics.expandedIndent
            Layout.rightMargin: IslandStyle.spacingLarge
            Layout.bottomMargin: IslandStyle.spacingLarge
            visible: root.expanded
            spacing: IslandStyle.spacing

            Repeater {
                model: root.expanded ? root.modules.options(root.moduleId) : []
                delegate: SettingsSwitch {
                    required property moduleOption modelData
                    text: modelData.title
                    fontSize: IslandStyle.fontBody
                    font.family: IslandStyle.roundedFamily
                    checked: root.settings[modelData.property]
                    onToggled: root.modules.setOption(modelData.property, checked)
                }
            }
            Loader {
                Layout.fillWidth: true
                active: root.expanded && root.modules.showsWorldClocks(root.moduleId)
                visible: active
                sourceComponent: WorldClocksEditor {
                    editor: root.worldClocks
                }
            }
            Loader {
                Layout.fillWidth: true
                active: root.expanded && root.modules.showsCanvasForm(root.moduleId)
                visible: active
                sourceComponent: CanvasSection {
                    settings: root.settings
                    modules: root.modules
                }
            }
        }
    }
}
