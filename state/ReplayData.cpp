/*
 * Moves a play's results and options into the replay record, and lays the recorded options back
 * over a snapshot for playback. KeepSettings and ApplySettings share the two key lists, matching
 * by name and type, so a key must stay in its list to survive the round trip.
 */
#include "state/ReplayData.h"

namespace korvex {

ReplayResult ReplayResult::From(const ScoreResults& r, const std::string& rank) {
    ReplayResult out;
    out.score = r.TotalScore;
    out.achievement = r.fAchivement;
    out.rank = rank;
    // The order here fixes the row index: counts[2][3] holds the GREAT judgements of BREAK notes.
    out.counts = {r.CriticalPerfectCnt, r.PerfectCnt, r.GreatCnt, r.GoodCnt, r.MissCnt};
    out.fast = r.FastCnt;
    out.late = r.LateCnt;
    out.maxCombo = r.MaxCombo;
    out.totalCombo = r.TotalCombo;
    out.additionalScore = r.AdditionalScore;
    out.adRate = r.ADRate;
    out.life = r.Life;
    out.ap = r.nowAP;
    out.fc = r.nowFC;
    out.failed = r.isFailed;
    return out;
}

void ReplayData::KeepSettings(const PlaySettings& snapshot) {
    // Without this, a second call would append every option again.
    settings.clear();
    for (ConfKey<int> key : INT_KEYS) {
        ReplaySetting s;
        s.key = std::string(key.Name());
        s.intValue = snapshot[key];
        settings.push_back(std::move(s));
    }
    for (ConfKey<float> key : FLOAT_KEYS) {
        ReplaySetting s;
        s.key = std::string(key.Name());
        s.isFloat = true;
        s.floatValue = snapshot[key];
        settings.push_back(std::move(s));
    }
}

void ReplayData::ApplySettings(PlaySettings& snapshot) const {
    for (const ReplaySetting& s : settings) {
        if (s.isFloat) {
            for (ConfKey<float> key : FLOAT_KEYS)
                if (key.Name() == s.key) snapshot.Set(key, s.floatValue);
        } else {
            for (ConfKey<int> key : INT_KEYS)
                if (key.Name() == s.key) snapshot.Set(key, static_cast<int>(s.intValue));
        }
    }
    // Set last, so it holds whatever the snapshot or the kept settings carried.
    snapshot.Set(ConfKeys::conf_Auto, 0);
}

double ReplayData::PlaySeconds() const {
    // Searches from the end because PAUSED times count from their pause: a PLAY event at 95 s
    // followed by a PAUSED one at 3 s gives 95.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->phase == ReplayEvent::Phase::PLAY) return it->seconds();
    return 0;
}

}  // namespace korvex
