#pragma once
// Dialogs without a window: every dialog shown is recorded, and a test answers the one on show.
// The answer's callback runs at the start of the next loop turn, as a tap on a real dialog would.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace korvex {

struct DialogRecord {
    enum class Kind { Ok, YesNo };
    Kind kind = Kind::Ok;
    std::string message;
    std::string okLabel;  // Ok: the button; YesNo: the yes button
    std::string noLabel;  // YesNo only
    double hostTime = 0;  // when it was asked for
    bool answered = false;
    bool choseYes = false;  // Ok dialogs answer "yes"
};

class HeadlessDialogs : public Dialogs {
  public:
    explicit HeadlessDialogs(std::function<double()> clock) : clock_(std::move(clock)) {}

    void ShowOk(std::string message, std::string okLabel, std::function<void()> onOk) override;
    void ShowYesNo(std::string message, std::string yesLabel, std::string noLabel,
                   std::function<void(bool yes)> onChoice) override;
    bool isOpen() const override { return !open_.empty(); }

    // Every dialog asked for, in order.
    const std::vector<DialogRecord>& records() const { return records_; }
    // The dialog on show, nullptr when none.
    const DialogRecord* current() const;
    const std::string* currentMessage() const override;
    // Answers the dialog on show (Ok dialogs take any answer); false when none is open.
    bool Answer(bool yes = true);

    // Host side: runs the callbacks of answered dialogs (start of a loop turn).
    void DeliverAnswers();

  private:
    struct Open {
        std::size_t record;
        std::function<void()> onOk;
        std::function<void(bool)> onChoice;
    };
    std::function<double()> clock_;
    std::vector<DialogRecord> records_;
    std::deque<Open> open_;
    std::vector<Open> answered_;
};

}  // namespace korvex
