import QtQuick

// The left column: group cards, patterns and options. Fills the container the window gives it.
Item {
    id: root
}
