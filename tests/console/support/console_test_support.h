#pragma once
// What the console's tests share: the request dialogs' window in the headless host, message boxes
// answered by a script, a request socket that records what it is handed, a peer on a loopback
// port that answers each connection with chosen bytes, and a relay that records what a console
// sends to the engine.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/request_window.h"
#include "console/server_request_dlg.h"
#include "console/server_socket.h"
#include "platform/net/tcp_socket.h"
#include "platform/ui/wx/message_box.h"

namespace console_test {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b);
Bytes TextBytes(std::string_view text, bool with_nul = true);
// A frame as the header table lays it out, byte by byte: "Orbisal" NUL "VR" 4 0, then Sequence,
// Kind and Length big-endian, then the data.
Bytes FrameBytes(std::uint16_t sequence, std::uint16_t kind, const Bytes& data);
Bytes ReplyFrame(std::uint16_t sequence, const Bytes& data);

// The request dialogs' window in the headless host: it keeps the texts, the enabled controls, the
// shown state and the wait cursor, and runs its modal run as a nested loop of the host.
class HeadlessRequestWindow : public console::RequestWindow {
public:
    explicit HeadlessRequestWindow(platform::ui::DialogTemplate table);

    int RunModalHidden(const std::function<void()>& init) override;
    void Show() override { shown_ = true; }
    void End(int code) override;
    bool HasControl(int id) const override;
    void SetControlText(int id, std::string_view text) override;
    void EnableControl(int id, bool enable) override { enabled_[id] = enable; }
    void SetWaitCursor(bool on) override { wait_cursor_ = on; }

    // The user presses a button.
    void Press(int id);

    const platform::ui::DialogTemplate& Table() const { return table_; }
    bool Shown() const { return shown_; }
    bool WaitCursor() const { return wait_cursor_; }
    bool Enabled(int id) const;
    // The control's text: the table's until the dialog set another.
    std::string Text(int id) const;
    // Every text set on a control, in order.
    std::vector<std::string> TextsOf(int id) const;
    // Runs when the dialog sets a control's text.
    std::function<void(int id, const std::string& text)> on_text;

private:
    platform::ui::DialogTemplate table_;
    std::map<int, std::vector<std::string>> texts_;
    std::map<int, bool> enabled_;
    bool shown_ = false;
    bool wait_cursor_ = false;
    bool ended_ = false;
    int code_ = 0;
};

// Headless windows for every request dialog while it lives.
class ScopedHeadlessRequestWindows {
public:
    ScopedHeadlessRequestWindows();
    ~ScopedHeadlessRequestWindows();
    ScopedHeadlessRequestWindows(const ScopedHeadlessRequestWindows&) = delete;
    ScopedHeadlessRequestWindows& operator=(const ScopedHeadlessRequestWindows&) = delete;

    // Runs on each window made, before its dialog starts.
    std::function<void(HeadlessRequestWindow&)> on_made;
    int Made() const { return made_; }

private:
    console::RequestWindowMaker previous_;
    int made_ = 0;
};

// Message boxes answered from a queue (IDCANCEL once it is empty), every one written down.
class ScriptedBoxes {
public:
    struct Box {
        std::string text;
        platform::ui::MessageBoxLayout layout;
    };
    ScriptedBoxes();
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void Answer(int code) { answers_.push_back(code); }
    const std::vector<Box>& Shown() const { return shown_; }
    std::vector<std::string> Texts() const;
    // Runs as each box shows, before it is answered.
    std::function<void(const Box&)> on_box;

private:
    std::deque<int> answers_;
    std::vector<Box> shown_;
};

// A request socket that sends `body` and writes down each frame it is handed; the end of the
// connection ends the request with 0, an "Error:%X" frame with its number. The result goes to
// `owner` (message 1225, posted) while the owner's dialog runs.
class RecordingSocket : public console::CServerSocket {
public:
    explicit RecordingSocket(console::RequestBody body, console::CServerRequestDlg* owner = nullptr);

    struct Frame {
        std::string data;
        bool more = false;
    };
    const std::vector<Frame>& Frames() const { return frames_; }
    // Whether the end of the connection was handed over.
    bool SawEnd() const { return saw_end_; }
    std::optional<int> Result() const { return result_; }
    void Reset() override;

protected:
    void OnDone(int code) override;
    console::RequestBody BuildRequest() override { return body_; }
    bool OnReply(const char* data, unsigned length, bool more) override;

private:
    console::RequestBody body_;
    console::CServerRequestDlg* owner_;
    std::vector<Frame> frames_;
    bool saw_end_ = false;
    std::optional<int> result_;
};

// A server on a loopback port of its own. Each connection it accepts reads one request frame and
// is answered by the script's steps: each step writes its bytes and then, when asked, waits until
// the test calls Go. After the steps it shuts its sending side down (or closes at once), and reads
// what the client still sends until the client shuts down or closes.
class LoopbackPeer {
public:
    struct Step {
        Bytes bytes;
        bool wait_for_go = false;
    };
    struct Answer {
        std::vector<Step> steps;
        // Keeps the connection up without a word until the test ends.
        bool hold = false;
        // Closes right after reading the request, without a word.
        bool close_at_once = false;
    };
    struct Connection {
        Bytes request;   // the first frame, whole
        Bytes after;     // what the client sent after it
        bool client_shut_down = false;
        bool finished = false;
    };
    using Script = std::function<Answer(int index, const Bytes& request)>;

    explicit LoopbackPeer(Script script);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::vector<Connection> Connections() const;
    // The steps written so far (all connections).
    int StepsWritten() const;
    void Go();

private:
    void Serve();
    void Handle(int index, platform::net::TcpSocket& socket);

    Script script_;
    platform::net::TcpSocket listener_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Connection> connections_;
    int steps_written_ = 0;
    int goes_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// A relay on a loopback port of its own to a server's port, which writes down the bytes each
// client connection sends.
class RecordingRelay {
public:
    explicit RecordingRelay(std::uint16_t server_port);
    ~RecordingRelay();
    RecordingRelay(const RecordingRelay&) = delete;
    RecordingRelay& operator=(const RecordingRelay&) = delete;

    std::uint16_t Port() const { return port_; }
    // What each connection's client sent so far, in the order they came.
    std::vector<Bytes> Sent() const;

private:
    void Serve();
    void Pump(std::size_t index, platform::net::TcpSocket client);

    std::uint16_t server_port_;
    platform::net::TcpSocket listener_;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Bytes> sent_;
    bool stopping_ = false;
    std::vector<std::thread> pumps_;
    std::thread thread_;
};

// The request codes of the frames in a stream a client sent (frames of kind 8, in order).
std::vector<std::uint16_t> RequestCodes(const Bytes& stream);

// A loopback port no listener has now (bound and let go).
std::uint16_t FreeLoopbackPort();

}  // namespace console_test
