#include "platform/window_backend/key_log.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QWindow>
#include <QKeyEvent>

#include "platform/window_backend/key_text.h"

namespace tvl {
namespace {

bool has_non_ascii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 127) return true;
    return false;
}

}  // namespace

QString quoted_key_text(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '"': out += QStringLiteral("\\\""); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7F || !c.isPrint())
                    out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString normalize_shortcut_text(const QString& text, int key, Qt::KeyboardModifiers modifiers) {
    const char16_t letter = key >= Qt::Key_A && key <= Qt::Key_Z ? char16_t(u'a' + (key - Qt::Key_A)) : 0;
    return apply_ctrl_letter_rule(text, letter, modifiers);
}

QString apply_ctrl_letter_rule(const QString& text, char16_t position_letter, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) return text;
    QString out = text;
    if ((out.isEmpty() || has_non_ascii(out)) && position_letter >= u'a' && position_letter <= u'z')
        out = QString(QChar(position_letter));
    if (!(modifiers & Qt::ShiftModifier) && out.size() == 1 && out.at(0) >= QLatin1Char('A') &&
        out.at(0) <= QLatin1Char('Z'))
        out = out.toLower();
    return out;
}

QString key_log_line(const QKeyEvent& event) {
    QString line = event.type() == QEvent::KeyRelease ? QStringLiteral("Released") : QStringLiteral("Pressed");
    line += QStringLiteral(" logical=") + logical_key_name(event);
    line += QStringLiteral(" physical=") + physical_key_name(event.nativeScanCode());
    line += QStringLiteral(" text=") + (event.text().isEmpty() ? QStringLiteral("absent") : quoted_key_text(event.text()));
    line += QStringLiteral(" -> ") + quoted_key_text(shortcut_text(event));
    line += QLatin1Char('\n');
    return line;
}

void log_key_event(const QKeyEvent& event) {
    if (!qEnvironmentVariableIsSet("TVL_KEYLOG")) return;
    QFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("tvl_keys.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(key_log_line(event).toUtf8());
}

KeyLogFilter::KeyLogFilter(QWindow& window) : QObject(&window), window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyLogFilter::~KeyLogFilter() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool KeyLogFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        log_key_event(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

}  // namespace tvl
