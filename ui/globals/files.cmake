# QML files and C++ glue of ui/globals, paths relative to ui/.
list(APPEND TAVOLIN_QML_FILES
  globals/IconText.qml
  globals/ColorDot.qml
  globals/MenuRow.qml
  globals/ToolButton.qml
  globals/TextInputContextMenu.qml
  globals/FocusRing.qml
  globals/OneLineInput.qml
  globals/activation.js
  globals/PanelPopup.qml
)
list(APPEND TAVOLIN_QML_SOURCES
  globals/style_palette.h globals/style_palette.cpp
  globals/theme_colors.h globals/theme_colors.cpp
  globals/theme.h globals/theme.cpp
  globals/icons.h globals/icons.cpp
  globals/glyph_image.h globals/glyph_image.cpp
  globals/bundled_fonts.h globals/bundled_fonts.cpp
  globals/placeholders.h globals/placeholders.cpp
  globals/access_events.h globals/access_events.cpp
)
