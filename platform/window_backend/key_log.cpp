#include "platform/window_backend/key_log.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>

namespace tvl {
namespace {

bool has_non_ascii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 127) return true;
    return false;
}

// The text in double quotes, control characters and quotes escaped.
QString quoted(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            case '"': out += QStringLiteral("\\\""); break;
            case '\\': out += QStringLiteral("\\\\"); break;
            default:
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
                else
                    out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString logical_key(int key) {
    const QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    if (!name.isEmpty() && key != 0 && key != Qt::Key_unknown) return QStringLiteral("Named(%1)").arg(name);
    return QStringLiteral("Unidentified(0x%1)").arg(QString::number(key, 16));
}

}  // namespace

QString normalize_shortcut_text(const QString& text, int key, Qt::KeyboardModifiers modifiers) {
    if (!(modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)) return text;
    QString out = text;
    if ((out.isEmpty() || has_non_ascii(out)) && key >= Qt::Key_A && key <= Qt::Key_Z)
        out = QString(QChar(u'a' + (key - Qt::Key_A)));
    if (!(modifiers & Qt::ShiftModifier) && out.size() == 1 && out.at(0) >= QLatin1Char('A') &&
        out.at(0) <= QLatin1Char('Z'))
        out = out.toLower();
    return out;
}

QString key_log_line(const QKeyEvent& event) {
    QString line = event.type() == QEvent::KeyRelease ? QStringLiteral("Released") : QStringLiteral("Pressed");
    line += QStringLiteral(" logical=") + logical_key(event.key());
    line += QStringLiteral(" physical=Code(0x%1)").arg(QString::number(event.nativeScanCode(), 16));
    line += QStringLiteral(" text=") + (event.text().isEmpty() ? QStringLiteral("absent") : quoted(event.text()));
    // Qt hands control characters as the text of Ctrl+letter; the shortcut sees the letter.
    QString text = event.text();
    if (text.size() == 1 && text.at(0).unicode() < 0x20) text.clear();
    line += QStringLiteral(" -> ") + quoted(normalize_shortcut_text(text, event.key(), event.modifiers()));
    line += QLatin1Char('\n');
    return line;
}

void log_key_event(const QKeyEvent& event) {
    if (!qEnvironmentVariableIsSet("TVL_KEYLOG")) return;
    QFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("tvl_keys.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(key_log_line(event).toUtf8());
}

bool KeyLogFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        log_key_event(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

}  // namespace tvl
