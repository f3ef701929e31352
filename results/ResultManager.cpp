/*
 * Fills the result screen from the finished play and then carries out the player's next choice.
 * Start reads the modes, takes the play record, runs the Show steps and only then keeps the score
 * and replay, because the comparison with the best score needs the earlier best. ShowRecordLine
 * has to run before ShowAchievement, which reads isHiscore to decide whether it may pick the voice
 * and picture. Afterwards Update waits for input and leads to leaving, retrying or watching the
 * replay, and isPush stops further input once a scene change has begun.
 */
#include "results/ResultManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "core/ConfKey.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "core/ScoreFile.h"
#include "course/CourseRun.h"
#include "input/InputManager.h"
#include "platform/AudioClip.h"
#include "platform/AudioSource.h"
#include "platform/Dialogs.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "profile/ProfileManager.h"
#include "scoring/FileRecordStorage.h"
#include "scoring/ReplayStore.h"
#include "scoring/ResultRank.h"
#include "scoring/ScoreText.h"
#include "state/GameConfig.h"
#include "state/GameSession.h"
#include "state/PrefKeys.h"
#include "state/ReplayData.h"
#include "ui/AudioVolume.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {

namespace {

// A null label is skipped, so a screen design may leave out labels it does not use.
void Show(TextLabel* label, std::string text, Color color) {
    if (!label) return;
    label->text = std::move(text);
    label->color = color;
    label->enabled = true;
}

// Keeps the label's present colour, for texts tinted separately or coloured by the design.
void Show(TextLabel* label, std::string text) {
    if (!label) return;
    label->text = std::move(text);
    label->enabled = true;
}

void Tint(TextLabel* label, Color color) {
    if (label) label->color = color;
}

void Hide(TextLabel* label) {
    if (label) label->enabled = false;
}

void SetVolume(AudioSource* source, float volume) {
    if (!source) return;
    if (auto* setter = source->gameObject().GetComponent<AudioVolume>())
        setter->SetVolume(volume);
    else
        source->player().SetVolume(volume);
}

// Adds in 64 bits because four int counts can exceed an int: four times 2000000000 is 8000000000,
// which is clamped to 2147483647.
template <typename T>
int Sum(const std::array<T, 4>& a) {
    long long s = 0;
    for (T v : a) s += v;
    return static_cast<int>(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
}

// A difference as shown: two decimals, a plus sign only where asked.
std::string Difference(float value, bool plus, bool percent) {
    // A negative value brings its own minus sign, while `plus` adds its sign without looking at
    // the value. With both flags set, 1.5 becomes "+1.50%".
    const std::string body = percent ? ScoreText::TwoDecimals(value) : ScoreFile::PlainNumber(value);
    return (plus ? "+" : "") + body + (percent ? "%" : "");
}

}  // namespace

// Averages the finite times only. 0.01 and 0.02 average to 0.015 and give "+0.015" in red; zero
// and negative averages are blue and get no plus sign.
ResultManager::Shown ResultManager::TimingAverage(const std::vector<float>& judgeTime) {
    double sum = 0;
    int count = 0;
    for (float t : judgeTime) {
        if (!std::isfinite(t)) continue;
        sum += t;
        ++count;
    }
    // Nothing timed (every judgement a slide or a miss): no offset to speak of.
    const double avg = count > 0 ? sum / count : 0.0;
    char buf[48];
    if (avg > 0) {
        std::snprintf(buf, sizeof buf, "+%.3f", avg);
        return {buf, RED};
    }
    std::snprintf(buf, sizeof buf, "%.3f", avg);
    std::string text = buf;
    // A small negative average such as -0.0002 is rounded to "-0.000", so the sign is dropped.
    if (text == "-0.000") text = "0.000";
    return {text, BLUE};
}

// Critical and plain perfects earn the same here. Ten critical, five perfect, two great and one
// good in family 0 give 15 * 500 + 2 * 400 + 250 = 8550. The break score is taken over as it
// stands in the results.
std::array<int, 4> ResultManager::NoteScores(const ScoreResults& r) {
    auto family = [&](int k, int perfect, int great, int good) {
        const long long s = (static_cast<long long>(r.CriticalPerfectCnt[k]) + r.PerfectCnt[k]) * perfect +
                            static_cast<long long>(r.GreatCnt[k]) * great +
                            static_cast<long long>(r.GoodCnt[k]) * good;
        return static_cast<int>(std::clamp<long long>(s, INT32_MIN, INT32_MAX));
    };
    return {family(0, 500, 400, 250), family(1, 1000, 800, 500), family(2, 1500, 1200, 750), r.BreakScore};
}

// Rounds down to two decimals, so a best score of 987654 out of 1000000 gives 98.76 and not 98.77.
// Without a positive maximum or a finite best score the answer is 0.
float ResultManager::BestAchievement(float bestScore, float maxScore) {
    if (!(maxScore > 0) || !std::isfinite(bestScore)) return 0.0f;
    return static_cast<float>(std::floor(static_cast<double>(bestScore) / maxScore * 100.0 * 100.0) / 100.0);
}

// Needs `context` to be set before Start runs, as does results().
GameSession& ResultManager::session() const {
    return context->session;
}

// Returns the session's own object, so a best score written through it outlives this screen.
ScoreResults& ResultManager::results() const {
    return context->session.outcome.results;
}

void ResultManager::Start() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    // Drops the record of an earlier play, so that it cannot be taken for this one before the new
    // outcome is stored.
    session().outcome.record.reset();

    // 1. Picture, mode and volumes.
    SetCharacter(CHARA_IMAGE::NORMAL);
    CriticalMode = GameConfig::Get(prefs, ConfKeys::conf_CriticalMode) == 1;
    autoPlay_ = GameConfig::Get(prefs, ConfKeys::conf_Auto) == 1;
    courseMode_ = session().song.course.has_value();
    // A replay set on the song marks this play as a watched one; Leave and AskRetry clear it
    // again.
    watched_ = session().song.replay != nullptr;
    // The factor turns a setting of 5 into a volume of 1.0, and 2 into 0.4.
    SetVolume(asVoice, GameConfig::Get(prefs, ConfKeys::conf_volVoice) * 0.2f);
    SetVolume(asSE, GameConfig::Get(prefs, ConfKeys::conf_volSE) * 0.2f);
    if (!scrProfile) {
        if (GameObject* p = GameObject::FindWithTag(ProfileManager::TAG))
            scrProfile = p->GetComponent<ProfileManager>();
    }
    // The tag lookups fill in only the sensors that the design has not set.
    if (!objSensorNext) objSensorNext = GameObject::FindWithTag("Sensor_A5");
    if (!objSensorRetry) objSensorRetry = GameObject::FindWithTag("Sensor_A4");
    if (!objSensorWatch) objSensorWatch = GameObject::FindWithTag("Sensor_A3");

    // The play as the game left it, before anything here changes the best score.
    const PlayRecord play = PlayRecord::FromGame(prefs, session(), std::time(nullptr));

    ShowCounts();
    ShowScores();
    ShowTiming();
    ShowLife();

    // 8, 9.
    const float A = results().fAchivement;
    Show(txtTotalScore, ScoreFile::PlainNumber(results().TotalScore),
         results().TotalScore == results().TheoreticalScore ? GOLD : WHITE);
    isFC = results().nowFC;
    isAP = results().nowAP;
    if (objAPMark) objAPMark->SetActive(isAP);
    // An all-perfect play lights the AP mark alone, even when it also counts as a full combo.
    if (objFCMark) objFCMark->SetActive(isFC && !isAP);

    ShowRecordLine(A);
    // 11.
    Show(txtTitle, Readmaidata::MusicTitle);
    ShowAchievement(A);
    ShowLevel();

    // 16.
    if (txtPlayMode) {
        txtPlayMode->enabled = GameConfig::Get(prefs, ConfKeys::conf_Mirror) == 2;
        txtPlayMode->text = "RANDOM";
    }

    // 17. The hidden song and every other song are kept by RecordKeeper; a broken record file is
    // left as it is and the player is told once. A replay watched keeps nothing.
    if (watched_) {
        RecordOutcome kept;
        kept.rank = ResultRank(
            {A, results().TotalScore, results().TheoreticalScore, results().nowAP, results().ADRate});
        // Both values take the session's best score, so a watched replay never appears to improve
        // it.
        kept.bestScore = kept.recordedBest = results().BestScore;
        kept.watched = true;
        session().outcome.record = std::move(kept);
        // Lets the same replay be watched again from this screen.
        replay = session().song.replay;
    } else {
        FileRecordStorage files;
        RecordOutcome kept = RecordKeeper::Keep(play, prefs, files);
        // Brings the session up to date, so that a retry is compared with the best score as it
        // stands after this play.
        results().BestScore = kept.bestScore;
        if (kept.kept == RecordOutcome::KEPT::ABANDONED) {
            std::fprintf(stderr, "korvex: the play was not saved: %s\n", kept.error.c_str());
            // Update ignores input while this dialog is open, so the player has to answer it
            // before leaving the screen.
            if (kept.tellPlayer) host.dialogs().ShowOk(kept.message, Tr(Msg::DIALOG_OK), [] {});
        }
        if (kept.experienceGranted && scrProfile) scrProfile->LevelCheck(kept.level);
        // A play kept as HIDDEN_SONG does not reach this callback, although KeepReplay accepts it.
        if (kept.kept == RecordOutcome::KEPT::SCORE_FILE && context->onPlaySaved) context->onPlaySaved(kept);
        // Has to come before the move below, as it writes the replay's path into `kept`. It also
        // sets `replay`, which decides the watch button and the footer.
        KeepReplay(kept);
        session().outcome.record = std::move(kept);
    }

    // 18.
    if (objRetry) objRetry->SetActive(!courseMode_);
    if (objWatchReplay) objWatchReplay->SetActive(replay != nullptr);
    if (txtFooter) txtFooter->text = Tr(courseMode_ ? FOOTER_COURSE : replay ? FOOTER_REPLAY : FOOTER);
}

// Does nothing unless the play's record was kept and the session holds a recording. It gives this
// screen the replay to watch whether or not the file could be written.
void ResultManager::KeepReplay(RecordOutcome& kept) {
    const bool saved =
        kept.kept == RecordOutcome::KEPT::SCORE_FILE || kept.kept == RecordOutcome::KEPT::HIDDEN_SONG;
    const std::shared_ptr<ReplayData>& recorded = session().outcome.replay;
    if (!saved || !recorded) return;
    // The result and the time are filled in before Save so that the stored replay carries them.
    recorded->result = ReplayResult::From(results(), kept.rank);
    recorded->playedAt = static_cast<std::int64_t>(std::time(nullptr));
    auto path = ReplayStore::Save(*recorded, ReplayStore::FolderFor(session().song));
    if (!path) {
        // The record is kept; only the replay is lost, and the player can still watch it now.
        std::fprintf(stderr, "korvex: the play's replay was not saved: %s\n", path.error().c_str());
    } else {
        kept.replayPath = *path;
    }
    replay = recorded;
}

void ResultManager::ShowCounts() {
    nCriticalPerfectCnt = results().CriticalPerfectCnt;
    nPerfectCnt = results().PerfectCnt;
    nGreatCnt = results().GreatCnt;
    nGoodCnt = results().GoodCnt;
    nMissCnt = results().MissCnt;
    nTotalCnt[TOTAL_PERFECT] = Sum(nPerfectCnt);
    nTotalCnt[TOTAL_GREAT] = Sum(nGreatCnt);
    nTotalCnt[TOTAL_GOOD] = Sum(nGoodCnt);
    nTotalCnt[TOTAL_MISS] = Sum(nMissCnt);
    nTotalCnt[TOTAL_CRITICAL] = Sum(nCriticalPerfectCnt);
    for (int k = 0; k < 4; ++k) {
        Show(txtCriticalPerfectCnt[k], std::to_string(nCriticalPerfectCnt[k]));
        // The slide's number, at index 2, is overwritten after the loop.
        Show(txtPerfectCnt[k], std::to_string(nPerfectCnt[k]));
        Show(txtGreatCnt[k], std::to_string(nGreatCnt[k]));
        Show(txtGoodCnt[k], std::to_string(nGoodCnt[k]));
        Show(txtMissCnt[k], std::to_string(nMissCnt[k]));
    }
    // A slide is never a plain PERFECT: every perfect slide counts as critical.
    Show(txtPerfectCnt[2], "-");
    for (int i = 0; i < TOTAL_MAX; ++i) Show(txtTotalCnt[i], std::to_string(nTotalCnt[i]));
    // The small panel joins what the totals show apart: 30 perfect and 70 critical appear here as
    // 100.
    Show(txtminiScore[0], std::to_string(nTotalCnt[TOTAL_PERFECT] + nTotalCnt[TOTAL_CRITICAL]));
    Show(txtminiScore[1], std::to_string(nTotalCnt[TOTAL_GREAT]));
    Show(txtminiScore[2], std::to_string(nTotalCnt[TOTAL_GOOD]));
    Show(txtminiScore[3], std::to_string(nTotalCnt[TOTAL_MISS]));
}

void ResultManager::ShowScores() {
    nNoteScore = NoteScores(results());
    // In the order of the note scores, so that index k compares a family with its own theoretical
    // score. Only an exact match turns gold.
    const std::array<float, 4> best = {results().TheoreticalTap, results().TheoreticalHold,
                                       results().TheoreticalSlide, results().TheoreticalBreak};
    for (int k = 0; k < 4; ++k)
        Show(txtScore[k], std::to_string(nNoteScore[k]),
             static_cast<float>(nNoteScore[k]) == best[k] ? GOLD : WHITE);
}

void ResultManager::ShowTiming() {
    Show(txtFast, std::to_string(results().FastCnt));
    Show(txtLate, std::to_string(results().LateCnt));
    const Shown avg = TimingAverage(results().JudgeTime);
    Show(txtAvg, avg.text, avg.color);
}

void ResultManager::ShowLife() {
    const Preferences& prefs = Host::Current().preferences();
    const int life = GameConfig::Get(prefs, ConfKeys::conf_Life);
    // Shared by the player's setting and the course. It sets the font size each time because the
    // text for no life uses a smaller one, which would otherwise stay on the label.
    auto lifeLine = [&](int of, std::array<int, 3> damage) {
        Show(txtLifeCnt, std::to_string(results().Life) + "/" + std::to_string(of), RED);
        if (txtLifeCnt) txtLifeCnt->fontSize = 50;
        for (int i = 0; i < 3; ++i) Show(txtDamage[i], std::to_string(damage[i]));
    };
    if (life != 0) {
        lifeLine(life, {GameConfig::Get(prefs, ConfKeys::conf_DamageGreat),
                        GameConfig::Get(prefs, ConfKeys::conf_DamageGood),
                        GameConfig::Get(prefs, ConfKeys::conf_DamageMiss)});
    } else {
        Show(txtLifeCnt, Tr(NO_LIFE), WHITE);
        if (txtLifeCnt) txtLifeCnt->fontSize = 40;
        for (TextLabel* d : txtDamage) Show(d, "-");
    }
    // Comes last so that the course's life and damages replace whatever the settings put on the
    // labels, including the dashes of a play without a life limit.
    if (courseMode_) {
        const CourseTrack& track = *session().song.course;
        lifeLine(track.life, {track.damageGreat, track.damageGood, track.damageMiss});
    }
}

// Besides writing the line, this decides isHiscore for ShowAchievement. A watched replay is tested
// before auto play, so it reads as a replay even while the auto setting is on.
void ResultManager::ShowRecordLine(float A) {
    if (watched_) {
        Show(objNewRecordText, std::string(REPLAY), WHITE);
        Hide(txtDif_Achieve);
        Hide(txtDif_Score);
        isHiscore = false;
        return;
    }
    if (autoPlay_) {
        Show(objNewRecordText, std::string(AUTO_PLAY), WHITE);
        Hide(txtDif_Achieve);
        Hide(txtDif_Score);
        isHiscore = false;
        return;
    }
    const float B = BestAchievement(results().BestScore, results().MaxScore);
    // The comparison is strict: equalling a best of 900000 is no new record, while 900500 is one
    // and shows a difference of 500. Course play never counts as one.
    isHiscore = results().BestScore < results().TotalScore && !courseMode_;
    if (isHiscore) {
        Show(objNewRecordText, std::string(NEW_RECORD), GOLD);
        Show(txtDif_Achieve, Difference(A - B, true, true), GOLD);
        Show(txtDif_Score, Difference(results().TotalScore - results().BestScore, true, false), GOLD);
        SetCharacter(CHARA_IMAGE::SMILE);
        PlayVoice(VOICE_RECORD);
    } else {
        Show(txtDif_Achieve, Difference(A - B, false, true), WHITE);
        Show(txtDif_Score, Difference(results().TotalScore - results().BestScore, false, false), WHITE);
        const bool noLife = results().Life < 0;
        // With a life count, one life left is enough at any achievement. A negative life means
        // there was none to lose, so the achievement decides: 80.0 clears and 79.9 fails.
        const bool clear = noLife ? A >= 80.0f : results().Life >= 1;
        Show(objNewRecordText, std::string(clear ? CLEAR : FAILED), WHITE);
        // Overwrites the clear or failed text just written; all perfect is tested first, so it
        // wins over full combo.
        if (results().nowAP)
            Show(objNewRecordText, std::string(ALL_PERFECT), GOLD);
        else if (results().nowFC)
            Show(objNewRecordText, std::string(FULL_COMBO), BLUE);
    }
    // Hidden only now because Show switches the labels on again.
    if (courseMode_) {
        Hide(txtDif_Achieve);
        Hide(txtDif_Score);
    }
}

// Picks the colour tier: gold from 97, silver from 80 and bronze below. A new record has already
// chosen its voice and picture in ShowRecordLine, so the tiers then set only the colour.
void ResultManager::ShowAchievement(float A) {
    fAchievement = A;
    const std::string rank = ResultRank(
        RankInput{A, results().TotalScore, results().TheoreticalScore, results().nowAP, results().ADRate});
    Show(txtRank[1], rank);
    Color tier = BRONZE;
    if (A >= 97.0f) {
        tier = GOLD;
        if (!isHiscore) {
            // 97.5 gets the good voice and 100 the best one. In this tier isFailed is not
            // consulted, unlike in the one below.
            PlayVoice(A >= 100.0f ? VOICE_BEST : VOICE_GOOD);
            SetCharacter(CHARA_IMAGE::SMILE2);
        }
    } else if (A >= 80.0f) {
        tier = SILVER;
        if (!isHiscore) {
            if (results().isFailed) {
                SetCharacter(CHARA_IMAGE::SAD);
                PlayVoice(VOICE_AGAIN);
            } else {
                SetCharacter(CHARA_IMAGE::NORMAL2);
                PlayVoice(VOICE_GOOD);
            }
        }
    } else if (!isHiscore) {
        SetCharacter(CHARA_IMAGE::SAD);
        PlayVoice(VOICE_AGAIN);
    }
    Show(txtAchievement, ScoreText::TwoDecimals(A) + "%", tier);
    Tint(txtRank[0], tier);
    Tint(txtRank[1], tier);
    Show(txtCombo, std::to_string(results().MaxCombo) + " / " + std::to_string(results().TotalCombo));
    if (CriticalMode) {
        Show(txtADS, ScoreFile::PlainNumber(results().AdditionalScore) + " / " +
                         ScoreFile::PlainNumber(results().MaxADS));
        Show(txtADSRate, ScoreText::TwoDecimals(results().ADRate) + "%");
    } else {
        Show(txtADS, "- / -");
        Show(txtADSRate, "--.--%");
    }
}

void ResultManager::ShowLevel() {
    // The difficulty indexes two colour tables below, so a value outside them is pulled to the
    // nearest entry.
    const int d = std::clamp(session().song.difficulty, 0, Define::DIFFICULT_MAX - 1);
    if (objJudgeLine) objJudgeLine->color = Define::JUDGELINE_COLORS[d];
    if (objLevelMask) objLevelMask->color = Define::LEVEL_COLORS[d];
    Show(txtLevel, session().song.level, d == 5 ? MAGENTA : WHITE);
}

// Records the choice even when there is no renderer. A missing picture switches the renderer off,
// so the previous picture does not stay on screen.
void ResultManager::SetCharacter(CHARA_IMAGE image) {
    nCharacter = image;
    if (!srCharacter) return;
    const auto& picture = sprCharacter[static_cast<int>(image)];
    srCharacter->texture = picture;
    srCharacter->enabled = static_cast<bool>(picture);
}

void ResultManager::PlayVoice(int voice) {
    // The number indexes both the lines and the clips, so one outside the tables is dropped before
    // either is touched.
    if (voice < 0 || voice >= VOICE_MAX) return;
    nVoice = voice;
    // Handled ahead of the audio checks, so the line is still shown when the source or the clip is
    // missing.
    if (txtVoiceLine) {
        txtVoiceLine->text = strVoiceLine[voice];
        txtVoiceLine->enabled = !strVoiceLine[voice].empty();
    }
    if (!asVoice || !acVoice[voice]) return;
    // Stops a voice that is still playing before its clip is exchanged.
    asVoice->player().Stop();
    asVoice->player().SetClip(acVoice[voice]);
    asVoice->player().Play();
}

void ResultManager::PlaySE() {
    if (asSE && SEClip) asSE->player().PlayOneShot(SEClip);
}

// Takes at most one action a frame, with leaving first, then retrying, then watching. While a
// dialog is open input is left to it, so the key that answers it does not also leave the screen.
void ResultManager::Update() {
    if (isPush) return;
    Host& host = Host::Current();
    if (host.dialogs().isOpen()) return;
    // Escape goes back to the selection as NEXT does.
    if (host.input().GetActionDown(KeyAction::Confirm) || host.input().GetActionDown(KeyAction::Back) ||
        (objSensorNext && InputManager::OnTouchDown(objSensorNext))) {
        Leave();
        return;
    }
    if (!courseMode_ && objSensorRetry && InputManager::OnTouchDown(objSensorRetry)) {
        AskRetry();
        return;
    }
    if (replay && (host.input().GetKeyDown(KeyCode::V) ||
                   (objSensorWatch && InputManager::OnTouchDown(objSensorWatch))))
        WatchReplay();
}

void ResultManager::WatchReplay() {
    PlaySE();
    isPush = true;
    // Has to precede the scene change, so that the game scene starts with the replay already set
    // up on the song.
    ReplayStore::SetUpWatch(session().song, replay);
    if (objFade)
        objFade->FadeStart(objScene[SCENE_GAME], 0);
    else if (Status s = context->navigator.Go(objScene[SCENE_GAME].m_SceneName); !s)
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
}

// Stores what the next screen needs before it asks for the scene: the replay is cleared and, in a
// course, the track's result is handed over.
void ResultManager::Leave() {
    Host& host = Host::Current();
    PlaySE();
    isPush = true;
    // What comes next is the player's own play again.
    session().song.replay.reset();
    // Zero is the setting ShowLife treats as having no life limit.
    if (session().song.secret) GameConfig::Set(host.preferences(), ConfKeys::conf_Life, 0);
    if (courseMode_) {
        // Converting NaN or a float beyond the int range is undefined in C++, so NaN and
        // infinities become 0 and the rest is clamped to 2.0e9 either way, which fits an int. The
        // fraction is cut off: 12.9 becomes 12.
        auto whole = [](float v) {
            return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
        };
        CourseTrackResult t;
        t.Achive = fAchievement;
        t.Score = whole(results().TotalScore);
        t.Remain = whole(results().TheoreticalScore - results().TotalScore);
        t.Ads = whole(results().LostADS);
        t.Adr = results().ADRate;
        // All perfect is tested first, so a play that is both gives 2 and not 1.
        t.APFC = isAP ? 2 : isFC ? 1 : 0;
        if (session().course) CourseRun(*session().course).StoreTrackResult(t, results().Life);
    }
    const SceneObject& next = objScene[courseMode_ ? SCENE_COURSE : SCENE_SELECT];
    if (objFade)
        objFade->FadeStart(next, 0);
    else if (Status s = context->navigator.Go(next.m_SceneName); !s)
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    // The preview player kept across screens goes away with this one.
    if (GameObject* music = GameObject::FindWithTag("PlayMusic"))
        host.scenes().MoveGameObjectToScene(music, gameObject().scene());
}

void ResultManager::AskRetry() {
    Host& host = Host::Current();
    // The answer arrives later through this callback, so isPush is tested again there. The
    // callback holds `this`, so this component must still exist when the player answers.
    host.dialogs().ShowYesNo(Tr(RETRY_QUESTION), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO), [this](bool yes) {
        if (!yes || isPush) return;
        Host& h = Host::Current();
        PlaySE();
        isPush = true;
        // A retry is the player's own play; a replay left on the song would make the next result
        // screen treat it as watched and keep nothing.
        session().song.replay.reset();
        // The hidden song's best score is read again from its own preference, with 0 when nothing
        // is stored.
        if (session().song.secret)
            results().BestScore = h.preferences().GetFloat(RecordKeeper::SecretMusic_Vesperin_HiScore, 0);
        if (objFade)
            objFade->FadeStart(objScene[SCENE_GAME], 0);
        else if (Status s = context->navigator.Go(objScene[SCENE_GAME].m_SceneName); !s)
            std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    });
}

}  // namespace korvex
