.pragma library

// Qt keeps the hover a popup's rows found before the popup was placed: once it is open, every
// menu row inside `item` (at any depth) looks again where the pointer is. Call it from the
// popup's onOpened with its contentItem.
function refresh(item) {
    for (let i = 0; i < item.children.length; ++i) {
        const child = item.children[i]
        if (child.menu_entry === true) child.refresh_hover()
        else refresh(child)
    }
}
