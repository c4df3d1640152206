import QtQuick
import Tavolin

// The example card of the picker: the empty state's card, drawn 436 px wide.
EmptyStateExampleRow {
    width: 436
}
