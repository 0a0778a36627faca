#include "console/report_socket.h"

#include <string>

#include "console/report_data.h"
#include "console/server_errors.h"
#include "include/console/console_request.h"

namespace console {
namespace {

RequestBody ReportFrameBody(const std::string& text) {
    RequestBody body;
    body.code = RequestCode(ConsoleRequest::QueryReport);
    body.data.assign(text.begin(), text.end());
    body.data.push_back(0);
    return body;
}

}  // namespace

CReportSocket::CReportSocket(VTLReportData* data) : data_(data) {}

CReportSocket::Busy::~Busy() {
    CReportSocket* const socket = socket_;
    if (--socket->depth_ == 0 && socket->orphan_) delete socket;
}

bool CReportSocket::Start() {
    Busy busy(this);
    return Connect();
}

void CReportSocket::Poll() {
    Busy busy(this);
    PollPending();
}

bool CReportSocket::Detach() {
    data_ = nullptr;
    if (depth_ == 0) return false;
    orphan_ = true;
    return true;
}

RequestBody CReportSocket::BuildRequest() {
    next_id_ = 0;
    if (data_ == nullptr) return ReportFrameBody({});
    return NextIds(FormatReportParams(data_->Params()));
}

RequestBody CReportSocket::NextIds(std::string text) {
    const std::vector<std::uint32_t>& ids = data_->NodeIds();
    while (next_id_ < ids.size()) {
        const std::string item = FormatNodeId(ids[next_id_]);
        if (text.size() + item.size() > kReportFrameText) break;
        text += item;
        ++next_id_;
    }
    return ReportFrameBody(text);
}

void CReportSocket::SendPending(int error) {
    for (;;) {
        CServerSocket::SendPending(error);
        if (error != 0 || IsDone() || FramePending() || data_ == nullptr) return;
        if (next_id_ >= data_->NodeIds().size()) {
            next_id_ = 0;
            return;
        }
        // The frame before has gone: the next ids at once, with the next sequence number.
        if (!SetSendFrame(NextIds({}))) {
            OnDone(kResultRequestMalformed);
            return;
        }
        WatchWrites();
    }
}

bool CReportSocket::OnReply(const char* data, unsigned length, bool more) {
    if (data_ == nullptr || IsDone()) return false;
    const bool go_on = data_->ParseReply(data, length, more);  // may let the object go
    if (!go_on) OnDone(0);
    return go_on;
}

void CReportSocket::OnDone(int code) {
    if (reported_) return;
    reported_ = true;
    const int result = code != 0 ? code : LastError();
    CServerSocket::OnDone(code);
    if (data_ != nullptr) data_->OnComplete(result);  // may let the object go
    ShutdownAndClose();
}

void CReportSocket::OnConnect(int error) {
    Busy busy(this);
    CServerSocket::OnConnect(error);
}

void CReportSocket::OnSend(int error) {
    Busy busy(this);
    CServerSocket::OnSend(error);
}

void CReportSocket::OnReceive(int error) {
    Busy busy(this);
    CServerSocket::OnReceive(error);
}

void CReportSocket::OnClose(int error) {
    Busy busy(this);
    CServerSocket::OnClose(error);
    // The end of the reply ends the request: "DONE" goes to the server, the connection closes.
    if (!reported_) OnDone(0);
}

}  // namespace console
