// The list of registered window factories.
#include "WindowRegistry.h"

namespace orv {

namespace {
std::vector<WindowFactory>& registry() {
    // A function-local static exists from its first use, so a registration run from another file's
    // static initialiser finds a constructed list whatever the initialisation order.
    static std::vector<WindowFactory> list;
    return list;
}
}  // namespace

void RegisterWindow(const QString& name, std::function<QWidget*()> make) {
    for (auto& f : registry()) {
        if (f.name == name) {
            f.make = std::move(make);
            return;
        }
    }
    registry().push_back({name, std::move(make)});
}

const std::vector<WindowFactory>& RegisteredWindows() { return registry(); }

void ResetWindowRegistry() { registry().clear(); }

}  // namespace orv
