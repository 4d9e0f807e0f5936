#pragma once

#include <QtGlobal>

#include <poll.h>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

// A listening TCP socket on 127.0.0.1 for test servers written on OpenSSL or
// plain sockets: a thread of its own accepts connections and serves each on a
// thread of its own, so neither waits for the test's event loop. Its
// sockets are non-blocking; serving waits only through waitFor, which gives
// up once the listener stops. The destructor stops it: it wakes every wait
// and joins every thread, however far a client has got.
// SIGPIPE is blocked on its threads: a write to a closed connection fails
// with EPIPE.
class LoopbackListener
{
public:
    // Serves one accepted connection (non-blocking); the listener closes it
    // once serve returns.
    using Serve = std::function<void(int socket)>;

    explicit LoopbackListener(Serve serve);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    quint16 port() const { return m_port; }
    // Connections accepted so far.
    int connections() const { return m_connections; }

    // Once true, serving should end: work that never waits (a client that
    // takes everything as fast as it comes) checks it.
    bool stopping() const { return m_stopping; }
    // Waits until one of sockets is ready for its events (revents set);
    // false once the listener stops.
    bool waitFor(pollfd *sockets, int count) const;
    bool waitFor(int socket, short events) const;

private:
    struct Connection
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void accept();
    void joinFinished();

    Serve m_serve;
    int m_socket = -1;
    int m_stop = -1;
    quint16 m_port = 0;
    std::atomic<int> m_connections = 0;
    std::atomic<bool> m_stopping = false;
    // Touched by the accepting thread only, until it is joined.
    std::list<Connection> m_running;
    std::thread m_acceptor;
};
