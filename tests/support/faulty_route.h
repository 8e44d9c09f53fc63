// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The way to a PostgreSQL server on the loopback address, broken as a network
// or a server may break it.

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace plataora::test {

/// A TCP socket listening on a free port of the loopback address; fd -1 where none could be made.
struct LoopbackListener {
    int fd = -1;
    int port = -1;
};
LoopbackListener listenOnLoopback(int backlog);

/// A loopback route to the throwaway server that breaks as a network or a
/// server may: it forwards every connection, or takes new ones and never
/// answers them, or loses cancel requests, or holds a statement back until a
/// cancel request has reached the server ahead of it. Its own thread serves
/// the connections from construction to destruction.
class FaultyRoute {
public:
    enum class Mode { Forward, TakeNoNewConnections, LoseCancelRequests, CancelBeforeStatement };

    explicit FaultyRoute(int serverPort);
    ~FaultyRoute();
    FaultyRoute(const FaultyRoute&) = delete;
    FaultyRoute& operator=(const FaultyRoute&) = delete;

    /// The port clients connect to; -1 where the route could not listen.
    int port() const { return port_; }
    void setMode(Mode mode) { mode_ = mode; }
    /// Ends every connection, as the program's own end with it; returns once done.
    void cutAll();
    /// Statements that reached the server only after a cancel request did.
    int statementsHeldBack() const { return heldBack_; }

private:
    struct Link;

    void accept();
    void fromClient(Link& link);
    void releaseHeldBack(bool afterACancel);
    void run();

    int serverPort_;
    int listener_ = -1;
    int port_ = -1;
    std::atomic<Mode> mode_{Mode::Forward};
    std::atomic<bool> stop_{false};
    std::atomic<bool> cut_{false};
    std::atomic<int> heldBack_{0};
    std::vector<std::unique_ptr<Link>> links_;
    std::thread thread_;
};

} // namespace plataora::test
