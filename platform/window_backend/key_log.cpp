#include "platform/window_backend/key_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWindow>

#include "platform/window_backend/key_text.h"

namespace tvl {
QString key_log_line(const QKeyEvent& event) {
    QString line = event.type() == QEvent::KeyRelease ? QStringLiteral("Released") : QStringLiteral("Pressed");
    line += QStringLiteral(" logical=") + logical_key_name(event);
    line += QStringLiteral(" physical=") + physical_key_name(event.nativeScanCode());
    line +=
        QStringLiteral(" text=") + (event.text().isEmpty() ? QStringLiteral("absent") : quoted_key_text(event.text()));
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
