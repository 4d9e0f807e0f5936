#pragma once

#include <QString>

#include <functional>

class ccMsgBox;
class WindowQVR;

// The message-box service: every plain message of the program.
namespace CoreApplication {

// Shows the text in a new message window: the part before the first empty
// line as the bold header, the rest as the description. The form: a sheet
// on parent when asSheet and a parent is given, else a modal window when
// modal, else a modeless one. With modal it returns when the user has
// dismissed the message. Callable from any thread: the message is shown on
// the main thread while the caller waits for it.
void MsgBoxQVR(const QString &text, bool quoteFix, bool modal, bool asSheet, WindowQVR *parent);

// Fills the body with the text and sets the height of its window, at most
// the available height of the window's screen.
void MsgBoxQVR_Setup(ccMsgBox *box, const QString &text, bool quoteFix);

// While a sink is installed, MsgBoxQVR hands it the header and description
// (on the main thread) instead of opening a window: tests and runs without
// a person at the screen. An empty function removes it.
using MessageSink = std::function<void(const QString &header, const QString &description)>;
void SetMessageSink(MessageSink sink);
// The installed sink; empty when none is.
MessageSink CurrentMessageSink();

} // namespace CoreApplication
