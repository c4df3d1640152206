// The bundled UI text font (Pretendard, three weights compiled in as resources) and the family
// every text of the window uses.
#pragma once

#include <QString>
#include <QStringList>

namespace tvl {

// The bundled font files, as resource paths: what start-up hands the window layer to register.
QStringList bundled_font_files();

// Registers the bundled font files once per process, unless start-up registered them already
// (the family "Pretendard" is known); later calls do nothing. A file that cannot
// be registered gives a warning on standard error and the texts fall back to the system font.
// Needs a QGuiApplication. Answers whether every file was registered.
bool register_ui_fonts();

// Registers font files with the application; each file that cannot be read or is no font gives
// a warning on standard error and is skipped. Answers whether every file was registered.
bool register_font_files(const QStringList& paths);

// The family to draw with for a family the controller asks for: "Pretendard Std" (and an empty
// name) is the bundled "Pretendard"; a system family that is missing here falls back to Noto Sans
// CJK for the Japanese and Chinese UI fonts, else to "Pretendard", else to the system font.
QString resolve_ui_font_family(const QString& requested);

}  // namespace tvl
