// Window-system set-up of the main window on Qt: the software scene-graph renderer, the QML
// engine's module path, and the window's icon, sizes and first colour.
#pragma once

class QQmlEngine;
class QQuickWindow;

namespace tvl {

// Before the QApplication exists: every window draws with Qt Quick's software renderer, which,
// like the original surface, needs no GPU and draws no shadows; and the accessible interfaces
// that add what Qt Quick's lack are installed (access_overrides.h).
void use_software_renderer();

// Before loading the window's QML: makes the compiled-in module "Tavolin" importable and
// registers the bundled fonts, so the first layout already uses them.
void prepare_qml_engine(QQmlEngine& engine);

// After the window's QML is loaded, before it is shown: window icon, opening size
// 1320 × 820, minimum 980 × 620, and the theme's background as the window colour so the
// first frame is never white.
void set_up_main_window(QQuickWindow& window);

}  // namespace tvl
