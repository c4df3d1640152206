// The operating-system services the controller uses, behind small interfaces so tests can stand in
// for them: file dialogs, the clipboard, opening addresses and folders, and facts about the system.
// The real ones (Qt's native dialogs, QClipboard, QDesktopServices) are made by make_system_services.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace tvl {

struct FileFilter {
    QString label;         // translated, e.g. "텍스트 파일"
    QStringList patterns;  // e.g. {"*.txt", "*.json"}
};

struct FileDialogRequest {
    QString title;
    std::vector<FileFilter> filters;
    QString folder;     // where the dialog starts; empty: the system's choice
    QString file_name;  // suggested name of a file to save
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or an empty text when the user cancelled.
    virtual QString open_file(const FileDialogRequest& request) = 0;
    virtual QString save_file(const FileDialogRequest& request) = 0;
    // The window the dialogs belong to: they open over it and are modal to it.
    virtual void set_parent(QWindow* window) { (void)window; }
};

// Why the clipboard refused: the kinds of failure the user is told apart.
struct ClipboardError {
    enum class Kind : std::uint8_t { empty_or_format, unsupported, occupied, conversion, unknown };
    Kind kind = Kind::unknown;
    QString detail;  // the system's own description, for `unknown`
};

class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    // The clipboard's text; nullopt when the clipboard cannot be read or holds no text.
    virtual std::optional<QString> text() = 0;
    // Puts the text on the clipboard; the failure when it could not.
    virtual std::optional<ClipboardError> set_text(const QString& text) = 0;
};

class DesktopService {
public:
    virtual ~DesktopService() = default;
    virtual bool open_url(const QString& url) = 0;
    virtual bool open_folder(const QString& path) = 0;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // Resident memory of this process in bytes; 0 when unknown.
    virtual std::uint64_t process_memory() = 0;
    // The user's preferred UI languages, most preferred first (e.g. "ko-KR", "en_US").
    virtual QStringList preferred_languages() = 0;
    // Whether the desktop asks applications for dark colours.
    virtual bool system_prefers_dark() = 0;
};

struct Services {
    std::shared_ptr<FileDialogs> dialogs;
    std::shared_ptr<ClipboardService> clipboard;
    std::shared_ptr<DesktopService> desktop;
    std::shared_ptr<SystemInfo> system;
};

// The real services of this platform. Fills only the members that are null in `overrides`.
Services make_system_services(Services overrides = {});

}  // namespace tvl
