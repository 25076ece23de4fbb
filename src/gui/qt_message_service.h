// The engine's message service over real message boxes. A box asked for by a worker thread is
// shown by the main thread while the worker waits for the answer. Tests put a responder in
// place of the boxes.
#pragma once

#include "system/message_service.h"

#include <functional>

class QWidget;

namespace qob {

class QtMessageService : public MessageService {
public:
    MessageButton Show(const MessageBox& box) override;
    void Beep(int frequencyHz, int durationMs) override;
};

// The service the windows use.
QtMessageService& WindowMessages();

// Answers every box instead of showing it (an empty function shows boxes again). Called on the
// main thread. Returns the responder it replaces.
using MessageResponder = std::function<MessageButton(const MessageBox&)>;
MessageResponder SetMessageResponder(MessageResponder responder);

// A box with a title of its own (start-up, exit and help boxes), owned by owner or the desktop.
MessageButton ShowMessageBox(const MessageBox& box, QWidget* owner);

} // namespace qob
