import QtQuick
import Tavolin

// The example card of the picker: the empty state's card, drawn 436 px wide. The picker takes no
// keyboard focus, so here the card is no Tab stop (assistive tools still press it).
EmptyStateExampleRow {
    width: 436
    activeFocusOnTab: false
}
