import QtQuick
import Tavolin
import Tavolin.Backend

// The window's three dialogs, each built afresh while its flag on `host` is true and dropped when
// the flag clears: the example picker, the settings dialog, the about dialog (drawn in this
// order, so the about dialog lies on top). Each takes the keyboard focus for itself once built.
Item {
    id: dialogs

    // The window root that holds the flags examples_open, settings_open and about_open.
    property var host: null

    Loader {
        objectName: "examplePickerLoader"
        anchors.fill: parent
        onLoaded: item.take_focus()
        active: dialogs.host !== null && dialogs.host.examples_open
        sourceComponent: ExamplePicker {
            onClose_requested: dialogs.host.examples_open = false
            onExample_picked: (index) => {
                // Closed first, so the dialog is gone when the example's notice shows.
                dialogs.host.examples_open = false
                App.open_example(index)
            }
        }
    }

    Loader {
        objectName: "settingsDialogLoader"
        anchors.fill: parent
        onLoaded: item.take_focus()
        active: dialogs.host !== null && dialogs.host.settings_open
        sourceComponent: SettingsDialog {
            onClose_requested: dialogs.host.settings_open = false
        }
    }

    Loader {
        objectName: "aboutDialogLoader"
        anchors.fill: parent
        onLoaded: item.take_focus()
        active: dialogs.host !== null && dialogs.host.about_open
        sourceComponent: AboutDialog {
            onClose_requested: dialogs.host.about_open = false
        }
    }
}
