// Where each key of the main window goes. Qt delivers a key to the focused item and lets it bubble
// up; that lets text inputs swallow shortcut keys (Qt's own Ctrl+D deletes a character), loses
// every key while a popup holds the focus, and lets keys reach the window under a dialog. The
// router sees each key before any item does and decides:
//   1. a shortcut of the window runs as the shortcut, in every input and whatever is open; a
//      held (auto-repeated) key runs the commands that replace the work, open a dialog or write a
//      file only once; Escape goes to the dialogs first and otherwise on to the open popup;
//   2. while a dialog is open, nothing outside it receives keys; Tab stays inside the dialog;
//   3. while a menu is open, the arrow keys, Home, End, Return and Space move through and choose
//      its entries, without the menu ever holding the keyboard focus;
//   4. while a panel with text fields is open (the length and word filters, the fixed-text form),
//      Tab and Shift+Tab move through its controls, as in a dialog;
//   5. when the focused control goes away (a popup closes with the focus inside, a button or
//      notice is removed), the focus goes back to where it was before, or else to the control
//      that stood before it in the Tab order (after it when that one is gone too), and only then
//      to the window's top focus scope.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

#include "platform/window_backend/key_text.h"

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace tvl {

class KeyRouter final : public QObject {
public:
    // Installs itself as an application event filter for keys sent to `window`.
    explicit KeyRouter(QQuickWindow& window);
    ~KeyRouter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool key_pressed(QKeyEvent& event);
    bool in_window(QObject* object) const;
    QQuickItem* open_dialog();
    bool tab_within(QQuickItem* container, bool forward);
    bool menu_key(QKeyEvent& event);
    struct OpenPopup {
        QObject* popup = nullptr;    // the QQuickPopup
        QQuickItem* item = nullptr;  // its item in the overlay
    };
    OpenPopup top_popup() const;
    void focus_changed();
    void restore_focus();
    bool usable(QQuickItem* item) const;
    QQuickItem* neighbour(QQuickItem* item, bool forward) const;

    QQuickWindow& window_;
    std::vector<QPointer<QQuickItem>> loaders_;  // the dialogs' loaders, found once
    QPointer<QQuickItem> last_focus_;            // the last focused control outside the popups and dialogs
    // Its neighbours in the Tab order when it took the focus: where the focus goes when it vanishes.
    QPointer<QQuickItem> last_before_;
    QPointer<QQuickItem> last_after_;
    QPointer<QQuickItem> shown_focus_;  // the focused item as of the last change
    QPointer<QQuickItem> leaving_;      // the one that had it before the focus was lost
    bool restore_pending_ = false;
    KeyRepeats repeats_;
};

}  // namespace tvl
