import QtQuick

// The right column: results header, filters, list and hint row. Fills the container the window gives it.
Item {
    id: root
}
