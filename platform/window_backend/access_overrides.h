// What Qt 6.4's accessibility of Qt Quick items leaves out, added through Qt's public hook for
// accessible interfaces of one's own (QAccessible::installFactory): the disabled state of any
// disabled control, the value and the expand action of the separator selector, setting a text
// field's text and selection, and (on X11, whose AT-SPI bridge in this Qt reports logical pixels)
// positions in the screen's own pixels at any scale factor.
#pragma once

namespace tvl {

// Installs the factory once; call before the window is shown.
void install_access_overrides();

}  // namespace tvl
