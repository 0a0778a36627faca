#include "rating/http_client/http_cancel.h"

namespace rating {

void HttpCancel::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // The lock keeps the request from closing the socket meanwhile, so the descriptor shut
    // down is still the request's own.
    if (socket_ != nullptr) socket_->Shutdown(platform::net::ShutdownHow::kBoth);
}

bool HttpCancel::Cancelled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

bool HttpCancel::Attach(const platform::net::TcpSocket* socket) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return false;
    socket_ = socket;
    return true;
}

void HttpCancel::Detach() {
    std::lock_guard<std::mutex> lock(mutex_);
    socket_ = nullptr;
}

}  // namespace rating
