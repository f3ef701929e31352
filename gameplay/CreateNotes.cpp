#include "gameplay/CreateNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/TextFile.h"
#include "gameplay/EffectManager.h"
#include "gameplay/FWSManager.h"
#include "gameplay/GameNoteFactory.h"
#include "gameplay/NoteWaker.h"
#include "gameplay/PracticeManager.h"
#include "input/InputManager.h"
#include "judging/NoteManager.h"
#include "notes/NotesObject.h"
#include "notes/SlideNoteMaker.h"
#include "platform/AudioClip.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Pictures.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "platform/Video.h"
#include "scoring/RankingFile.h"
#include "scoring/ScoreManager.h"
#include "state/GameConfig.h"
#include "state/PlayState.h"
#include "state/ReplayData.h"
#include "ui/FieldArt.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {
namespace {

constexpr Msg kMusicError = Msg::GAME_MUSIC_ERROR;

// A header value as a number: `fallback` when the slot is empty, 0 when it is not a number.
float HeaderNumber(const std::string& slot, float fallback) {
    // Trimming comes before the test, so a slot with nothing but blanks also takes the fallback,
    // while a word such as "abc" gives 0.
    const std::string_view text = ChartText::Trim(slot);
    if (text.empty()) return fallback;
    float v = 0;
    return ChartText::ParseFloat(text, v) ? v : 0.0f;
}

}  // namespace

CreateNotes::CreateNotes() = default;
Host& CreateNotes::host() {
    return Host::Current();
}
GameSession& CreateNotes::session() const {
    return context->session;
}
const SongChoice& CreateNotes::song() const {
    return context->session.song;
}
CreateNotes::~CreateNotes() = default;

void CreateNotes::Reset() {
    PlayState::Reset();
    NoteWaker::Reset();
}

void CreateNotes::ReadSettings(const Preferences& prefs) {
    settings = GameConfig::ReadPlaySettings(prefs);
    // A replay is judged and scored with the settings it was played with.
    if (song().replay) song().replay->ApplySettings(settings);
    // GetOptions stores this too; the snapshot has it from the start, so that the judge engine,
    // which wakes before the options are applied, agrees with the notes.
    if (song().course.has_value()) settings.Set(ConfKeys::conf_Auto, 0);
}

void CreateNotes::Awake() {
    PlayState::nowTime = 0;
    PlayState::clock.Reset();
    GameWaitTime = MetronomeTime = PauseTime = 0;
    MetronomeCnt = AnswerCnt = 0;
    PlayState::JudgeStart = false;
    PlayState::MusicLoaded = false;
    PlayState::isPause = false;
    session().outcome.endReason = EndReason::NONE;

    AnswerOffset = settings[ConfKeys::conf_AnsOffset];
    const int mirror = settings[ConfKeys::conf_Mirror];
    isMirror = mirror == 1;
    isRandom = mirror == 2;
    Turn = settings[ConfKeys::conf_Turn];

    if (GameObject* music = GameObject::FindWithTag("PlayMusic"))
        asMusic = music->GetComponent<AudioSource>();
    if (txtPractice) txtPractice->sortingOrder = 1;
    if (txtAuto) txtAuto->sortingOrder = 2;
}

std::string CreateNotes::MediaFolder() const {
    if (!song().externalMedia.empty()) return song().externalMedia + "/";
    if (song().online) return Define::FolderPath() + "/sftp/" + song().serverName + "/";
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.CourseMode = song().course.has_value();
    const std::string folder = Readmaidata::SongFolder(song().fileName, where);
    return folder.empty() ? std::string() : folder + "/";
}

namespace {

// In online mode the chart read also reads the song's shared ranking: a mirrored song that has
// none gets the blank file, whether or not the play goes on to change it (auto play).
void ReadOnlineRanking(const std::string& path) {
    RankingFile ranking;
    if (Status s = ranking.ReadRanking(path); !s)
        std::fprintf(stderr, "korvex: %s: %s\n", path.c_str(), s.error().c_str());
}

}  // namespace

bool CreateNotes::ReadChart() {
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.OnlineMode = song().online;
    where.SftpServerName = song().serverName;
    where.CourseMode = song().course.has_value();
    where.ReadRanking = ReadOnlineRanking;
    if (!song().externalChart.empty()) {
        // A mirrored song played from the command line: the chart file is named directly.
        if (where.OnlineMode && !song().BuiltInSong()) {
            const std::string folder = Readmaidata::SongFolder(song().fileName, where);
            if (!folder.empty()) ReadOnlineRanking(folder + "/ranking.txt");
        }
        std::string text, error;
        if (TextFile::Read(song().externalChart, TextFile::CHART_LIMIT, text, error) != TextFile::State::OK)
            return false;
        chart.ReadText(std::move(text), "", true, nullptr);
        return true;
    }
    if (song().secret || song().musicNo == SongChoice::SECRET_SONG) {
        chart.ReadSecret(Resources::AssetDir());
        return true;
    }
    if (song().musicNo == SongChoice::LUMENFALL) {
        chart.ReadLumenfall(Resources::AssetDir());
        return true;
    }
    return chart.ReadFile(song().fileName, where);
}

void CreateNotes::GetOptions() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    if (song().course.has_value()) GameConfig::Set(prefs, ConfKeys::conf_Auto, 0);
    isPlayAnswerSound = settings[ConfKeys::conf_AnsSound] != 0;
    if (txtAuto) txtAuto->enabled = settings[ConfKeys::conf_Auto] != 0;
    PlayState::HiSpeed = settings[ConfKeys::conf_Hispeed] * 0.5f;
    First += settings[ConfKeys::conf_FirstOffset];

    for (SpriteRenderer* ring : srJudgeRings) {
        if (ring) ring->color = Define::JUDGELINE_COLORS[Difficulty];
    }
    if (srLevelPlate) srLevelPlate->color = Define::LEVEL_COLORS[Difficulty];
    if (txtLevel) txtLevel->color = Difficulty == 5 ? Color{1, 0, 1, 1} : Color{1, 1, 1, 1};

    if (asMusic) asMusic->player().SetVolume(settings[ConfKeys::conf_volMusic] * 0.2f);
    if (AnswerSound) AnswerSound->player().SetVolume(settings[ConfKeys::conf_volAns] * 0.2f);
    if (GameObject* o = GameObject::FindWithTag("SlideSE")) {
        if (auto* a = o->GetComponent<AudioSource>())
            a->player().SetVolume(settings[ConfKeys::conf_volSlide] * 0.2f);
    }
    if (GameObject* o = GameObject::FindWithTag("BreakSE")) {
        if (auto* a = o->GetComponent<AudioSource>())
            a->player().SetVolume(settings[ConfKeys::conf_volBreak] * 0.2f);
    }
    ShowBgNo = settings[ConfKeys::conf_ShowBg];
}

void CreateNotes::Start() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    if (txtLoading) {
        txtLoading->enabled = true;
        txtLoading->text = Tr(Msg::GAME_ERROR);
    }
    sink.effects = scrEffect;
    sink.score = scrScore;
    sink.onErrorClosed = [this] { GoTo(objScene[1], EndReason::CHART_ERROR); };

    Difficulty = std::clamp(song().difficulty, 0, Define::DIFFICULT_MAX - 1);
    if (!ReadChart()) {
        sink.ShowError(Tr(Msg::GAME_NO_CHART_FILE));
        return;
    }
    First = song().first;
    Wait = song().wait;
    Seek = song().seek;

    timeline = std::make_unique<TimelineBuilder>(forward_, sink);
    timeline->SetStream(chart.strInfo[Readmaidata::INOTE_1 + Difficulty]);

    // Chart check; on success the movie offsets, the level and the options.
    if (timeline->CheckData()) return;
    MvWait = HeaderNumber(chart.strInfo[Readmaidata::MV_WAIT], Wait);
    MvSeek = HeaderNumber(chart.strInfo[Readmaidata::MV_SEEK], Seek);
    if (txtLevel) txtLevel->text = song().secret ? "?" : chart.strInfo[Readmaidata::LV_1 + Difficulty];
    GetOptions();

    // Practice: the clock starts at the stretch, and the notes approach as fast to the eye as at
    // normal speed however fast the song runs.
    const bool practice = song().practice;
    if (practice) {
        if (txtLoading) txtLoading->enabled = false;
        PracticeStartTime = static_cast<float>(std::max(0, prefs.GetInt(PracticeManager::KEY_START, 0)));
        PracticeLength = static_cast<float>(prefs.GetInt(PracticeManager::KEY_LENGTH, 0));
        PracticeTimeScale = PracticeManager::ReadTimeScale(prefs);
        PracticeTime = 0;
        PlayState::nowTime = PracticeStartTime;
        PlayState::HiSpeed /= PracticeTimeScale;
    }

    MetronomeRingTime = 60.0f / timeline->BPM;
    SensorLayout::Apply(sensors, settings);
    if (InputManager* touch = InputManager::Current())
        touch->SetFingerRadius(settings[ConfKeys::conf_TouchRad]);

    if (scrScore) {
        scrScore->PracticeMode = song().practice;
        if (song().course.has_value()) {
            scrScore->course = ScoreManager::Course{song().course->life, song().course->damageGreat,
                                                    song().course->damageGood, song().course->damageMiss};
        }
        scrScore->songClock = [] { return PlayState::nowTime; };
    }
    if (scrNotes) {
        factory = std::make_unique<GameNoteFactory>(gameObject().scene(), *scrNotes, timeline->StopTiming,
                                                    timeline->StopLength, objNotes);
        factory->PracticeMode = song().practice;
        factory->settings = &settings;
        factory->judgements = scrScore;
        if (NotesObject::Sleep) {
            GameObject* wakerObject = gameObject().scene().CreateGameObject("NoteWaker");
            waker_ = wakerObject->AddComponent<NoteWaker>();
            waker_->StarRotation = settings[ConfKeys::conf_StarRote] == 1;
            factory->waker = waker_;
        }
        AudioSystem& audio = Host::Current().audio();
        factory->clips.tap = {audio.LoadClipOrReport("se/auto_tap"), audio.LoadClipOrReport("se/auto_break"),
                              audio.LoadClipOrReport("se/auto_ex")};
        factory->clips.hold = {audio.LoadClipOrReport("se/perfect"), audio.LoadClipOrReport("se/great"),
                               audio.LoadClipOrReport("se/good"), audio.LoadClipOrReport("se/ex")};
        SlideNoteMaker slides(gameObject().scene(), objNotes, timeline->StopTiming, timeline->StopLength);
        // Auto-play head sounds: star, break star, EX star.
        slides.SEClip = {audio.LoadClipOrReport("se/auto_star"), audio.LoadClipOrReport("se/auto_star_break"),
                         audio.LoadClipOrReport("se/auto_star_ex")};
        slides.PracticeMode = song().practice;
        slides.settings = &settings;
        slides.judgements = scrScore;
        factory->slideMaker = slides;
        forward_.target = factory.get();
    }

    TimelineOptions options;
    options.placement =
        ButtonPlacement::FromOptions(settings[ConfKeys::conf_Mirror], Turn,
                                     [&host](int lo, int hi) { return host.random().Range(lo, hi); });
    // A replay lands its notes where its play had them.
    if (song().replay && options.placement.isRandom) options.placement.RandomPos = song().replay->randomPos;
    RandomPos = options.placement.RandomPos;
    options.DefaultSpeed = PlayState::HiSpeed;
    options.SlideSize = settings[ConfKeys::conf_SlideSize];
    options.AnswerOffset = AnswerOffset;
    options.PracticeMode = practice;
    options.PracticeStartTime = PracticeStartTime;
    timeline->SetOptions(options);
    PlayState::HiSpeed = timeline->HiSpeed;
    const TimelineResult built = timeline->Build(First);
    if (waker_) waker_->Seal();
    if (!built.ok) return;

    // Loading and settling run at normal speed; the music is stretched by the pitch with the
    // music group shifting it back by the inverse, so it keeps its pitch.
    host.time().timeScale = 1.0f;
    if (practice && asMusic) {
        asMusic->player().SetPitch(PracticeTimeScale);
        (void)host.audio().SetMixerParameter(AudioSystem::MUSIC_PITCH_PARAM, 1.0f / PracticeTimeScale);
    }

    if (Host::Current().physics().drawColliders != (settings[ConfKeys::conf_DrawSensor] == 1)) {
        Host::Current().physics().drawColliders = settings[ConfKeys::conf_DrawSensor] == 1;
    }
    if (txtLoading) txtLoading->text = Tr(Msg::GAME_LOADING);
    PrepareBackground(MediaFolder());
    PlayState::MusicLoaded = true;
    if (asMusic) asMusic->player().SetTime(Seek);
}

bool CreateNotes::PrepareBackground(const std::string& media) {
    const bool builtIn = song().externalChart.empty() && (song().BuiltInSong() || song().secret);
    int option = ShowBgNo;
    if (option >= 6) {
        const std::string& mv = chart.strInfo[Readmaidata::MV];
        if (builtIn || !Readmaidata::IsFileName(mv) || !Files::Exists(media + mv)) option -= 5;
    }
    if (option <= 0) {
        ShowBg = ShowMv = false;
        MvStart = true;
        if (srBgImage) srBgImage->enabled = false;
        return true;
    }
    if (option <= 5) {
        ShowBg = true;
        ShowMv = false;
        MvStart = true;
        ShowBgNo = option;
        if (builtIn) {
            const bool secret = song().secret || song().musicNo == SongChoice::SECRET_SONG;
            ShowPicture(secret ? "secret/bg" : "Lumenfall/bg", true);
        } else {
            const std::string& bg = chart.strInfo[Readmaidata::BG];
            if (Readmaidata::IsFileName(bg)) ShowPicture(media + bg, false);
        }
        return true;
    }
    ShowMv = true;
    ShowBg = false;
    MvStart = false;
    if (srBgImage) srBgImage->enabled = false;
    vpBgImage = Host::Current().CreateVideoPlayer();
    if (vpBgImage) {
        vpBgImage->SetUrl("file://" + media + chart.strInfo[Readmaidata::MV]);
        if (!vpBgImage->Prepare()) {
            // A movie that cannot be opened falls back to the picture of the same brightness,
            // rather than leaving the screen waiting for it.
            std::fprintf(stderr, "korvex: background movie: %s\n", vpBgImage->error().c_str());
            vpBgImage.reset();
            ShowBgNo = option - 5;
            return PrepareBackground(media);
        }
    }
    return true;
}

void CreateNotes::ShowPicture(const std::string& path, bool builtIn) {
    if (!srBgImage) return;
    const std::string url = builtIn ? path : "file://" + path;
    if (!builtIn && !Files::Exists(path)) {
        srBgImage->enabled = false;
        ShowBg = false;
        return;
    }
    auto picture = Host::Current().LoadPicture(url);
    if (!picture || picture->empty()) {
        srBgImage->enabled = false;
        ShowBg = false;
        return;
    }
    const float w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
    // The picture ends softly round the field rather than as a hard rectangle.
    FieldArt::SoftenEdges(*picture);
    srBgImage->texture = Texture::Create(std::move(*picture));
    srBgImage->pixelsPerUnit = 100.0f;
    srBgImage->enabled = true;
    if (srFieldDisc) srFieldDisc->texture = FieldArt::FieldDisc(true);
    const float c = ShowBgNo * 0.2f;
    srBgImage->color = Color{c, c, c, 0.5f};
    // 300 / width x 3 of a picture drawn at 100 pixels per unit: 9 units across.
    srBgImage->transform().SetLocalScale({300.0f / w * 3.0f, 300.0f / h * 3.0f, 1.0f});
}

void CreateNotes::UpdateMovieTexture() {
    if (!vpBgImage || !srBgImage) return;
    vpBgImage->Update(Host::Current().time().unscaledDeltaTime);
    const VideoFrame frame = vpBgImage->CurrentFrame();
    if (frame.serial == movieSerial_ || !frame.image || frame.image->empty()) return;
    movieSerial_ = frame.serial;
    Image picture = *frame.image;
    FieldArt::SoftenEdges(picture);
    if (!movieTexture_) {
        movieTexture_ = Texture::Create(std::move(picture));
        srBgImage->texture = movieTexture_;
        if (srFieldDisc) srFieldDisc->texture = FieldArt::FieldDisc(true);
    } else {
        movieTexture_->SetImage(std::move(picture));
    }
}

void CreateNotes::GoTo(const SceneObject& scene, EndReason reason) {
    if (phase_ == Phase::Leaving) return;
    phase_ = Phase::Leaving;
    session().outcome.endReason = reason;
    if (asMusic) asMusic->player().Stop();
    if (Status s = context->navigator.Go(scene.m_SceneName); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

const char* CreateNotes::PhaseName(Phase phase) {
    switch (phase) {
        case Phase::Loading:
            return "Loading";
        case Phase::Settling:
            return "Settling";
        case Phase::Ready:
            return "Ready";
        case Phase::CountIn:
            return "CountIn";
        case Phase::PracticeStart:
            return "PracticeStart";
        case Phase::Playing:
            return "Playing";
        case Phase::MusicError:
            return "MusicError";
        case Phase::Leaving:
            return "Leaving";
    }
    return "?";
}

void CreateNotes::Update() {
    bool goOn = true;
    while (goOn) {
        switch (phase_) {
            case Phase::Loading:
                goOn = Load();
                break;
            case Phase::Settling:
                goOn = Settle();
                break;
            case Phase::Ready:
                goOn = GetReady();
                break;
            case Phase::CountIn:
                goOn = CountIn();
                break;
            case Phase::PracticeStart:
                goOn = StartPractice();
                break;
            case Phase::Playing:
                Play();
                goOn = false;
                break;
            case Phase::MusicError:
            case Phase::Leaving:
                goOn = false;
                break;
        }
    }
    // This frame's clock against the host clock, for the inputs it judges (which may have come in
    // at any moment since the last frame): the clock runs at the engine's speed while playing.
    Host& host = Host::Current();
    const bool running = phase_ == Phase::Playing && !PlayState::isPause;
    PlayState::clock.Note(host.time().realtimeSinceStartup, PlayState::nowTime,
                          running ? std::max(0.0f, host.time().timeScale) : 0.0f);
}

bool CreateNotes::Load() {
    // The screen is set up at the end of Start (a chart error leaves it here), the picture is
    // shown by then; a movie may still be preparing.
    if (!PlayState::MusicLoaded) return false;
    if (ShowMv && vpBgImage && !vpBgImage->isPrepared()) return false;
    phase_ = Phase::Settling;
    return true;
}

bool CreateNotes::Settle() {
    if (GameWaitTime < SETTLE_TIME) {
        GameWaitTime += host().time().unscaledDeltaTime;
        return false;
    }
    phase_ = Phase::Ready;
    return true;
}

bool CreateNotes::GetReady() {
    Host& host = Host::Current();
    const auto* clip = asMusic ? asMusic->player().clip().get() : nullptr;
    const bool builtIn = song().externalChart.empty() && song().BuiltInSong();
    if ((clip && clip->isLoaded()) || builtIn) {
        if (txtLoading) txtLoading->enabled = false;
        bool atStretch = false;
        if (song().practice) {
            if (txtPractice) txtPractice->enabled = true;
            atStretch = PracticeStartTime + Seek - Wait > 0;
            host.time().timeScale = PracticeTimeScale;
            if (vpBgImage) vpBgImage->SetPlaybackSpeed(PracticeTimeScale);
        } else {
            if (txtPractice) txtPractice->enabled = false;
            PlayState::nowTime = 0;
        }
        if (ShowMv && vpBgImage && srBgImage && vpBgImage->height() > 0) {
            srBgImage->transform().SetLocalScale(
                {3.0f * vpBgImage->width() / vpBgImage->height(), 3.0f, 1.0f});
        }
        phase_ = atStretch ? Phase::PracticeStart : Phase::CountIn;
        return false;
    }
    if (!clip || clip->loadState() == AudioClip::LoadState::Failed) {
        // The dialog's answer may leave the screen at once, so the phase is set before it.
        phase_ = Phase::MusicError;
        host.dialogs().ShowOk(Tr(kMusicError), Tr(Msg::DIALOG_OK),
                              [this] { GoTo(objScene[1], EndReason::MUSIC_ERROR); });
    }
    return false;
}

bool CreateNotes::CountIn() {
    if (PlayState::isPause) return false;
    Host& host = Host::Current();
    MetronomeTime += host.time().deltaTime;
    if (MetronomeTime >= MetronomeRingTime) {
        MetronomeTime -= MetronomeRingTime;
        ++MetronomeCnt;
        if (AnswerSound && SeClip) AnswerSound->player().PlayOneShot(SeClip);
    }
    if (MetronomeCnt < chart.CountIn()) return false;
    if (asMusic) {
        if (song().practice && PracticeTimeScale != 1.0f) asMusic->player().SetMusicGroup(true);
        asMusic->player().Play();
    }
    PlayState::clockBase = host.time().time;
    PlayState::nowTime = 0;
    PlayState::JudgeStart = true;
    phase_ = Phase::Playing;
    return false;
}

bool CreateNotes::StartPractice() {
    if (PlayState::isPause) return false;
    StartPracticeMusic();
    phase_ = Phase::Playing;
    return true;
}

void CreateNotes::Play() {
    Host& host = Host::Current();
    if (PlayState::isPause) return;

    // The clock: the frame times since the music started, kept on the music.
    const float previous = PlayState::nowTime;
    PlayState::nowTime = static_cast<float>(host.time().time - PlayState::clockBase);
    FollowMusic(previous);

    // The movie starts at its offset, on the clock exactly.
    if (!MvStart && PlayState::nowTime >= MvWait) {
        PlayState::nowTime = MvWait;
        PlayState::clockBase = host.time().time - MvWait;
        if (vpBgImage) {
            (void)vpBgImage->SetTime(MvSeek);
            if (srBgImage) srBgImage->enabled = true;
            vpBgImage->Play();
        }
        MvStart = true;
    }
    UpdateMovieTexture();

    // Practice: the stretch starts again once it has been played, or once the song is over.
    if (song().practice) {
        PracticeTime += host.time().deltaTime;
        const int musicLength = static_cast<int>(song().musicLength);
        // A stretch of no length (nothing stored yet) plays to the end of the song rather than
        // starting again every frame.
        bool again = PracticeLength > 0 && PracticeTime >= PracticeLength &&
                     musicLength > PracticeStartTime + PracticeLength;
        const AudioPlayer* music = asMusic ? &asMusic->player() : nullptr;
        if (music && music->clip() && !music->isPlaying() && PlayState::nowTime > timeline->LastTiming + 3)
            again = true;
        if (again) {
            if (song().practiceEndsPlay)
                GoTo(objScene[0], EndReason::PRACTICE_OVER);
            else
                Restart(EndReason::PRACTICE_OVER);
            return;
        }
    }

    // The answer sound: one per frame however many times passed.
    const auto& times = timeline->StorageTiming;
    if (isPlayAnswerSound && AnswerCnt < static_cast<int>(times.size()) &&
        PlayState::nowTime >= times[AnswerCnt]) {
        if (AnswerSound && SeClip) AnswerSound->player().PlayOneShot(SeClip);
        while (AnswerCnt < static_cast<int>(times.size()) && times[AnswerCnt] <= PlayState::nowTime)
            ++AnswerCnt;
    }

    // A practice play has no end of its own.
    if (song().practice) return;

    // The end of the chart.
    const bool production = scrScore && (scrScore->AllPerfect() || scrScore->FullCombo());
    if (!production && !session().outcome.results.isFailed && !session().outcome.results.isRetry) {
        const bool musicPlaying = asMusic && asMusic->player().clip() && asMusic->player().isPlaying();
        if (timeline->DataEndFlg) {
            if (PlayState::nowTime > timeline->LastTiming + END_DELAY)
                GoTo(objScene[0], EndReason::END_OF_CHART);
        } else if (!musicPlaying && PlayState::nowTime > timeline->LastTiming + END_DELAY) {
            GoTo(objScene[0], EndReason::END_OF_CHART);
        }
    }

    // The score engine's end production.
    if (scrScore && scrScore->FinishProduction()) {
        if (session().outcome.results.isRetry && !song().retryEndsPlay) {
            GoTo(SceneObject(gameObject().scene().name()), EndReason::PRODUCTION_DONE);
        } else {
            GoTo(objScene[0], EndReason::PRODUCTION_DONE);
        }
    }
}

void CreateNotes::FollowMusic(float previous) {
    // Frame times and the sound device's clock drift apart, and a frame longer than the engine
    // counts (a hitch) loses time the music does not. The music's position is the truth the
    // player hears: a clock behind it jumps forward, small gaps are closed a little each frame,
    // and the clock never runs backwards. Practice mode plays the music at another speed and
    // keeps the frame clock.
    if (song().practice || !asMusic || !asMusic->player().isPlaying()) return;
    const AudioPlayer& music = asMusic->player();
    if (!music.clip() || !music.clip()->isLoaded()) return;
    // The music player reports what is heard, moving smoothly between the device's blocks and
    // never backwards, so the clock takes it as it is: the frame clock only carries on from it
    // when the music is not playing.
    const double now = host().time().time;
    const double heard = music.time() - Seek;
    const double gap = static_cast<double>(PlayState::nowTime) - heard;
    if (std::fabs(gap) < SYNC_TOLERANCE) return;
    PlayState::clockBase = now - heard;
    PlayState::nowTime = std::max(previous, static_cast<float>(now - PlayState::clockBase));
}

void CreateNotes::StartPracticeMusic() {
    Host& host = Host::Current();
    // The song time t sounds at Seek + t, as in a normal play.
    PlayState::nowTime = PracticeStartTime;
    PlayState::clockBase = host.time().time - PracticeStartTime;
    if (asMusic) {
        AudioPlayer& music = asMusic->player();
        music.Stop();
        music.SetTime(PracticeStartTime + Seek);
        if (PracticeTimeScale != 1.0f) music.SetMusicGroup(true);
        music.Play();
    }
    if (vpBgImage && PracticeStartTime >= MvWait) {
        (void)vpBgImage->SetTime(PracticeStartTime + MvSeek - MvWait);
        if (srBgImage) srBgImage->enabled = true;
        vpBgImage->Play();
        MvStart = true;
    }
    PlayState::JudgeStart = true;
}

void CreateNotes::Restart(EndReason reason) {
    GoTo(SceneObject(gameObject().scene().name()), reason);
}

void CreateNotes::Quit() {
    // The music player came over from the song selection; it goes with this screen.
    if (GameObject* music = GameObject::FindWithTag("PlayMusic"))
        Host::Current().scenes().MoveGameObjectToScene(music, gameObject().scene());
    asMusic = nullptr;
    // Quitting a course track abandons the course: its screen comes back at the course list, and
    // nothing of the run is counted or written.
    const bool course = song().course.has_value();
    if (course) session().course.reset();
    GoTo(course ? SceneObject("SelectCourse") : objScene[1], EndReason::QUIT);
}

void CreateNotes::SetPause(bool pause, float) {
    if (pause) {
        PlayState::isPause = true;
        if (asMusic) asMusic->player().Pause();
        if (vpBgImage) vpBgImage->Pause();
        PauseTime = PlayState::nowTime;
        return;
    }
    if (song().practice) {
        // The stretch starts again with the panel's settings.
        PlayState::isPause = false;
        Restart(EndReason::PRACTICE_OVER);
        return;
    }
    PlayState::isPause = false;
    if (asMusic) asMusic->player().UnPause();
    if (vpBgImage && MvStart) vpBgImage->Play();
    PlayState::nowTime = PauseTime;
    PlayState::clockBase = Host::Current().time().time - PauseTime;
}

void CreateNotes::OnDestroy() {
    // The next screen runs at normal speed with the music as it was.
    Host::Current().time().timeScale = 1.0f;
    if (asMusic) {
        asMusic->player().SetPitch(1.0f);
        asMusic->player().SetMusicGroup(false);
    }
    if (timeline) timeline->StorageTiming.clear();
    forward_.target = nullptr;
    PlayState::JudgeStart = false;
}

}  // namespace korvex
