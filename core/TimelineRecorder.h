#pragma once
// A factory and sink that keep plain records of everything the timeline build hands out:
// the chart inspector's view of a build, and what the tests look at.
#include <string>
#include <vector>

#include "core/NoteFactory.h"
#include "core/TimelineSink.h"

namespace korvex {

class TimelineRecorder : public NoteFactory, public TimelineSink {
  public:
    struct Fade {
        bool FadeIn = false;
        float start = 0, time = 0, alpha = 0;
    };
    struct JudgeLine {
        bool ON = false;
        float time = 0;
    };
    struct Life {
        float time = 0;
        int life = 0;
    };

    std::vector<NotePlan> notes;
    std::vector<Fade> fades;
    std::vector<JudgeLine> judgeLines;
    std::vector<Life> lifeChanges;
    int maxTap = -1, maxHold = -1, maxSlide = -1, maxBreak = -1;  // -1 until SetMaxScore
    bool initialised = false;
    std::vector<std::string> errors;

    void CreateNote(const NotePlan& note) override { notes.push_back(note); }
    void SetFadeTimer(bool FadeIn, float start, float time, float a) override {
        fades.push_back({FadeIn, start, time, a});
    }
    void SetJudgeLineTimer(bool ON, float time) override { judgeLines.push_back({ON, time}); }
    void SetTimer(float time, int life) override { lifeChanges.push_back({time, life}); }
    void SetMaxScore(int tap, int hold, int slide, int brk) override {
        maxTap = tap;
        maxHold = hold;
        maxSlide = slide;
        maxBreak = brk;
    }
    void SetInit() override { initialised = true; }
    void ShowError(const std::string& message) override { errors.push_back(message); }
};

}  // namespace korvex
