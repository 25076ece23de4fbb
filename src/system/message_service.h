// The one way the engine talks to the user: error boxes (a short beep first), question boxes
// that return the button pressed, and beeps. The main window implements MessageService over
// real message boxes; tests and the command-line driver use RecordingMessageService.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qob {

// Caption of every notification and question box of the program.
inline constexpr std::string_view kNotificationCaption = "QOB V7.5a Notification message";

enum class MessageButton { Ok, Cancel, Yes, No };

// Which buttons a box offers.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

enum class MessageIcon { Exclamation, Warning, Question, Information, Critical };

// One box as it is asked for.
struct MessageBox {
    std::string text;
    std::string caption{kNotificationCaption};
    MessageButtons buttons = MessageButtons::Ok;
    MessageButton defaultButton = MessageButton::Ok;
    MessageIcon icon = MessageIcon::Exclamation;
};

// Implementations must be callable from any thread: a worker that shows a box waits for the
// answer, the main thread never waits for a worker.
class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows the box modally and returns the button pressed.
    virtual MessageButton Show(const MessageBox& box) = 0;
    // Sounds the display's bell (frequency in Hz, duration in ms). A real implementation goes
    // the platform's one beep path (platform/beep.h); a recording one only records.
    virtual void Beep(int frequencyHz, int durationMs) = 0;
};

// The program's error box: a 50 Hz, 50 ms beep, then a moveable OK box with the exclamation
// icon and the notification caption. Returns when the user has closed it.
void ShowError(MessageService& messages, std::string_view text);

// A question box with the notification caption; returns the button pressed.
MessageButton AskQuestion(MessageService& messages, std::string_view text, MessageButtons buttons,
                          MessageButton defaultButton, MessageIcon icon);

// Records every box and beep and answers questions as told: from a queue of answers first,
// then with the default answer (Ok for an OK box whatever the default).
class RecordingMessageService : public MessageService {
public:
    struct Beeped {
        int frequencyHz;
        int durationMs;
    };
    // One recorded event in order: a box, or a beep (box.text empty, isBeep set).
    struct Event {
        bool isBeep = false;
        MessageBox box;
        Beeped beep{};
    };

    MessageButton Show(const MessageBox& box) override;
    void Beep(int frequencyHz, int durationMs) override;

    // Answer for question boxes when the queue is empty. An answer the box does not offer is
    // mapped to the box's default button.
    void SetDefaultAnswer(MessageButton answer);
    void QueueAnswer(MessageButton answer);

    std::vector<MessageBox> Boxes() const;
    std::vector<std::string> Texts() const;
    std::vector<Beeped> Beeps() const;
    std::vector<Event> Events() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::deque<MessageButton> answers_;
    MessageButton defaultAnswer_ = MessageButton::Ok;
};

// True when the box offers this button.
bool BoxOffers(MessageButtons buttons, MessageButton button);

} // namespace qob
