/*
 * Keeps a full history of dialogs beside a queue of the unanswered ones, whose front is the dialog
 * on show. Answer marks the record and moves the callback to a second list, which DeliverAnswers
 * later runs in answer order. isOpen can therefore turn false before the last callback has run.
 */
#include "platform/headless/HeadlessDialogs.h"

namespace korvex {

void HeadlessDialogs::ShowOk(std::string message, std::string okLabel, std::function<void()> onOk) {
    DialogRecord r;
    r.kind = DialogRecord::Kind::Ok;
    r.message = std::move(message);
    r.okLabel = std::move(okLabel);
    r.hostTime = clock_ ? clock_() : 0.0;
    records_.push_back(std::move(r));
    // An index, not a pointer, since records_ may move its elements as it grows.
    open_.push_back({records_.size() - 1, std::move(onOk), nullptr});
}

void HeadlessDialogs::ShowYesNo(std::string message, std::string yesLabel, std::string noLabel,
                                std::function<void(bool)> onChoice) {
    DialogRecord r;
    r.kind = DialogRecord::Kind::YesNo;
    r.message = std::move(message);
    r.okLabel = std::move(yesLabel);
    r.noLabel = std::move(noLabel);
    r.hostTime = clock_ ? clock_() : 0.0;
    records_.push_back(std::move(r));
    open_.push_back({records_.size() - 1, nullptr, std::move(onChoice)});
}

const DialogRecord* HeadlessDialogs::current() const {
    if (open_.empty()) return nullptr;
    // The pointer holds only until another dialog is shown, which can reallocate records_.
    return &records_[open_.front().record];
}

bool HeadlessDialogs::Answer(bool yes) {
    if (open_.empty()) return false;
    Open o = std::move(open_.front());
    open_.pop_front();
    DialogRecord& r = records_[o.record];
    r.answered = true;
    r.choseYes = r.kind == DialogRecord::Kind::Ok ? true : yes;
    answered_.push_back(std::move(o));
    return true;
}

void HeadlessDialogs::DeliverAnswers() {
    // Callbacks may open new dialogs or answer; take the list first.
    std::vector<Open> ready;
    // An answer given inside a callback lands in the emptied answered_ and waits for the next
    // call.
    ready.swap(answered_);
    for (Open& o : ready) {
        const DialogRecord& r = records_[o.record];
        if (o.onOk) o.onOk();
        if (o.onChoice) o.onChoice(r.choseYes);
    }
}

const std::string* HeadlessDialogs::currentMessage() const {
    const DialogRecord* d = current();
    return d ? &d->message : nullptr;
}

}  // namespace korvex
