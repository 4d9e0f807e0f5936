#pragma once

#include <QObject>

#include <functional>

// The one thread on which the program talks to web servers: libcurl, its
// connections and every transfer live there, with an event loop of their
// own, so that nothing a peer sends and no TLS computation holds the thread
// that owns a socket. Started at the first Post.
//
// At aboutToQuit it stops for good, hooked to it as the application object
// is made, before anything else can connect to it: a quit that asks anything
// of the thread, a socket made inside aboutToQuit too, finds it stopped.
// Every transfer ends at the next pass of its callbacks (Stopping), the
// objects made on the thread go with it, and the quit waits for that at most
// 2 s; nothing starts it again. A call into a library that has not returned
// by then leaves the thread running (Ended is false), and the program then
// ends without running what could still be in its use.
namespace NetworkThread {

// Runs work on the network thread, in the order posted; work that has not
// run when the thread ends is dropped. What the work holds may be released on
// either thread (Qt's queue drops its last reference to the work where it
// happens to), so it must hold nothing that only the network thread may end.
// From Stop on nothing is posted and false is returned. Thread-safe.
bool Post(std::function<void()> work);

// The parent of the objects made on the thread: they go when it ends.
// Network thread only.
QObject *Home();

// True once the program quits: the transfers' callbacks end their transfer.
bool Stopping();

// Ends the thread for good: transfers end at their next pass, and it is
// waited for at most 2 s. Runs at aboutToQuit.
void Stop();

// False while a thread stopped by Stop still runs (nothing ended it in time).
bool Ended();

} // namespace NetworkThread
