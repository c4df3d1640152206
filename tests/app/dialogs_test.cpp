// The system's file dialogs: they belong to the main window.
#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "app/services.h"

using namespace tvl;

namespace {

// Filled in by the timer callback while the dialog is up and read by the test after it closes;
// found stays false if no dialog was met.
struct SeenDialog {
    bool found = false;
    QPointer<QWindow> transient_parent;
    QString title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
};

// Looks for the modal dialog once it is up, notes what it is tied to and cancels it.
void cancel_when_shown(SeenDialog& seen) {
    // The dialog call blocks in its own event loop, so this timer is armed before it and fires
    // inside it. The lambda keeps a reference, so seen must outlive every retry.
    QTimer::singleShot(10, [&seen] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Not up yet: each miss arms another 10 ms shot.
            cancel_when_shown(seen);
            return;
        }
        seen.found = true;
        // A widget has no window handle until its native window exists; the parent is then noted
        // as null and the comparison in the test fails.
        seen.transient_parent = dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        seen.title = dialog->windowTitle();
        seen.mode = dialog->acceptMode();
        // Cancelling ends the nested loop, so the blocked call returns, with an empty path.
        dialog->reject();
    });
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void file_dialogs_open_over_the_main_window() {
        QWindow main_window;
        main_window.resize(400, 300);
        main_window.show();
        const Services services = make_system_services();
        services.dialogs->set_parent(&main_window);

        FileDialogRequest request;
        request.title = QStringLiteral("작업 열기");
        request.filters = {
            FileFilter{QStringLiteral("Tavolin 작업"), {QStringLiteral("*.txt"), QStringLiteral("*.json")}}};
        SeenDialog opened;
        cancel_when_shown(opened);
        QVERIFY(services.dialogs->open_file(request).isEmpty());
        QVERIFY(opened.found);
        QCOMPARE(opened.transient_parent.data(), &main_window);
        QCOMPARE(opened.title, QStringLiteral("작업 열기"));
        QCOMPARE(opened.mode, QFileDialog::AcceptOpen);

        // The request is reused with its filters; only the title and the suggested name change.
        request.title = QStringLiteral("작업 저장");
        request.file_name = QStringLiteral("work.txt");
        SeenDialog saved;
        cancel_when_shown(saved);
        QVERIFY(services.dialogs->save_file(request).isEmpty());
        QVERIFY(saved.found);
        QCOMPARE(saved.transient_parent.data(), &main_window);
        QCOMPARE(saved.mode, QFileDialog::AcceptSave);
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
