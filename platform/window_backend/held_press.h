// A held Space, Return or Enter presses a focused control once. The X server repeats a held key
// as a release and a press with the same time stamp, and Qt flags the pair as a repeat only when
// both arrive together, so a control cannot tell a repeat by the event's flag alone. This filter
// drops those repeats before any item sees them, except in text inputs, where a held key types on.
#pragma once

#include <QObject>

#include "platform/window_backend/key_text.h"

class QQuickWindow;

namespace tvl {

class HeldPressFilter : public QObject {
    Q_OBJECT
public:
    // Watches the keys of `window` for as long as the window lives.
    explicit HeldPressFilter(QQuickWindow& window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QQuickWindow& window_;
    KeyRepeats repeats_;
    bool dropping_ = false;
};

}  // namespace tvl
