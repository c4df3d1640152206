// One handler slot of the window's callbacks: the controller installs a handler, the window invokes
// it. An empty slot does nothing, and a handler is never re-entered by its own callback.
#pragma once

#include <QtGlobal>
#include <functional>
#include <utility>

namespace tvl {

template <class... Args>
class CallbackSlot {
public:
    using Handler = std::function<void(Args...)>;

    // Replaces the previous handler. Replacing it from inside its own run would destroy the
    // function that is executing: a programming error, so the process ends.
    void install(Handler handler) {
        if (running_) qFatal("a window callback's handler was replaced while it ran");
        handler_ = std::move(handler);
    }

    bool installed() const { return static_cast<bool>(handler_); }

    void invoke(Args... args) {
        if (!handler_ || running_) return;
        running_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{running_};
        handler_(std::forward<Args>(args)...);
    }

private:
    Handler handler_;
    bool running_ = false;
};

}  // namespace tvl
