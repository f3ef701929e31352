// Cost of one headless loop turn with a full screen of sprites, plus the 32 overlap queries the
// touch layer makes in a busy frame (17 sensors asked about by a few fingers and slide stars).
// Reports the time per frame at 5,000 and 20,000 sprites and their ratio (linear growth is 4),
// and the heap allocations per frame (the loop should make none).
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

#include "platform/CircleCollider2D.h"
#include "platform/Physics2D.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessHost.h"

namespace {
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions. GCC sees free() on memory from the
// (replaced) operator new and warns, but that pairing is exactly what a replacement does.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace korvex {
namespace {

// A note-like component: moves outwards along its lane every frame and wraps.
class Mover : public Component {
  public:
    Mover(float angle, float speed) : dx_(std::cos(angle) * speed), dy_(std::sin(angle) * speed) {}
    Mover(const Mover&) = default;
    void Update() override {
        Transform& t = transform();
        Vector3 p = t.localPosition();
        const float dt = engine().time().deltaTime;
        p.x += dx_ * dt;
        p.y += dy_ * dt;
        if (p.x * p.x + p.y * p.y > 16.0f) p = {0, 0, 0};
        t.SetLocalPosition(p);
    }

  private:
    float dx_, dy_;
};

void BuildScreen(HeadlessHost& host, int sprites, int colliders) {
    auto texture = Texture::Create(Image{4, 4, std::vector<std::uint8_t>(64, 255)});
    host.scenes().Register("Bench", [=](Scene& s) {
        GameObject* notes = s.CreateGameObject("NotesHanger");
        for (int i = 0; i < sprites; ++i) {
            GameObject* o = s.CreateGameObject("note", notes);
            const float angle = static_cast<float>(i % 8) * 0.785398f + 0.39f;
            o->transform().SetLocalPosition({0.0005f * static_cast<float>(i % 4000), 0, 0});
            auto* sr = o->AddComponent<SpriteRenderer>(texture);
            sr->SetSortingLayerName("Notes");
            sr->sortingOrder = i % 50;
            o->AddComponent<Mover>(angle, 1.0f + static_cast<float>(i % 7));
        }
        GameObject* field = s.CreateGameObject("Sensors");
        for (int i = 0; i < colliders; ++i) {
            GameObject* c = s.CreateGameObject("Sensor", field);
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(colliders);
            const float r = 0.5f + 3.5f * static_cast<float>(i % 5) / 4.0f;
            c->transform().SetLocalPosition({r * std::cos(a), r * std::sin(a), 0});
            c->SetTag("Sensor_" + std::to_string(i % 17));
            c->AddComponent<CircleCollider2D>(0.4f);
        }
    });
    if (!host.LoadScene("Bench").ok()) std::abort();
    host.RunFrames(2);  // Awake, Start and the first steps are not what we measure
}

void BM_FrameLoop(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    HeadlessHost host(1200, 1920, 1.0 / 120.0);
    BuildScreen(host, sprites, 200);
    std::array<Collider2D*, 10> hits{};
    long found = 0;
    long frames = 0;
    const long before = allocations.load();
    for (auto _ : state) {
        host.RunFrames(1);
        for (int q = 0; q < 32; ++q) {
            const float a = static_cast<float>(q) * 0.19635f + static_cast<float>(frames % 8) * 0.1f;
            const Vector2 at{3.0f * std::cos(a), 3.0f * std::sin(a)};
            found += host.physics().OverlapCircle(at, 0.3f, hits);
        }
        ++frames;
    }
    benchmark::DoNotOptimize(found);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
    state.counters["hits_per_query"] =
        static_cast<double>(found) / static_cast<double>(std::max(1L, frames * 32));
    state.SetLabel(std::to_string(sprites) + " sprites, 200 colliders, 32 queries");
}
BENCHMARK(BM_FrameLoop)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// What a drawing host adds per frame before it draws: the sorted list of live renderers.
void BM_DrawList(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    HeadlessHost host(1200, 1920, 1.0 / 120.0);
    BuildScreen(host, sprites, 200);
    host.engine().DrawList();  // the list's storage is kept from here on
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(host.engine().DrawList().data());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, frames));
}
BENCHMARK(BM_DrawList)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the time at 4x the sprites over the time at 1x.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // With repetitions the mean stands for the size; otherwise the single run does.
            if (r.run_type == Run::RT_Iteration && r.repetitions <= 1) {
                perFrame_[r.run_name.str()] = r.GetAdjustedRealTime();
            } else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "mean") {
                perFrame_[r.run_name.str()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto small = perFrame_.find("BM_FrameLoop/5000");
        auto large = perFrame_.find("BM_FrameLoop/20000");
        if (small != perFrame_.end() && large != perFrame_.end() && small->second > 0) {
            std::printf("frame loop scaling: 20000 / 5000 sprites = %.2f (4.00 is linear)\n",
                        large->second / small->second);
        }
    }

  private:
    std::map<std::string, double> perFrame_;
};

}  // namespace
}  // namespace korvex

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    korvex::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
