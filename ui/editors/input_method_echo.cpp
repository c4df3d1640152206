/*
 * A single filter on the application object sees events before their receivers do and holds the
 * text it waits for. Setting that text starts the wait; a key press or a non-empty input method
 * event ends it.
 */
#include "input_method_echo.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QObject>
#include <QPointer>

namespace tvl {

namespace {

class EchoFilter : public QObject {
public:
    explicit EchoFilter(QObject* parent) : QObject(parent) {}
    QString expected;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (expected.isEmpty()) return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress) {
            expected.clear();
        } else if (event->type() == QEvent::InputMethod) {
            const auto* im = static_cast<const QInputMethodEvent*>(event);
            // An empty event (the input method hiding its preedit) leaves the wait as it is.
            if (im->commitString().isEmpty() && im->preeditString().isEmpty() && im->replacementLength() == 0)
                return false;
            const bool echo = im->commitString() == expected && im->preeditString().isEmpty() &&
                              im->replacementLength() == 0 && im->replacementStart() == 0;
            // Cleared before the answer, so one wait drops at most one event.
            expected.clear();
            if (echo) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

EchoFilter* filter() {
    // The application owns the filter; the pointer turns null with it, and a later application
    // gets a new one.
    static QPointer<EchoFilter> made;
    QCoreApplication* app = QCoreApplication::instance();
    if (made.isNull() && app != nullptr) {
        made = new EchoFilter(app);
        app->installEventFilter(made);
    }
    return made;
}

}  // namespace

// A new text replaces one still waited for, and an empty text ends the wait.
void expect_input_method_echo(const QString& committed) {
    if (EchoFilter* f = filter()) f->expected = committed;
}

}  // namespace tvl
