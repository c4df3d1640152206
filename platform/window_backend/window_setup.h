// Window-system set-up of the main window on Qt: the software scene-graph renderer, the QML
// engine's module path and fonts, and the window's icon, sizes and first colour. What to draw
// with (fonts, colours) is the caller's: this layer knows nothing of the window's QML.
#pragma once

#include <QStringList>

class QColor;
class QQmlEngine;
class QQuickWindow;

namespace tvl {

// Before the QApplication exists: every window draws with Qt Quick's software renderer, which,
// like the original surface, needs no GPU and draws no shadows; and the accessible interfaces
// that add what Qt Quick's lack are installed (access_overrides.h).
void use_software_renderer();

// Before loading the window's QML: makes the compiled-in module "Tavolin" importable and
// registers the given font files (resource or file paths) with the application, so the first
// layout already uses them. A file that cannot be registered gives a warning on standard error
// and its texts fall back to the system font. Answers whether every file was registered.
bool prepare_qml_engine(QQmlEngine& engine, const QStringList& font_files);

// After the window's QML is loaded, before it is shown: window icon, opening size
// 1320 × 820, minimum 980 × 620, and `first_frame` as the window colour so the first frame is
// drawn in the window's background, never white.
void set_up_main_window(QQuickWindow& window, const QColor& first_frame);

}  // namespace tvl
