// SPDX-FileCopyrightText: 2026 the plataora maintainers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/faulty_route.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plataora::test {

using Clock = std::chrono::steady_clock;

struct FaultyRoute::Link {
    int client = -1;
    int server = -1;
    bool taken = false; // taken and never answered
    Clock::time_point takenAt;
    bool startup = true; // packets without a type byte until the startup message
    bool cancelRequest = false;
    QByteArray fromClient; // not yet a whole message
    QByteArray heldBack;
};

namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

quint32 bigEndian(const QByteArray& b, int at)
{
    return quint32(quint8(b[at])) << 24 | quint32(quint8(b[at + 1])) << 16 | quint32(quint8(b[at + 2])) << 8
        | quint32(quint8(b[at + 3]));
}

void sendAll(int fd, const QByteArray& bytes)
{
    for (qsizetype sent = 0; fd >= 0 && sent < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.constData() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

void closeLink(int& client, int& server)
{
    for (int* fd : {&client, &server}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

} // namespace

LoopbackListener listenOnLoopback(int backlog)
{
    LoopbackListener out;
    out.fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (out.fd < 0 || ::bind(out.fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(out.fd, backlog) != 0
        || ::getsockname(out.fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (out.fd >= 0)
            ::close(out.fd);
        return {};
    }
    out.port = ntohs(address.sin_port);
    return out;
}

FaultyRoute::FaultyRoute(int serverPort) : serverPort_(serverPort)
{
    const LoopbackListener listener = listenOnLoopback(16);
    if (listener.fd < 0)
        return;
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { run(); });
}

FaultyRoute::~FaultyRoute()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    for (const auto& link : links_)
        closeLink(link->client, link->server);
    if (listener_ >= 0)
        ::close(listener_);
}

void FaultyRoute::cutAll()
{
    cut_ = true;
    while (cut_)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void FaultyRoute::accept()
{
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0)
        return;
    auto link = std::make_unique<Link>();
    link->client = client;
    if (mode_ == Mode::TakeNoNewConnections) {
        link->taken = true;
        link->takenAt = Clock::now();
    } else {
        link->server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in server = loopback(serverPort_);
        if (::connect(link->server, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0)
            closeLink(link->client, link->server);
    }
    links_.push_back(std::move(link));
}

/// Passes the client's whole messages on, or holds them back, or drops the link.
void FaultyRoute::fromClient(Link& link)
{
    for (;;) {
        QByteArray& in = link.fromClient;
        const int header = link.startup ? 4 : 5;
        if (in.size() < header)
            return;
        const qsizetype size = (link.startup ? 0 : 1) + bigEndian(in, header - 4);
        if (size < header || in.size() < size || (link.startup && size < 8))
            return;
        const QByteArray message = in.left(size);
        in.remove(0, size);
        if (link.startup) {
            constexpr quint32 kCancelRequest = 80877102, kSslRequest = 80877103, kGssRequest = 80877104;
            const quint32 code = bigEndian(message, 4);
            if (code == kCancelRequest) {
                if (mode_ == Mode::LoseCancelRequests) {
                    closeLink(link.client, link.server);
                    return;
                }
                link.cancelRequest = true;
            } else if (code != kSslRequest && code != kGssRequest) {
                link.startup = false;
            }
        } else if (link.heldBack.isEmpty() && mode_ == Mode::CancelBeforeStatement && message[0] == 'Q'
                   && message.mid(5).startsWith("EXECUTE ")) {
            link.heldBack = message;
            continue;
        } else if (!link.heldBack.isEmpty()) {
            link.heldBack += message;
            continue;
        }
        sendAll(link.server, message);
    }
}

void FaultyRoute::releaseHeldBack(bool afterACancel)
{
    for (const auto& link : links_) {
        if (link->heldBack.isEmpty())
            continue;
        sendAll(link->server, link->heldBack);
        link->heldBack.clear();
        if (afterACancel)
            ++heldBack_;
    }
}

void FaultyRoute::run()
{
    Clock::time_point releaseAt = Clock::time_point::max();
    while (!stop_) {
        if (cut_) {
            for (const auto& link : links_)
                closeLink(link->client, link->server);
            cut_ = false;
        }
        // Taken connections end when the route mends, and, so that no
        // test waits for ever, after 45 seconds.
        for (const auto& link : links_) {
            if (link->taken
                && (mode_ != Mode::TakeNoNewConnections || Clock::now() - link->takenAt > std::chrono::seconds(45)))
                closeLink(link->client, link->server);
        }
        if (mode_ != Mode::CancelBeforeStatement)
            releaseHeldBack(false);
        // The cancel has reached the server, which has signalled the session: the
        // statement follows a moment later, as it would from a runner a step behind.
        if (Clock::now() >= releaseAt) {
            releaseHeldBack(true);
            releaseAt = Clock::time_point::max();
        }
        std::erase_if(links_, [](const auto& link) { return link->client < 0; });

        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        // For each watched socket: its link, and whether it is the link's server side.
        std::vector<std::pair<Link*, bool>> whose{{nullptr, false}};
        for (const auto& link : links_) {
            if (link->taken)
                continue;
            watched.push_back({link->client, POLLIN, 0});
            whose.emplace_back(link.get(), false);
            if (link->server >= 0) {
                watched.push_back({link->server, POLLIN, 0});
                whose.emplace_back(link.get(), true);
            }
        }
        if (::poll(watched.data(), watched.size(), 20) <= 0)
            continue;
        for (std::size_t i = 0; i < watched.size(); ++i) {
            if (watched[i].revents == 0)
                continue;
            Link* link = whose[i].first;
            if (!link) {
                accept();
                continue;
            }
            const int from = whose[i].second ? link->server : link->client;
            if (from < 0)
                continue;
            char buffer[16384];
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) {
                if (link->cancelRequest)
                    releaseAt = Clock::now() + std::chrono::milliseconds(500);
                closeLink(link->client, link->server);
            } else if (whose[i].second) {
                sendAll(link->client, QByteArray(buffer, n));
            } else {
                link->fromClient.append(buffer, n);
                fromClient(*link);
            }
        }
    }
}

} // namespace plataora::test
