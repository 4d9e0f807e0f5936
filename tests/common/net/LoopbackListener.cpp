#include "tests/common/net/LoopbackListener.h"

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace {

// Only the calling thread's mask changes; threads it starts later inherit it.
void blockSigpipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

} // namespace

LoopbackListener::LoopbackListener(Serve serve)
    : m_serve(std::move(serve)), m_socket(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)),
      m_stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Port left at 0, so bind picks a free one; getsockname then reads the chosen port back into
    // the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || m_stop < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        listen(m_socket, SOMAXCONN) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("no listening socket on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, once m_socket, m_stop and m_port are set.
    m_acceptor = std::thread([this] { accept(); });
}

LoopbackListener::~LoopbackListener()
{
    m_stopping = true;
    const eventfd_t stop = 1;
    // Nothing reads the eventfd back, so it stays readable and every waitFor, now or later, sees
    // POLLIN on it.
    eventfd_write(m_stop, stop);
    // Joining the acceptor first means nothing adds to m_running any more, so the loop below walks
    // it alone.
    m_acceptor.join();
    for (Connection &connection : m_running)
        connection.thread.join();
    close(m_socket);
    close(m_stop);
}

bool LoopbackListener::waitFor(pollfd *sockets, int count) const
{
    // The stop eventfd is appended as the last entry; poll waits without bound and restarts after
    // EINTR.
    std::vector<pollfd> all(sockets, sockets + count);
    all.push_back({m_stop, POLLIN, 0});
    while (poll(all.data(), all.size(), -1) < 0)
        if (errno != EINTR)
            return false;
    // A stop request wins even when a caller's socket is ready too.
    if (all.back().revents)
        return false;
    for (int i = 0; i < count; ++i)
        sockets[i].revents = all[i].revents;
    return true;
}

bool LoopbackListener::waitFor(int socket, short events) const
{
    pollfd one{socket, events, 0};
    return waitFor(&one, 1);
}

void LoopbackListener::accept()
{
    blockSigpipe();
    while (waitFor(m_socket, POLLIN)) {
        // A connection that went away before accept4 makes it fail; the loop then waits again.
        const int connection = accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        ++m_connections;
        joinFinished();
        // Shared with the thread so joinFinished can tell, without blocking, which threads have
        // finished serving.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The thread inherits the signal mask of this one.
        std::thread thread([this, connection, done] {
            m_serve(connection);
            close(connection);
            *done = true;
        });
        m_running.push_back({std::move(thread), done});
    }
}

void LoopbackListener::joinFinished()
{
    // Only threads whose done flag is set are joined, so the join waits at most for the lambda to
    // return.
    m_running.remove_if([](Connection &connection) {
        if (!*connection.done)
            return false;
        connection.thread.join();
        return true;
    });
}
