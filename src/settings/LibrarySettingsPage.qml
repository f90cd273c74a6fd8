import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Pavlet
import Pavlet.Style

// The library modules not installed yet, each with Install.
ColumnLayout {
    id: root
    required property AppSettings settings
    required property ModulesPresenter modules
    required property WorldClocksEditorModel worldClocks
    spacing: SettingsMetrics.listPageSpacing
    // Where the page's changes are said (the window's one announcer).
    property Announcer news: null

    SettingsHeading {
        title: "Library"
        subtitle: "Install extra modules. They land on Modules after you install them."
    }
    SettingsScrollView {
        id: scroll
        Layout.fillWidth: true
        Layout.fillHeight: true
        ColumnLayout {
            width: scroll.availableWidth
            spacing: SettingsMetrics.sectionSpacing
            IslandText {
                visible: cards.count === 0
                text: "Everything from the library is on the notch."
                color: IslandPalette.textSecondary
                font.pixelSize: IslandStyle.fontBody
            }
            Repeater {
                id: cards
                model: root.modules.libraryPage
                // An install done takes the card off this page.
                onItemRemoved: (index, item) => {
                    if (root.news && root.visible && item.installing)
                        root.news.say(qsTr("%1 installed").arg(item.title))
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
