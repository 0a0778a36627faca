#include "console/request_window.h"

namespace console {
namespace {

RequestWindowMaker& Maker() {
    static RequestWindowMaker maker;
    return maker;
}

}  // namespace

RequestWindowMaker SetRequestWindowMaker(RequestWindowMaker maker) {
    RequestWindowMaker previous = std::move(Maker());
    Maker() = std::move(maker);
    return previous;
}

std::unique_ptr<RequestWindow> MakeRequestWindow(const platform::ui::DialogTemplate& table) {
    return Maker() ? Maker()(table) : nullptr;
}

}  // namespace console
