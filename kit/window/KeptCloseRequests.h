#pragma once

class QWindow;

// Closes a person asked of a window while a modal window blocks it. To Qt a
// window system's close request is user input: it waits while a handler
// turns the event loop without input (EventLoopYield), and reaches the
// program in the first event loop that takes input again. When that is the
// loop of a modal window the handler shows (its failure message), the
// window asked to close is blocked there, and Qt would drop the request.
//
// While one of these objects lives (the run of a modal window) such a
// request is kept instead. When one of them goes (its modal window has gone
// too), each kept request whose window no other modal window blocks any
// more is asked for again once the handler that showed it has returned to
// its event loop: it then takes effect as the person's own. A window a
// modal window still blocks (one that runs further out) keeps its request
// until that window's run has ended too.
class KeptCloseRequests
{
public:
    KeptCloseRequests();
    ~KeptCloseRequests();
    KeptCloseRequests(const KeptCloseRequests &) = delete;
    KeptCloseRequests &operator=(const KeptCloseRequests &) = delete;

    // Asks the window system to close the window, as the person's own
    // request does: queued with the person's input.
    static void askToClose(QWindow *window);
};
