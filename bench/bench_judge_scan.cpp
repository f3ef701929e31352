// Cost of finding the note a press judges, near the start and near the end of a long chart whose
// earlier notes are all done: the judge engine's per-button cursors against the plain scan from
// the first registered note. Charts of 4,000 and 16,000 taps (eight buttons in turn, 0.05 s
// apart) are built through the game's note factory in the headless host. Prints the time per press
// and the ratio end ÷ start and 16,000 ÷ 4,000 (flat is 1; the plain scan grows with the chart).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/TimelineBuilder.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameNoteFactory.h"
#include "judging/NoteManager.h"
#include "notes/NotesObject.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "state/PlayState.h"

namespace korvex {
namespace {

class NullSink : public TimelineSink {
  public:
    void SetFadeTimer(bool, float, float, float) override {}
    void SetJudgeLineTimer(bool, float) override {}
    void SetTimer(float, int) override {}
    void SetMaxScore(int, int, int, int) override {}
    void SetInit() override {}
    void ShowError(const std::string&) override {}
};

struct Chart {
    explicit Chart(int notes) {
        std::string stream = "(150){32}";
        for (int i = 0; i < notes; ++i) stream += std::to_string(i % 8 + 1) + ",";
        stream += "E";
        host.scenes().Register("Judge", [this, stream](Scene& s) {
            GameObject* driver = s.CreateGameObject("CreateNotes");
            manager = driver->AddComponent<NoteManager>();
            factory = std::make_unique<GameNoteFactory>(s, *manager, s.CreateGameObject("Notes"));
            builder = std::make_unique<TimelineBuilder>(*factory, sink);
            factory->SetStopLists(builder->StopTiming, builder->StopLength);
            builder->Run(stream, 1.0f, TimelineOptions{});
        });
        if (!host.LoadScene("Judge").ok()) std::abort();
        host.RunFrames(1);
    }
    // Every note before `index` done; the clock at its time. Returns its button.
    int At(int index) {
        for (int i = 0; i < static_cast<int>(manager->StorageNotes.size()); ++i) {
            auto* note = manager->StorageNotes[i]->GetComponent<NotesObject>();
            note->NoteCheck = i < index;
        }
        PlayState::nowTime = manager->bufTiming[index];
        return manager->StorageNotes[index]->GetComponent<NotesObject>()->NoteNo;
    }

    HeadlessHost host{600, 960, 1.0 / 120.0};
    NullSink sink;
    NoteManager* manager = nullptr;
    std::unique_ptr<GameNoteFactory> factory;
    std::unique_ptr<TimelineBuilder> builder;
};

// One chart per case: the notes closed by one case's presses stay closed.
Chart& ChartOf(int notes, bool atEnd, bool plain) {
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<Chart>> charts;
    auto& c = charts[{notes, atEnd, plain}];
    if (!c) c = std::make_unique<Chart>(notes);
    return *c;
}

// (notes, at end, plain scan) -> seconds per press
std::map<std::tuple<int, bool, bool>, double> perPress;

void BM_JudgeScan(benchmark::State& state) {
    const int notes = static_cast<int>(state.range(0));
    const bool atEnd = state.range(1) != 0;
    const bool plain = state.range(2) != 0;
    Chart& chart = ChartOf(notes, atEnd, plain);
    const int index = atEnd ? notes - 16 : 16;
    const int button = chart.At(index);
    int found = -1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        found = plain ? chart.manager->FindOpenNoteLinear(button) : chart.manager->FindOpenNote(button);
        benchmark::DoNotOptimize(found);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (found != index) state.SkipWithError("the press found another note");
    perPress[{notes, atEnd, plain}] = seconds / static_cast<double>(state.iterations());
    state.SetLabel(std::string(plain ? "plain scan" : "cursors") +
                   (atEnd ? ", near the end" : ", near the start"));
}

BENCHMARK(BM_JudgeScan)
    ->ArgsProduct({{4000, 16000}, {0, 1}, {0, 1}})
    ->ArgNames({"notes", "end", "plain"})
    ->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using korvex::perPress;
    for (bool plain : {false, true}) {
        const auto at = [&](int n, bool end) {
            auto it = perPress.find({n, end, plain});
            return it == perPress.end() ? 0.0 : it->second;
        };
        if (at(4000, false) <= 0 || at(16000, false) <= 0 || at(4000, true) <= 0) continue;
        std::printf(
            "%-10s per press: start %.0f ns, end of 16,000 %.0f ns; end/start %.2f; end 16,000/4,000 %.2f\n",
            plain ? "plain scan" : "cursors", at(16000, false) * 1e9, at(16000, true) * 1e9,
            at(16000, true) / at(16000, false), at(16000, true) / at(4000, true));
    }
    return 0;
}
