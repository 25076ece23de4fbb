// Error and question boxes over the message service, and the recording fake.
#include "system/message_service.h"

namespace qob {

void ShowError(MessageService& messages, std::string_view text) {
    // The beep must come first, because Show does not return until the box is closed.
    messages.Beep(50, 50);
    // Caption, OK button and exclamation icon come from the defaults of MessageBox, so changing
    // those defaults changes every error box.
    MessageBox box;
    box.text = std::string(text);
    messages.Show(box);
}

MessageButton AskQuestion(MessageService& messages, std::string_view text, MessageButtons buttons,
                          MessageButton defaultButton, MessageIcon icon) {
    MessageBox box;
    box.text = std::string(text);
    box.buttons = buttons;
    box.defaultButton = defaultButton;
    box.icon = icon;
    return messages.Show(box);
}

bool BoxOffers(MessageButtons buttons, MessageButton button) {
    switch (buttons) {
    case MessageButtons::Ok:
        return button == MessageButton::Ok;
    case MessageButtons::OkCancel:
        return button == MessageButton::Ok || button == MessageButton::Cancel;
    case MessageButtons::YesNo:
        return button == MessageButton::Yes || button == MessageButton::No;
    case MessageButtons::YesNoCancel:
        return button != MessageButton::Ok;
    }
    // Reached only by a value outside the enumeration, which offers no button.
    return false;
}

// Records the box before choosing an answer, so a box is listed whatever the answer is. The lock
// covers both steps, which keeps events and queued answers in step when several threads show
// boxes.
MessageButton RecordingMessageService::Show(const MessageBox& box) {
    std::lock_guard lock(mutex_);
    Event event;
    event.box = box;
    events_.push_back(std::move(event));
    // An OK box leaves the queue alone, so a test queues answers for its question boxes only.
    if (box.buttons == MessageButtons::Ok) return MessageButton::Ok;
    MessageButton answer = defaultAnswer_;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    // A queued answer is used up even when it does not fit: with Cancel queued, a YesNo box whose
    // default is No returns No, and the next question takes the next answer. The initial default
    // answer Ok likewise gives a YesNo box's default button.
    return BoxOffers(box.buttons, answer) ? answer : box.defaultButton;
}

void RecordingMessageService::Beep(int frequencyHz, int durationMs) {
    std::lock_guard lock(mutex_);
    Event event;
    event.isBeep = true;
    event.beep = {frequencyHz, durationMs};
    events_.push_back(std::move(event));
}

void RecordingMessageService::SetDefaultAnswer(MessageButton answer) {
    std::lock_guard lock(mutex_);
    defaultAnswer_ = answer;
}

void RecordingMessageService::QueueAnswer(MessageButton answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<MessageBox> RecordingMessageService::Boxes() const {
    std::lock_guard lock(mutex_);
    std::vector<MessageBox> boxes;
    for (const Event& event : events_)
        if (!event.isBeep) boxes.push_back(event.box);
    return boxes;
}

std::vector<std::string> RecordingMessageService::Texts() const {
    std::vector<std::string> texts;
    // Boxes takes the lock itself. Locking here as well would deadlock, because std::mutex is not
    // recursive.
    for (const MessageBox& box : Boxes())
        texts.push_back(box.text);
    return texts;
}

std::vector<RecordingMessageService::Beeped> RecordingMessageService::Beeps() const {
    std::lock_guard lock(mutex_);
    std::vector<Beeped> beeps;
    for (const Event& event : events_)
        if (event.isBeep) beeps.push_back(event.beep);
    return beeps;
}

std::vector<RecordingMessageService::Event> RecordingMessageService::Events() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // recording.
    std::lock_guard lock(mutex_);
    return events_;
}

// Forgets events and unused answers, but keeps the answer given to SetDefaultAnswer.
void RecordingMessageService::Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    answers_.clear();
}

} // namespace qob
