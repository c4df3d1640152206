/*
 * Implements the service interfaces on top of Qt: file dialogs, clipboard, opening addresses and
 * folders, and system facts. make_system_services creates an implementation for each slot the
 * caller left null, and the controller then works through the interfaces alone. The file dialogs
 * keep state between calls, namely the parent window, which has to be set before a dialog is
 * opened for it to be tied to that window.
 */
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QWindow>

#include "app/services.h"
#include "app/system_theme.h"

namespace tvl {

namespace {

// Qt's form of a filter list: "Label (*.txt *.json);;Other (*.csv)".
QString filter_string(const std::vector<FileFilter>& filters) {
    // One filter labelled Text with patterns *.txt and *.json becomes "Text (*.txt *.json)"; an
    // empty list gives an empty string.
    QStringList parts;
    for (const FileFilter& filter : filters)
        parts.append(filter.label + QStringLiteral(" (") + filter.patterns.join(u' ') + u')');
    return parts.join(QStringLiteral(";;"));
}

QString start_path(const FileDialogRequest& request) {
    // Folder "/home/a" and name "b.txt" give "/home/a/b.txt"; with one of them missing the other
    // stands alone, and with both missing the result is empty, leaving the start to the dialog.
    if (request.file_name.isEmpty()) return request.folder;
    if (request.folder.isEmpty()) return request.file_name;
    return request.folder + u'/' + request.file_name;
}

class NativeFileDialogs final : public FileDialogs {
public:
    QString open_file(const FileDialogRequest& request) override {
        // Opening passes the folder only; a suggested file name matters just for saving.
        return run(request, QFileDialog::AcceptOpen, request.folder);
    }
    QString save_file(const FileDialogRequest& request) override {
        return run(request, QFileDialog::AcceptSave, start_path(request));
    }
    void set_parent(QWindow* window) override { parent_ = window; }

private:
    // The main window is a Qt Quick window, no widget, so the dialog is tied to it through its
    // native window: it opens over the main window and the window manager keeps it in front.
    QString run(const FileDialogRequest& request, QFileDialog::AcceptMode mode, const QString& start) {
        QFileDialog dialog(nullptr, request.title, start, filter_string(request.filters));
        dialog.setAcceptMode(mode);
        // Opening accepts only a file that exists, while saving must also accept a name not yet on
        // disk.
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (parent_) {
            // Asking for the id forces the native window into being; before that windowHandle()
            // would be null and no transient parent could be set.
            dialog.winId();
            if (QWindow* handle = dialog.windowHandle()) handle->setTransientParent(parent_);
        }
        // exec() runs its own event loop until the dialog closes, so other events of the program
        // are handled during this call.
        if (dialog.exec() != QDialog::Accepted) return {};
        // value(0) yields an empty string for an empty list, which callers read as a cancel.
        return dialog.selectedFiles().value(0);
    }

    // Becomes null by itself when the window is destroyed, so a later dialog opens without a
    // parent instead of using a dangling pointer.
    QPointer<QWindow> parent_;
};

class SystemClipboard final : public ClipboardService {
public:
    std::optional<QString> text() override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) return std::nullopt;
        const QMimeData* data = clipboard->mimeData();
        if (data == nullptr || !data->hasText()) return std::nullopt;
        return data->text();
    }
    std::optional<ClipboardError> set_text(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard == nullptr) return ClipboardError{ClipboardError::Kind::unsupported, {}};
        clipboard->setText(text);
        // Qt reports no failure; a clipboard without text afterwards did not take it.
        const QMimeData* data = clipboard->mimeData();
        // Empty text is exempt from the hasText() test, since a clipboard given nothing may
        // rightly report no text.
        if (data == nullptr || (!text.isEmpty() && !data->hasText()))
            return ClipboardError{ClipboardError::Kind::occupied, {}};
        return std::nullopt;
    }
};

class SystemDesktop final : public DesktopService {
public:
    bool open_url(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    // fromLocalFile keeps characters such as # and % as part of the path, where parsing it as an
    // address would give them a meaning.
    bool open_folder(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
};

class SystemFacts final : public SystemInfo {
public:
    std::uint64_t process_memory() override {
#if defined(Q_OS_LINUX)
        // /proc files report no size, so read to the end instead of asking atEnd().
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                // For "VmRSS:   2048 kB" this takes "2048", and the result is 2048 * 1024 =
                // 2097152 bytes. A number that does not parse becomes 0, the value for unknown.
                const QByteArray kib = line.mid(6).trimmed().split(' ').value(0);
                return kib.toULongLong() * 1024u;
            }
        }
#endif
        return 0;
    }
    QStringList preferred_languages() override { return QLocale::system().uiLanguages(); }
    bool system_prefers_dark() override { return desktop_prefers_dark(); }
};

}  // namespace

Services make_system_services(Services overrides) {
    // Tested slot by slot, so a test may replace one service and still get the real others.
    if (!overrides.dialogs) overrides.dialogs = std::make_shared<NativeFileDialogs>();
    if (!overrides.clipboard) overrides.clipboard = std::make_shared<SystemClipboard>();
    if (!overrides.desktop) overrides.desktop = std::make_shared<SystemDesktop>();
    if (!overrides.system) overrides.system = std::make_shared<SystemFacts>();
    return overrides;
}

}  // namespace tvl
