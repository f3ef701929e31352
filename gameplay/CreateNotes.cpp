#include "gameplay/CreateNotes.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "course/CourseManager.h"
#include "gameplay/EffectManager.h"
#include "gameplay/GameNoteFactory.h"
#include "gameplay/NoteWaker.h"
#include "gameplay/PracticeManager.h"
#include "judging/NoteManager.h"
#include "library/ReadMusicList.h"
#include "notes/NotesObject.h"
#include "notes/SlideNoteMaker.h"
#include "state/GameConfig.h"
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
#include "scoring/ScoreManager.h"

namespace korvex {
namespace {

constexpr const char* kMusicError = "楽曲が正しく読み込まれませんでした。\n選曲画面に移行します。";

// A header value as a number: `fallback` when the slot is empty, 0 when it is not a number.
float HeaderNumber(const std::string& slot, float fallback) {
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
CreateNotes::~CreateNotes() = default;

void CreateNotes::Reset() {
    PlayState::Reset();
    NoteWaker::Reset();
    EndReason = 0;
}

void CreateNotes::ReadSettings(const Preferences& prefs) {
    settings = GameConfig::ReadPlaySettings(prefs);
    // GetOptions stores this too; the snapshot has it from the start, so that the judge engine,
    // which wakes before the options are applied, agrees with the notes.
    if (CourseManager::CourseMode) settings.Set(ConfKeys::conf_Auto, 0);
}

void CreateNotes::Awake() {
    nowTime = 0;
    GameWaitTime = MetronomeTime = PauseTime = 0;
    MetronomeCnt = AnswerCnt = 0;
    JudgeStart = false;
    MusicLoaded = false;
    isPause = false;
    EndReason = 0;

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
    if (!ExternalMedia.empty()) return ExternalMedia + "/";
    if (ReadMusicList::OnlineMode)
        return Define::FolderPath() + "/sftp/" + ReadMusicList::SftpServerName + "/";
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.CourseMode = CourseManager::CourseMode;
    const std::string folder = Readmaidata::SongFolder(ReadMusicList::FileName, where);
    return folder.empty() ? std::string() : folder + "/";
}

bool CreateNotes::ReadChart() {
    if (!ExternalChart.empty()) {
        auto text = Files::ReadText(ExternalChart);
        if (!text) return false;
        chart.ReadText(std::move(*text), "", true, nullptr);
        return true;
    }
    if (ReadMusicList::SecretMode || ReadMusicList::MusicNo == ReadMusicList::SECRET_SONG) {
        chart.ReadSecret(Resources::AssetDir());
        return true;
    }
    if (ReadMusicList::MusicNo == ReadMusicList::LUMENFALL) {
        chart.ReadLumenfall(Resources::AssetDir());
        return true;
    }
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.OnlineMode = ReadMusicList::OnlineMode;
    where.SftpServerName = ReadMusicList::SftpServerName;
    where.CourseMode = CourseManager::CourseMode;
    return chart.ReadFile(ReadMusicList::FileName, where);
}

void CreateNotes::GetOptions() {
    Host& host = Host::Current();
    Preferences& prefs = host.preferences();
    if (CourseManager::CourseMode) GameConfig::Set(prefs, ConfKeys::conf_Auto, 0);
    isPlayAnswerSound = settings[ConfKeys::conf_AnsSound] != 0;
    if (txtAuto) txtAuto->enabled = settings[ConfKeys::conf_Auto] != 0;
    HiSpeed = settings[ConfKeys::conf_Hispeed] * 0.5f;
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
        txtLoading->text = "ERROR!!";
    }
    sink.effects = scrEffect;
    sink.score = scrScore;
    sink.onErrorClosed = [this] { GoTo(objScene[1], 3); };

    Difficulty = std::clamp(prefs.GetInt("SelectMusic_DifCnt", 0), 0, Define::DIFFICULT_MAX - 1);
    if (!ReadChart()) {
        sink.ShowError("譜面ファイルが見つかりません。");
        return;
    }
    First = prefs.GetFloat("maidata_first", 0.0f);
    Wait = prefs.GetFloat("maidata_wait", 0.0f);
    Seek = prefs.GetFloat("maidata_seek", 0.0f);

    timeline = std::make_unique<TimelineBuilder>(forward_, sink);
    timeline->SetStream(chart.strInfo[Readmaidata::INOTE_1 + Difficulty]);

    // Chart check; on success the movie offsets, the level and the options.
    if (timeline->CheckData()) return;
    MvWait = HeaderNumber(chart.strInfo[Readmaidata::MV_WAIT], Wait);
    MvSeek = HeaderNumber(chart.strInfo[Readmaidata::MV_SEEK], Seek);
    if (txtLevel)
        txtLevel->text = ReadMusicList::SecretMode ? "?" : chart.strInfo[Readmaidata::LV_1 + Difficulty];
    GetOptions();

    // Practice: the clock starts at the stretch, and the notes approach as fast to the eye as at
    // normal speed however fast the song runs.
    const bool practice = ReadMusicList::PracticeMode;
    if (practice) {
        if (txtLoading) txtLoading->enabled = false;
        PracticeStartTime = static_cast<float>(std::max(0, prefs.GetInt(PracticeManager::KEY_START, 0)));
        PracticeLength = static_cast<float>(prefs.GetInt(PracticeManager::KEY_LENGTH, 0));
        PracticeTimeScale = PracticeManager::ReadTimeScale(prefs);
        PracticeTime = 0;
        nowTime = PracticeStartTime;
        HiSpeed /= PracticeTimeScale;
    }

    MetronomeRingTime = 60.0f / timeline->BPM;
    SensorLayout::Apply(sensors, prefs);

    if (scrScore) {
        scrScore->PracticeMode = ReadMusicList::PracticeMode;
        if (CourseManager::CourseMode) {
            scrScore->course =
                ScoreManager::Course{CourseManager::CourseLife, CourseManager::CourseDamage_GR,
                                     CourseManager::CourseDamage_GD, CourseManager::CourseDamage_MS};
        }
        scrScore->songClock = [] { return CreateNotes::nowTime; };
    }
    if (scrNotes) {
        factory = std::make_unique<GameNoteFactory>(gameObject().scene(), *scrNotes, timeline->StopTiming,
                                                    timeline->StopLength, objNotes);
        factory->PracticeMode = ReadMusicList::PracticeMode;
        factory->settings = &settings;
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
        slides.PracticeMode = ReadMusicList::PracticeMode;
        slides.settings = &settings;
        factory->slideMaker = slides;
        forward_.target = factory.get();
    }

    TimelineOptions options;
    options.placement =
        ButtonPlacement::FromOptions(settings[ConfKeys::conf_Mirror], Turn,
                                     [&host](int lo, int hi) { return host.random().Range(lo, hi); });
    RandomPos = options.placement.RandomPos;
    options.DefaultSpeed = HiSpeed;
    options.SlideSize = settings[ConfKeys::conf_SlideSize];
    options.AnswerOffset = AnswerOffset;
    options.PracticeMode = practice;
    options.PracticeStartTime = PracticeStartTime;
    timeline->SetOptions(options);
    CreateNotes::HiSpeed = timeline->HiSpeed;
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
    if (txtLoading) txtLoading->text = "LOADING...";
    PrepareBackground(MediaFolder());
    MusicLoaded = true;
    if (asMusic) asMusic->player().SetTime(Seek);
}

bool CreateNotes::PrepareBackground(const std::string& media) {
    const bool builtIn = ExternalChart.empty() && (ReadMusicList::BuiltInSong() || ReadMusicList::SecretMode);
    int option = ShowBgNo;
    if (option >= 6) {
        const std::string& mv = chart.strInfo[Readmaidata::MV];
        if (builtIn || !Readmaidata::IsFileName(mv) || !Files::Exists(media + mv)) option -= 5;
    }
    if (option <= 0) {
        ShowBg = ShowMv = false;
        MvStart = bImageLoaded = true;
        if (srBgImage) srBgImage->enabled = false;
        return true;
    }
    if (option <= 5) {
        ShowBg = true;
        ShowMv = false;
        MvStart = true;
        ShowBgNo = option;
        if (builtIn) {
            const bool secret =
                ReadMusicList::SecretMode || ReadMusicList::MusicNo == ReadMusicList::SECRET_SONG;
            ShowPicture(secret ? "secret/bg" : "Lumenfall/bg", true);
        } else {
            const std::string& bg = chart.strInfo[Readmaidata::BG];
            if (Readmaidata::IsFileName(bg)) ShowPicture(media + bg, false);
        }
        bImageLoaded = true;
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
    bImageLoaded = true;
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
    srBgImage->texture = Texture::Create(std::move(*picture));
    srBgImage->pixelsPerUnit = 100.0f;
    srBgImage->enabled = true;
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
    if (!movieTexture_) {
        movieTexture_ = Texture::Create(*frame.image);
        srBgImage->texture = movieTexture_;
    } else {
        movieTexture_->SetImage(*frame.image);
    }
}

void CreateNotes::GoTo(const SceneObject& scene, int reason) {
    if (leaving_) return;
    leaving_ = true;
    EndReason = reason;
    if (asMusic) asMusic->player().Stop();
    if (Status s = Host::Current().scenes().LoadScene(scene.m_SceneName); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void CreateNotes::Update() {
    Host& host = Host::Current();
    if (leaving_) return;
    // 1. Until the screen, the picture and the movie are ready.
    if (!MusicLoaded || !bImageLoaded) return;
    if (ShowMv && vpBgImage && !vpBgImage->isPrepared()) return;

    // 2. Settle.
    if (GameWaitTime < SETTLE_TIME) {
        GameWaitTime += host.time().unscaledDeltaTime;
        return;
    }

    // 3. First ready frame.
    if (!MusicOnce) {
        const auto* clip = asMusic ? asMusic->player().clip().get() : nullptr;
        const bool builtIn = ExternalChart.empty() && ReadMusicList::BuiltInSong();
        if ((clip && clip->isLoaded()) || builtIn) {
            if (txtLoading) txtLoading->enabled = false;
            if (ReadMusicList::PracticeMode) {
                if (txtPractice) txtPractice->enabled = true;
                PracticeWaitFlg = PracticeStartTime + Seek - Wait > 0;
                host.time().timeScale = PracticeTimeScale;
                if (vpBgImage) vpBgImage->SetPlaybackSpeed(PracticeTimeScale);
            } else {
                if (txtPractice) txtPractice->enabled = false;
                nowTime = 0;
                PracticeWaitFlg = false;
            }
            if (ShowMv && vpBgImage && srBgImage && vpBgImage->height() > 0) {
                srBgImage->transform().SetLocalScale(
                    {3.0f * vpBgImage->width() / vpBgImage->height(), 3.0f, 1.0f});
            }
            MusicOnce = true;
            return;
        }
        if (!clip || clip->loadState() == AudioClip::LoadState::Failed) {
            if (!musicErrorShown_) {
                musicErrorShown_ = true;
                host.dialogs().ShowOk(kMusicError, "OK", [this] { GoTo(objScene[1], 4); });
            }
        }
        return;
    }

    // 4. Paused.
    if (isPause) return;

    // 5. Practice straight at the stretch.
    if (PracticeWaitFlg) StartPracticeMusic();

    // 6. Count-in.
    if (!MusicStart) {
        MetronomeTime += host.time().deltaTime;
        if (MetronomeTime >= MetronomeRingTime) {
            MetronomeTime -= MetronomeRingTime;
            ++MetronomeCnt;
            if (AnswerSound && SeClip) AnswerSound->player().PlayOneShot(SeClip);
        }
        if (MetronomeCnt < chart.CountIn()) return;
        if (asMusic) {
            if (ReadMusicList::PracticeMode && PracticeTimeScale != 1.0f)
                asMusic->player().SetMusicGroup(true);
            asMusic->player().Play();
        }
        clockBase_ = host.time().time;
        nowTime = 0;
        MusicStart = true;
        JudgeStart = true;
        return;
    }

    // 7. Clock: the frame times since the music started, kept on the music.
    const float previous = nowTime;
    nowTime = static_cast<float>(host.time().time - clockBase_);
    FollowMusic(previous);

    // 8. Movie start.
    if (!MvStart && nowTime >= MvWait) {
        nowTime = MvWait;
        clockBase_ = host.time().time - MvWait;
        if (vpBgImage) {
            (void)vpBgImage->SetTime(MvSeek);
            if (srBgImage) srBgImage->enabled = true;
            vpBgImage->Play();
        }
        MvStart = true;
    }
    UpdateMovieTexture();

    // 9. Practice: the stretch starts again once it has been played, or once the song is over.
    if (ReadMusicList::PracticeMode) {
        PracticeTime += host.time().deltaTime;
        const int musicLength = static_cast<int>(PracticeManager::MusicLength);
        // A stretch of no length (nothing stored yet) plays to the end of the song rather than
        // starting again every frame.
        bool again = PracticeLength > 0 && PracticeTime >= PracticeLength &&
                     musicLength > PracticeStartTime + PracticeLength;
        const AudioPlayer* music = asMusic ? &asMusic->player() : nullptr;
        if (music && music->clip() && MusicStart && !music->isPlaying() && nowTime > timeline->LastTiming + 3)
            again = true;
        if (again) {
            if (PracticeEndsPlay)
                GoTo(objScene[0], 5);
            else
                Restart(5);
            return;
        }
    }

    // 10. Answer sound: one per frame however many times passed.
    const auto& times = timeline->StorageTiming;
    if (isPlayAnswerSound && AnswerCnt < static_cast<int>(times.size()) && nowTime >= times[AnswerCnt]) {
        if (AnswerSound && SeClip) AnswerSound->player().PlayOneShot(SeClip);
        while (AnswerCnt < static_cast<int>(times.size()) && times[AnswerCnt] <= nowTime) ++AnswerCnt;
    }

    // 11. A practice play has no end of its own.
    if (ReadMusicList::PracticeMode) return;

    // 12. End of chart.
    const bool production = scrScore && (scrScore->AllPerfect() || scrScore->FullCombo());
    if (!production && !ScoreManager::isFailed && !ScoreManager::isRetry) {
        const bool musicPlaying = asMusic && asMusic->player().clip() && asMusic->player().isPlaying();
        if (timeline->DataEndFlg) {
            if (nowTime > timeline->LastTiming + END_DELAY) GoTo(objScene[0], 1);
        } else if (!musicPlaying && nowTime > timeline->LastTiming + END_DELAY) {
            GoTo(objScene[0], 1);
        }
    }

    // 13. The score engine's end production.
    if (scrScore && scrScore->FinishProduction()) {
        if (ScoreManager::isRetry && !RetryEndsPlay) {
            GoTo(SceneObject(gameObject().scene().name()), 2);
        } else {
            GoTo(objScene[0], 2);
        }
    }
}

void CreateNotes::FollowMusic(float previous) {
    // Frame times and the sound device's clock drift apart, and a frame longer than the engine
    // counts (a hitch) loses time the music does not. The music's position is the truth the
    // player hears: a clock behind it jumps forward, small gaps are closed a little each frame,
    // and the clock never runs backwards. Practice mode plays the music at another speed and
    // keeps the frame clock.
    if (ReadMusicList::PracticeMode || !asMusic || !asMusic->player().isPlaying()) return;
    const AudioPlayer& music = asMusic->player();
    if (!music.clip() || !music.clip()->isLoaded()) return;
    // The music player reports what is heard, moving smoothly between the device's blocks and
    // never backwards, so the clock takes it as it is: the frame clock only carries on from it
    // when the music is not playing.
    const double now = host().time().time;
    const double heard = music.time() - Seek;
    const double gap = static_cast<double>(nowTime) - heard;
    if (std::fabs(gap) < SYNC_TOLERANCE) return;
    clockBase_ = now - heard;
    nowTime = std::max(previous, static_cast<float>(now - clockBase_));
}

void CreateNotes::StartPracticeMusic() {
    Host& host = Host::Current();
    // The song time t sounds at Seek + t, as in a normal play.
    nowTime = PracticeStartTime;
    clockBase_ = host.time().time - PracticeStartTime;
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
    MusicStart = JudgeStart = true;
    PracticeWaitFlg = false;
}

void CreateNotes::Restart(int reason) {
    GoTo(SceneObject(gameObject().scene().name()), reason);
}

void CreateNotes::Quit() {
    // The music player came over from the song selection; it goes with this screen.
    if (GameObject* music = GameObject::FindWithTag("PlayMusic"))
        Host::Current().scenes().MoveGameObjectToScene(music, gameObject().scene());
    asMusic = nullptr;
    GoTo(CourseManager::CourseMode ? SceneObject("SelectCourse") : objScene[1], 6);
}

void CreateNotes::SetPause(bool pause, float) {
    if (pause) {
        isPause = true;
        if (asMusic) asMusic->player().Pause();
        if (vpBgImage) vpBgImage->Pause();
        PauseTime = nowTime;
        return;
    }
    if (ReadMusicList::PracticeMode) {
        // The stretch starts again with the panel's settings.
        isPause = false;
        Restart(5);
        return;
    }
    isPause = false;
    if (asMusic) asMusic->player().UnPause();
    if (vpBgImage && MvStart) vpBgImage->Play();
    nowTime = PauseTime;
    clockBase_ = Host::Current().time().time - PauseTime;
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
    JudgeStart = false;
}

}  // namespace korvex
