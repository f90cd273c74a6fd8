import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// What is on the notch: the shipped modules with their switches, then the
// installed library modules.
ColumnLayout {
    id: root
    required property AppSettings settings
    required property ModulesPresenter modules
    required property WorldClocksEditorModel worldClocks
    readonly property color gold: IslandPalette.accent(IslandPalette.yellow)
    spacing: SettingsMetrics.listPageSpacing
    // Where the page's changes are said (the window's one announcer).
    property Announcer news: null

    SettingsHeading {
        title: "Modules"
        subtitle: "What\u2019s on the notch. Music, timer, weather, world clocks, and Bluetooth ship as tiles. Games and Pocket are notch icons."
    }
    SettingsPressable {
        objectName: "goToLibrary"
        label: "Go to Library"
        Layout.fillWidth: true
        implicitHeight: goRow.implicitHeight + 2 * IslandStyle.spacingLarge
        radius: IslandStyle.radius
        color: IslandPalette.fill
        RowLayout {
            id: goRow
            anchors.fill: parent
            anchors.margins: IslandStyle.spacingLarge
            spacing: IslandStyle.spacing
            SettingsSymbol { name: "square.stack.fill"; size: IslandStyle.fontCallout; color: root.gold }
            IslandText {
                text: "Go to Library"
                color: root.gold
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontCallout
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            IslandText {
                text: "Install"
                color: IslandPalette.textSecondary
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontCallout
                font.weight: Font.DemiBold
            }
            SettingsSymbol { name: "chevron.right"; size: IslandStyle.fontFootnote; color: IslandPalette.textSecondary }
        }
        onActivated: root.modules.goToLibrary()
    }
    SettingsScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        ColumnLayout {
            width: scroll.availableWidth
            spacing: SettingsMetrics.sectionSpacing
            IslandText {
                text: "On the notch"
                color: IslandPalette.textSecondary
                font.family: IslandStyle.roundedFamily
                font.pixelSize: IslandStyle.fontFootnote
                font.weight: Font.DemiBold
            }
            Repeater {
                model: root.modules.modulesPage
                // Remove takes the card off this page.
                onItemRemoved: (index, item) => {
                    if (root.news && root.visible && item.kind === ModulesPresenter.Installed)
                        root.news.say(qsTr("%1 removed").arg(item.title))
                }
                delegate: ModuleSettingsCard {
                    settings: root.settings
                    modules: root.modules
                    worldClocks: root.worldClocks
                    pageShown: root.visible
                }
            }
        }
    }
}
