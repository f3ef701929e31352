// Cost of a frame step with 60 slides on the field at once (4 of them fans), each star travelling
// and asking the touch layer about its next sensor while one finger rests on the centre; against
// the same screen without slides. Reports the median and 99th percentile per frame, and the part
// objects' count and the memory the slide maker took for heads, parts and stars.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/ConfKey.h"
#include "core/TimelineBuilder.h"
#include "gameplay/CreateNotes.h"
#include "gameplay/GameNoteFactory.h"
#include "input/InputManager.h"
#include "judging/NoteManager.h"
#include "notes/MoveSlide.h"
#include "notes/SlideArt.h"
#include "notes/SlideNoteMaker.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/headless/HeadlessHost.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/PlayState.h"
#include "ui/GameField.h"

namespace {
// Times the frame step of a headless game scene twice, once with an empty field and once under a
// generated slide chart, and prints both with the slides' memory cost. Replaced global allocation
// operators keep a running byte count, and differences of that count around the art loading and
// around each slide maker call give the memory figures. Measure builds the scene, lets the
// timeline builder drive the note factory and its wrapped slide maker, then steps the host and
// times each step. The builder needs the factory, the sink's score manager and the slide maker in
// place before it runs.
std::atomic<long long> liveBytes{0};
}

// Live heap bytes, for the memory the slides take. GCC sees free() on memory from the (replaced)
// operator new and warns, but that pairing is exactly what a replacement does.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    // malloc(0) may return null, which would look like a failed allocation here, so an empty
    // request takes one byte.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (!p) throw std::bad_alloc();
    // Counts the block's usable size, not n, because operator delete can read the same figure back
    // from the pointer alone. Additions and subtractions therefore match for each block.
    liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}
void operator delete(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, since the pointer may not be examined afterwards.
    liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
// The size argument is ignored: the count works in usable sizes, which can be larger than what was
// asked for.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace korvex {
namespace {

// Passes timing and score totals on to the score manager, drops the fade and judge line timers,
// and prints chart errors without stopping the run. score is used unchecked, so it must be set
// before the builder runs.
class NullSink : public TimelineSink {
  public:
    ScoreManager* score = nullptr;
    void SetFadeTimer(bool, float, float, float) override {}
    void SetJudgeLineTimer(bool, float) override {}
    void SetTimer(float time, int life) override { score->SetTimer(time, life); }
    void SetMaxScore(int tap, int hold, int slide, int brk) override {
        score->SetMaxScore(tap, hold, slide, brk);
    }
    void SetInit() override { score->SetInit(); }
    void ShowError(const std::string& message) override {
        std::fprintf(stderr, "chart: %s\n", message.c_str());
    }
};

// Stands in for the music: each frame it copies the host's time into the play clock and keeps the
// loaded and judging flags up.
class Clock : public Component {
  public:
    Clock() = default;
    Clock(const Clock&) = default;
    void Update() override {
        PlayState::nowTime = static_cast<float>(Host::Current().time().realtimeSinceStartup);
        PlayState::MusicLoaded = PlayState::JudgeStart = true;
    }
};

// 60 slide cells 0.05 s apart, each travelling 8 s ([1:4] at 120 BPM): from 3.5 s to 11 s every
// star is on its way.
std::string Chart() {
    // Paths from button 1; each cell turns every digit to its own head button.
    const char* shapes[] = {"1-5",  "1^3",  "1>6", "1<4", "1v3",  "1p5",   "1q7",
                            "1pp5", "1qq2", "1s5", "1z5", "1V35", "1-4q7", "1w5"};
    std::string s = "(120){40}";
    int fans = 0;
    for (int i = 0, k = 0; i < 60; ++i) {
        // True for cells 7, 22, 37 and 52, so 60 cells give exactly four fans.
        const bool fan = i % 15 == 7 && fans < 4;
        // k moves on only for cells that are not fans, so the first 13 shapes keep their order:
        // cell 6 takes shapes[6], cell 7 the fan, cell 8 shapes[7].
        std::string path = fan ? shapes[13] : shapes[k++ % 13];
        fans += fan;
        const int turn = i % 8;
        for (char& c : path) {
            // Turns button digits round the ring of eight and leaves the shape letters alone. Cell
            // 12 has turn 4, so "1V35" becomes "5V71": 5 gives (4 + 4) % 8 = 0, which is button 1.
            if (c >= '1' && c <= '8') c = static_cast<char>('1' + (c - '1' + turn) % 8);
        }
        s += path + "[1:4],";
    }
    return s + "E";
}

struct Run {
    std::vector<double> frames;  // seconds per frame step
    int parts = 0, stars = 0, slides = 0;
    long long makerBytes = 0;
    long long artBytes = 0;
};

// Both runs build the same scene and differ only in whether the chart is fed to the builder. The
// host is declared before the factory and builder, so it is destroyed after them.
Run Measure(bool slides) {
    CreateNotes::Reset();
    HeadlessHost host(600, 960, 1.0 / 120.0);
    Run run;
    // The shared pictures first, so the maker's share is the objects alone.
    std::vector<std::shared_ptr<Texture>> art;
    const long long artBefore = liveBytes.load();
    for (bool each : {false, true}) {
        art.push_back(SlideArt::Part(each));
        art.push_back(SlideArt::Bar(each));
        art.push_back(SlideArt::Star(each));
    }
    for (int c = 0; c < 3; ++c) {
        for (bool ex : {false, true}) {
            for (bool several : {false, true})
                art.push_back(SlideArt::Head(static_cast<NoteArt::Colour>(c), ex, several));
        }
    }
    for (int v = 0; v < static_cast<int>(SlideArt::Variant::MAX); ++v) {
        for (int j = 0; j < static_cast<int>(SlideArt::Judge::MAX); ++j)
            art.push_back(
                SlideArt::JudgePicture(static_cast<SlideArt::Variant>(v), static_cast<SlideArt::Judge>(j)));
    }
    // art still holds every picture here, so none has been freed from the count; the vector's own
    // small buffer is included.
    run.artBytes = liveBytes.load() - artBefore;
    NullSink sink;
    std::unique_ptr<GameNoteFactory> factory;
    std::unique_ptr<TimelineBuilder> builder;
    host.scenes().Register("Bench", [&](Scene& s) {
        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->orthographicSize = 8.0f;
        GameObject* driver = s.CreateGameObject("CreateNotes");
        driver->AddComponent<Clock>();
        auto* manager = driver->AddComponent<NoteManager>();
        GameField::Parts field = GameField::Build(s, 0, InputManager::SCENE::GAME);
        SensorLayout::Apply(field.sensors, host.preferences());
        manager->objParentSensor = {field.sensors.original, field.sensors.circle};
        GameObject* achievement = s.CreateGameObject("Achievement");
        achievement->SetTag("Achievement");
        sink.score = achievement->AddComponent<ScoreManager>();
        // The score manager reads the same play clock that Clock writes.
        sink.score->songClock = [] { return PlayState::nowTime; };
        for (const char* tag : {"NotesSE", "BreakSE", "SlideSE"}) {
            GameObject* player = s.CreateGameObject(tag);
            player->SetTag(tag);
            player->AddComponent<AudioSource>();
        }
        GameObject* hanger = s.CreateGameObject("SlidePartsHanger");
        hanger->SetTag("SlidePartsHanger");
        GameObject* notes = s.CreateGameObject("Notes");
        factory = std::make_unique<GameNoteFactory>(s, *manager, notes);
        factory->judgements = sink.score;
        builder = std::make_unique<TimelineBuilder>(*factory, sink);
        factory->SetStopLists(builder->StopTiming, builder->StopLength);
        SlideNoteMaker maker(s, notes, builder->StopTiming, builder->StopLength, hanger);
        maker.judgements = sink.score;
        // The maker is local to this callback, so the lambda keeps its own copy, taken after
        // judgements was set. The difference is net: temporaries freed within the call cancel out.
        factory->slideMaker = [&run, maker](const NotePlan& n) {
            const long long before = liveBytes.load();
            GameObject* head = maker(n);
            run.makerBytes += liveBytes.load() - before;
            return head;
        };
        if (slides) builder->Run(Chart(), 1.0f, TimelineOptions{});
        run.parts = static_cast<int>(hanger->transform().children().size());
    });
    // A failed load returns no frames, and Percentile then reports 0.
    if (!host.LoadScene("Bench").ok()) return run;
    host.RunFrames(1);
    for (GameObject* o : factory->notes()) {
        if (auto* head = o->GetComponent<MoveSlide>()) {
            ++run.slides;
            run.stars += static_cast<int>(head->objStar.size());
        }
    }
    host.TouchDown(0.5, 0, host.WorldToScreen({0, 0}));
    // Frames up to 4 s are left out, and the loop ends at 10.5 s, so samples fall while all the
    // stars are moving.
    host.RunUntilTime(4.0);
    // The host's clock decides when to stop, while the steady clock measures the real cost of each
    // step.
    while (host.hostTime() < 10.5) {
        const auto t0 = std::chrono::steady_clock::now();
        host.Step(1.0 / 120.0);
        run.frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    host.TouchUp(host.hostTime() + 0.01, 0, host.WorldToScreen({0, 0}));
    return run;
}

// Picks the nearest rank without interpolating. For 780 samples and p = 0.99, 0.99 * 779 + 0.5 =
// 771.71, so index 771 is taken. v is a copy, so sorting leaves the caller's frames in time order.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

}  // namespace
}  // namespace korvex

int main() {
    using namespace korvex;
    const Run empty = Measure(false);
    const Run full = Measure(true);
    std::printf("frame step, field without notes: median %.1f us, p99 %.1f us (%zu frames)\n",
                Percentile(empty.frames, 0.5) * 1e6, Percentile(empty.frames, 0.99) * 1e6,
                empty.frames.size());
    std::printf(
        "frame step, %d slides travelling (%d stars, %d parts): median %.1f us, p99 %.1f us (%zu frames)\n",
        full.slides, full.stars, full.parts, Percentile(full.frames, 0.5) * 1e6,
        Percentile(full.frames, 0.99) * 1e6, full.frames.size());
    // Bytes per part divides the whole maker total by the part count, so heads and stars are
    // spread over the parts.
    std::printf(
        "slide objects (heads, parts, stars, picture objects): %.1f KiB, %.0f bytes per part; "
        "shared slide art: %.1f KiB\n",
        static_cast<double>(full.makerBytes) / 1024.0,
        full.parts > 0 ? static_cast<double>(full.makerBytes) / full.parts : 0.0,
        static_cast<double>(full.artBytes) / 1024.0);
    return 0;
}
