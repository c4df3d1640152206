#include "app/controller.h"

#include "app/main_window.h"

namespace tvl {

struct Controller::State {};

Controller::Controller(MainWindow& window, ControllerOptions options, QObject* parent)
    : QObject(parent), window_(window), options_(std::move(options)), state_(std::make_unique<State>()) {}

Controller::~Controller() = default;

void Controller::start() {
    window_.set_version(QStringLiteral("4.1.0"));
    window_.set_color_scheme(2);
}

void Controller::on_close_requested() {}

}  // namespace tvl
