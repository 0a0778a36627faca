#pragma once
// The server side of local remote calls, in the steps a server takes: use an endpoint (the Unix
// stream socket run/<endpoint> of the machine root), register its interfaces, listen with at
// most N calls at once, and wait until another thread stops the listening.
//
// A socket file that no server answers on (left by a process that crashed) is replaced; one that
// a running server answers on makes UseEndpoint fail with kDuplicateEndpoint. The socket file is
// open to its owner only, and every caller's uid is checked again at bind.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/rpc/rpc_connection.h"
#include "platform/rpc/rpc_status.h"

namespace platform::rpc {

class Server {
public:
    Server();
    ~Server();  // stops the listening and waits for every connection to end
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Which uids are admitted; the server's own and root by default. Set before Listen.
    void SetAdmit(AdmitUid admit);
    // How long a connection may wait for its caller's next frame.
    void SetIdleTimeout(int milliseconds);

    Status UseEndpoint(const std::string& endpoint);
    Status RegisterInterface(const InterfaceId& id, Dispatcher dispatch);
    // Starts accepting calls on the endpoint, at most max_calls running at once.
    Status Listen(int max_calls);
    // Blocks until StopListening, then until every connection has ended; kNotListening when the
    // server does not listen. The endpoint's socket file is gone when it returns, so a caller
    // then finds no server rather than one that never answers.
    Status WaitListen();
    // Ends the listening: no further connection is accepted, connections waiting for their next
    // call end, calls running finish. kNotListening when it does not listen. Any thread.
    Status StopListening();
    // Forgets every interface once no connection runs any more.
    Status UnregisterAll();

    // The socket file in use (empty before UseEndpoint).
    std::string EndpointFile() const;

private:
    void AcceptLoop();
    void RunConnection(int fd);
    void CloseEndpoint();
    void JoinFinished();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    AdmitUid admit_;
    int idle_timeout_ms_ = 60000;
    std::vector<InterfaceEntry> interfaces_;
    std::string endpoint_file_;
    int listen_fd_ = -1;
    int stop_fd_ = -1;  // an eventfd, readable once the listening stops
    bool listening_ = false;
    bool stopped_ = false;
    int connections_ = 0;
    std::vector<std::thread> connection_threads_;
    std::vector<std::thread::id> finished_;
    std::unique_ptr<CallGate> gate_;
    std::thread acceptor_;
};

}  // namespace platform::rpc
