#include "course/CourseManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ChartText.h"
#include "core/Define.h"
#include "core/Readmaidata.h"
#include "course/CourseCompleteProcess.h"
#include "course/CourseScreen.h"
#include "input/InputManager.h"
#include "library/DemoMusic.h"
#include "library/ReadMusicList.h"
#include "options/GameConfigScreen.h"
#include "platform/AudioSource.h"
#include "platform/AudioSystem.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "scoring/ScoreManager.h"
#include "scoring/ScoreText.h"
#include "state/GameConfig.h"
#include "ui/Fade.h"

namespace korvex {

void CourseManager::Reset() {
    CourseMode = false;
    nMode = nCourseNo = nMusicNo = 0;
    CourseLife = CourseLifeMax = CourseLifeBonus = 0;
    CourseDamage_GR = CourseDamage_GD = CourseDamage_MS = 0;
    CourseFailed = false;
    CourseAchive.clear();
    CourseScore.clear();
    CourseRemain.clear();
    CourseAdr.clear();
    CourseAds.clear();
    CourseAPFC.clear();
    TotalAchieve = AvgAdr = 0;
    TotalScore = TotalRemain = TotalAds = TotalDamage = 0;
    BestScore = 0;
    BestAdr = 0;
    BestRank.clear();
    Run.reset();
    Course = {};
}

Status CourseManager::BeginCourse(const ReadCourseList::COURSE& course) {
    if (!course.Playable()) return Error{course.WhyUnplayable};
    if (course.Tracks.empty()) return Error{"コースに曲がありません。"};
    auto rules = CourseRules::Read(course);
    if (!rules) return Error{rules.error()};
    const auto n = course.Tracks.size();
    Course = course;
    Run.emplace(*rules, static_cast<int>(n));
    nMusicNo = 0;
    CourseFailed = false;
    CourseLife = CourseLifeMax = rules->Life;
    CourseLifeBonus = rules->Bonus;
    CourseDamage_GR = rules->Damage_GR;
    CourseDamage_GD = rules->Damage_GD;
    CourseDamage_MS = rules->Damage_MS;
    CourseAchive.assign(n, 0);
    CourseScore.assign(n, 0);
    CourseRemain.assign(n, 0);
    CourseAdr.assign(n, 0);
    CourseAds.assign(n, 0);
    CourseAPFC.assign(n, 0);
    TotalAchieve = AvgAdr = 0;
    TotalScore = TotalRemain = TotalAds = 0;
    // A stored value that is no number counts as none.
    int score = 0;
    float adr = 0;
    BestScore = ChartText::ParseInt(course.Score, score) ? score : 0;
    BestAdr = ChartText::ParseFloat(course.Adr, adr) ? adr : 0;
    BestRank = course.Rank;
    return {};
}

void CourseManager::StartTrack() {
    if (!Run) return;
    const CourseRun::TrackStart start = Run->StartTrack(nMusicNo);
    CourseLife = start.CourseLife;
    CourseLifeMax = Run->Rules().Life;
    CourseLifeBonus = Run->Rules().Bonus;
    CourseDamage_GR = start.CourseDamage_GR;
    CourseDamage_GD = start.CourseDamage_GD;
    CourseDamage_MS = start.CourseDamage_MS;
}

void CourseManager::StoreTrackResult(const CourseTrackResult& r, int lifeLeft) {
    CourseLife = lifeLeft;
    CourseFailed = lifeLeft <= 0;
    if (nMusicNo < 0 || static_cast<size_t>(nMusicNo) >= CourseAchive.size()) return;
    const auto k = static_cast<size_t>(nMusicNo);
    CourseAchive[k] = r.Achive;
    CourseScore[k] = r.Score;
    CourseRemain[k] = r.Remain;
    CourseAdr[k] = r.Adr;
    CourseAds[k] = r.Ads;
    CourseAPFC[k] = r.APFC;
}

bool CourseManager::TrackPlayed() {
    if (!Run || Run->Finished()) return Run.has_value();
    const int k = nMusicNo;
    if (k >= 0 && static_cast<size_t>(k) < CourseAchive.size()) {
        const auto i = static_cast<size_t>(k);
        Run->EndTrack(
            k, {CourseAchive[i], CourseScore[i], CourseRemain[i], CourseAdr[i], CourseAds[i], CourseAPFC[i]},
            CourseLife);
    }
    CourseFailed = Run->CourseFailed();
    CourseLife = Run->CourseLife();
    TotalAchieve = Run->TotalAchieve();
    TotalScore = Run->TotalScore();
    TotalRemain = Run->TotalRemain();
    TotalAds = Run->TotalAds();
    AvgAdr = Run->AvgAdr();
    nMusicNo = Run->TracksPlayed();
    if (Run->Finished()) nMode = 3;
    return Run->Finished();
}

std::string CourseManager::CourseRank() {
    return Run ? Run->Rank() : std::string("-");
}

Status CourseManager::SaveRecords() {
    if (!Run || !Run->Finished()) return Error{"the course has not ended"};
    const CourseRun::SaveRecord s = Run->SaveArguments(Course);
    ReadCourseList list;
    return list.SaveFile(Course.CourseName, s.achive, s.score, s.remain, s.adr, s.ads, s.playcnt, s.rank,
                         s.isScoreBest, s.isAdrBest);
}

std::string CourseManager::LifeText() {
    const bool underWay = Run && nMusicNo != 0 && nMusicNo != Run->trackCount() && !CourseFailed;
    return underWay ? std::to_string(CourseLife) + " + " + std::to_string(CourseLifeBonus)
                    : std::to_string(CourseLife);
}

namespace {

constexpr Color kGold{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kSilver{0.75f, 0.75f, 0.75f, 1};
constexpr Color kBronze{0.59f, 0.41f, 0.18f, 1};
constexpr Color kXRank{1, 1, 0.5f, 1};
constexpr Color kRed{1, 0.2f, 0.2f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSelected{1, 0.85f, 0.3f, 1};

void Set(TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

void Set(TextLabel* label, const std::string& text, Color color) {
    if (!label) return;
    label->text = text;
    label->color = color;
}

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

// A stored integer with thousands separators; text that is no number is shown as it is.
std::string GroupedText(const std::string& text) {
    int v = 0;
    return ChartText::ParseInt(text, v) ? ScoreText::Grouped(v) : text;
}

std::string Negated(int v) {
    return v == 0 ? "0" : "-" + ScoreText::Grouped(v);
}

std::string Percent(float v) {
    return ScoreText::TwoDecimals(std::isfinite(v) ? v : 0.0f) + "%";
}

Color Tier(float achievement, int tracks) {
    const float n = static_cast<float>(std::max(tracks, 1));
    return achievement >= 97 * n ? kGold : achievement >= 80 * n ? kSilver : kBronze;
}

}  // namespace

bool CourseManager::Pressed(int button, int key) const {
    const Input& input = Host::Current().input();
    if (input.GetKeyDown(static_cast<KeyCode>(key))) return true;
    GameObject* sensor = objSensor[static_cast<size_t>(button)];
    return sensor && InputManager::OnTouchUp(sensor);
}

void CourseManager::Start() {
    CourseMode = true;
    for (int i = 0; i < 8; ++i) {
        if (!objSensor[static_cast<size_t>(i)])
            objSensor[static_cast<size_t>(i)] = GameObject::FindWithTag("Sensor_A" + std::to_string(i + 1));
    }
    // The option list is prepared here: a fresh install gets every option key with its default.
    GameConfig::StoreMissingDefaults(Host::Current().preferences());
    if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    MakeCourseLabels();
    if (objComplete) objComplete->gameObject().SetActive(false);
    nCourseNo = scrCourseList.nCourseNum > 0 ? std::clamp(nCourseNo, 0, scrCourseList.nCourseNum - 1) : 0;

    if (nMode == 1 && Run) {
        // Back from a track: its result joins the totals.
        const int played = nMusicNo;
        const bool ended = TrackPlayed();
        if (ended) {
            ResultMusicNum = std::min(played, Run->trackCount() - 1);
            Show(txtHint ? &txtHint->gameObject() : nullptr, false);
            Show(objBack, false);
            if (objComplete) {
                if (objComplete->txtCourse) objComplete->txtCourse->text = Course.CourseName;
                objComplete->Begin(CourseFailed);
            }
            if (Status s = SaveRecords(); !s)
                Host::Current().dialogs().ShowOk("コースの記録を保存できませんでした。\n" + s.error(), "OK",
                                                 [] {});
        } else {
            ResultMusicNum = nMusicNo;
        }
        MakeTrackLabels(true);
        ShowRules();
        ShowTotals();
        ShowTrackResult(ResultMusicNum);
        Show(objCourseList, false);
        Show(objRecords, false);
        Show(objTrackList, true);
        Show(objTrackPanel, false);
        Show(objResult, true);
    } else {
        nMode = 0;
        nMusicNo = 0;
        CourseFailed = false;
        ResultMusicNum = 0;
        Show(objCourseList, true);
        Show(objTrackList, false);
        Show(objTrackPanel, false);
        Show(objResult, false);
        ShowBestRecords();
    }
    Scroll(objCourseList, objLists, nCourseNo);
}

void CourseManager::MakeCourseLabels() {
    for (TextLabel* l : objLists) GameObject::Destroy(&l->gameObject());
    objLists.clear();
    courseColors_.clear();
    if (!objCourseList) return;
    Scene& scene = gameObject().scene();
    for (int i = 0; i < scrCourseList.nCourseNum; ++i) {
        const ReadCourseList::COURSE& c = scrCourseList.mCourseInfo[static_cast<size_t>(i)];
        GameObject* o = scene.CreateGameObject("Course_" + std::to_string(i), objCourseList);
        o->transform().SetLocalPosition({0, -LIST_STEP * static_cast<float>(i), 0});
        auto* label = o->AddComponent<TextLabel>();
        label->fontSize = 56;
        label->alignment = TextAlignment::MiddleLeft;
        label->width = 9.0f;
        label->SetSortingLayerName("UI");
        label->text = c.CourseName;
        label->color = c.Playable() ? kWhite : kSilver;
        courseColors_.push_back(label->color);
        objLists.push_back(label);
    }
}

void CourseManager::DestroyTrackLabels() {
    for (TextLabel* l : txtMusicLists) GameObject::Destroy(&l->gameObject());
    txtMusicLists.clear();
    trackColors_.clear();
}

void CourseManager::MakeTrackLabels(bool names) {
    DestroyTrackLabels();
    if (!objTrackList) return;
    Scene& scene = gameObject().scene();
    for (size_t i = 0; i < Course.Tracks.size(); ++i) {
        GameObject* o = scene.CreateGameObject("Track_" + std::to_string(i), objTrackList);
        o->transform().SetLocalPosition({0, -LIST_STEP * static_cast<float>(i), 0});
        auto* label = o->AddComponent<TextLabel>();
        label->fontSize = 50;
        label->alignment = TextAlignment::MiddleLeft;
        label->width = 9.0f;
        label->SetSortingLayerName("UI");
        const int d = Course.Difficult[i];
        // A secret track stays hidden until it has been played in this run.
        const bool hidden = Course.TrackSecret[i] && (!names || static_cast<int>(i) >= nMusicNo);
        std::string text = std::to_string(i + 1) + ". " + (hidden ? SECRET : Course.Tracks[i]);
        text += std::string("  ") + (d >= 1 && d <= 7 ? Define::DifficultName(d - 1) : "?");
        const int apfc = i < CourseAPFC.size() ? CourseAPFC[i] : 0;
        if (apfc == 2) text += "  AP";
        if (apfc == 1) text += "  FC";
        label->text = text;
        label->color = d >= 1 && d <= 7 ? Define::LEVEL_COLORS[static_cast<size_t>(d - 1)] : kWhite;
        trackColors_.push_back(label->color);
        txtMusicLists.push_back(label);
    }
    Scroll(objTrackList, txtMusicLists, ResultMusicNum);
}

void CourseManager::Scroll(GameObject* parent, const std::vector<TextLabel*>& labels, int selected) {
    if (!parent) return;
    const std::vector<Color>& base = &labels == &objLists ? courseColors_ : trackColors_;
    Vector3 p = parent->transform().localPosition();
    p.y = ListCentre + LIST_STEP * static_cast<float>(selected);
    parent->transform().SetLocalPosition(p);
    for (size_t i = 0; i < labels.size(); ++i) {
        const float offset = LIST_STEP * (static_cast<float>(selected) - static_cast<float>(i));
        labels[i]->enabled = std::fabs(offset) <= LIST_REACH;
        const bool chosen = static_cast<int>(i) == selected;
        labels[i]->fontSize = chosen ? 64 : 46;
        labels[i]->color = chosen ? kSelected : i < base.size() ? base[i] : kWhite;
    }
}

void CourseManager::ShowBestRecords() {
    const bool any = nCourseNo < scrCourseList.nCourseNum;
    Show(objRecords, any);
    if (!any) {
        Set(txtWhy, "コースがありません。\n" + Define::FolderPath() + "/course/");
        return;
    }
    const ReadCourseList::COURSE& c = scrCourseList.mCourseInfo[static_cast<size_t>(nCourseNo)];
    const int tracks = static_cast<int>(c.Tracks.size());
    float achieve = 0;
    if (!ChartText::ParseFloat(c.Achievement, achieve)) achieve = 0;
    const Color tier = Tier(achieve, tracks);
    Set(txtBestAchieve, c.Achievement + "%", tier);
    Set(txtBestScore, GroupedText(c.Score));
    Set(txtBestRemain, GroupedText(c.ScoreRemain), c.ScoreRemain == "0" ? kGold : kRed);
    Set(txtBestPlayCnt, GroupedText(c.PlayCnt));
    Set(txtBestAds, GroupedText(c.Ads));
    Set(txtBestAdr, c.Adr + "%");
    Set(txtBestRank, c.Rank, c.Rank.find('X') != std::string::npos ? kXRank : tier);
    Set(txtCourseName, "コース名: " + c.CourseName);
    Set(txtDesigner, "コース制作者:" + c.Designer);
    Set(txtLife, c.Life);
    Set(txtBonus, c.Bonus);
    Set(txtDamage[0], c.Damage_Great);
    Set(txtDamage[1], c.Damage_Good);
    Set(txtDamage[2], c.Damage_Miss);
    const std::string why = ReadCourseList::WhyNotPlayable(c);
    Set(txtWhy, why.empty() ? std::to_string(tracks) + "曲" : "プレイできません: " + why,
        why.empty() ? kWhite : kRed);
}

void CourseManager::ShowRules() {
    if (!Run) return;
    Set(txtCourseName, "コース名: " + Course.CourseName);
    Set(txtDesigner, "コース制作者:" + Course.Designer);
    Set(txtLife, nMusicNo == 0 && !Run->Finished() ? std::to_string(CourseLifeMax) : LifeText());
    Set(txtBonus, std::to_string(CourseLifeBonus));
    Set(txtDamage[0], std::to_string(CourseDamage_GR));
    Set(txtDamage[1], std::to_string(CourseDamage_GD));
    Set(txtDamage[2], std::to_string(CourseDamage_MS));
}

void CourseManager::ShowTrackResult(int track) {
    if (track < 0 || static_cast<size_t>(track) >= CourseAchive.size()) return;
    const auto k = static_cast<size_t>(track);
    Set(txtTrackNo, std::to_string(track + 1) + "曲目");
    Set(txtTrackAchieve, Percent(CourseAchive[k]));
    Set(txtTrackScore, ScoreText::Grouped(CourseScore[k]));
    Set(txtTrackRemain, Negated(CourseRemain[k]));
    Set(txtTrackAdr, Percent(CourseAdr[k]));
    Set(txtTrackAds, Negated(CourseAds[k]));
}

void CourseManager::ShowTotals() {
    const std::string rank = CourseRank();
    const Color tier = Tier(TotalAchieve, std::max(nMusicNo, 1));
    Set(txtTotalAchieve, Percent(TotalAchieve), tier);
    Set(txtTotalScore, ScoreText::Grouped(TotalScore));
    Set(txtTotalRemain, Negated(TotalRemain));
    Set(txtAvgAdr, Percent(AvgAdr));
    Set(txtTotalAds, Negated(TotalAds));
    Set(txtCourseRank, nMusicNo == 0 ? std::string("-") : rank,
        rank.find('X') != std::string::npos ? kXRank : tier);
}

void CourseManager::Update() {
    Host& host = Host::Current();
    if (Fadenow || host.dialogs().isOpen() || (objComplete && objComplete->Showing())) return;
    if (Pressed(0, static_cast<int>(KeyCode::UpArrow))) Move(-1);
    if (Pressed(3, static_cast<int>(KeyCode::DownArrow))) Move(1);
    if (Pressed(4, static_cast<int>(KeyCode::Return))) Choose();
    if (Pressed(5, static_cast<int>(KeyCode::Escape))) Back();
    if (nMode == 0 && Pressed(7, static_cast<int>(KeyCode::Q))) OpenOptions();
    if (nMode == 0 && host.input().GetKeyDown(KeyCode::R)) {
        if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
        MakeCourseLabels();
        nCourseNo = scrCourseList.nCourseNum > 0 ? std::clamp(nCourseNo, 0, scrCourseList.nCourseNum - 1) : 0;
        Scroll(objCourseList, objLists, nCourseNo);
        ShowBestRecords();
    }
}

void CourseManager::OpenOptions() {
    // The course list comes back as it was: its place is in CourseManager's fields.
    Host& host = Host::Current();
    if (!host.scenes().IsRegistered(GameConfigScreen::NAME)) return;
    Fadenow = true;
    GameConfigScreen::BACK = std::string(CourseScreen::NAME);
    if (Status s = host.scenes().LoadScene(std::string(GameConfigScreen::NAME)); !s) {
        Fadenow = false;
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

void CourseManager::Move(int step) {
    if (nMode == 0) {
        if (scrCourseList.nCourseNum <= 0) return;
        nCourseNo = (nCourseNo + step + scrCourseList.nCourseNum) % scrCourseList.nCourseNum;
        Scroll(objCourseList, objLists, nCourseNo);
        ShowBestRecords();
    } else if (nMode == 1 || nMode == 3) {
        const int n = static_cast<int>(Course.Tracks.size());
        if (n <= 0) return;
        ResultMusicNum = (ResultMusicNum + step + n) % n;
        Scroll(objTrackList, txtMusicLists, ResultMusicNum);
        ShowTrackResult(ResultMusicNum);
    }
}

void CourseManager::Choose() {
    if (nMode == 0)
        ChooseCourse();
    else if (nMode == 1)
        ChooseTrack();
    else if (nMode == 2)
        StartTrackPlay();
    else if (nMode == 3)
        FinishedChoose();
}

void CourseManager::ChooseCourse() {
    if (nCourseNo >= scrCourseList.nCourseNum) return;
    const ReadCourseList::COURSE& c = scrCourseList.mCourseInfo[static_cast<size_t>(nCourseNo)];
    Host& host = Host::Current();
    if (Status s = BeginCourse(c); !s) {
        host.dialogs().ShowOk(s.error(), "OK", [] {});
        return;
    }
    nMode = 1;
    ResultMusicNum = 0;
    MakeTrackLabels(true);
    ShowRules();
    ShowTotals();
    ShowTrackResult(0);
    Show(objCourseList, false);
    Show(objRecords, false);
    Show(objTrackList, true);
    Show(objResult, true);
}

void CourseManager::ChooseTrack() {
    Host& host = Host::Current();
    const std::vector<int> missing = ReadCourseList::MissingTracks(Course);
    if (!missing.empty()) {
        host.dialogs().ShowOk(ReadCourseList::MissingTracksMessage(missing), "OK", [] {});
        return;
    }
    ResultMusicNum = nMusicNo;
    Scroll(objTrackList, txtMusicLists, ResultMusicNum);
    nMode = 2;
    LoadTrackInfo();
    Show(objResult, false);
    Show(objTrackPanel, true);
}

void CourseManager::LoadTrackInfo() {
    mData = {};
    if (nMusicNo < 0 || static_cast<size_t>(nMusicNo) >= Course.Tracks.size()) return;
    const auto k = static_cast<size_t>(nMusicNo);
    const int d = std::clamp(Course.Difficult[k], 1, 7) - 1;
    if (nMusicNo == 0) CourseLife = CourseLifeMax;
    mData = ReadTrack(Course.CourseName, Course.Tracks[k], d);
    const bool secret = Course.TrackSecret[k];
    // The track's picture, half transparent; none for a secret track or a missing file.
    if (srJacket) {
        srJacket->texture.reset();
        srJacket->enabled = false;
        const std::string picture = ReadCourseList::CourseFolder(Course.CourseName) + "/" + Course.Tracks[k] +
                                    "/" + (mData.Bgname.empty() ? std::string("bg.png") : mData.Bgname);
        if (!secret && Readmaidata::IsFileName(mData.Bgname.empty() ? "bg.png" : mData.Bgname) &&
            Files::Exists(picture)) {
            if (auto image = Host::Current().LoadPicture("file://" + picture)) {
                srJacket->texture = Texture::Create(std::move(*image));
                const float w = static_cast<float>(std::max(srJacket->texture->width(), 1));
                const float h = static_cast<float>(std::max(srJacket->texture->height(), 1));
                srJacket->gameObject().transform().SetLocalScale({300 / w * 3, 300 / h * 3, 1});
                srJacket->color = {1, 1, 1, 0.5f};
                srJacket->enabled = true;
            }
        }
    }
    // The track's preview; a secret track stays silent until played.
    if (scrDemo) {
        scrDemo->StopAndUnload();
        const std::string track = mData.Trackname.empty() ? std::string("track.mp3") : mData.Trackname;
        const std::string path =
            ReadCourseList::CourseFolder(Course.CourseName) + "/" + Course.Tracks[k] + "/" + track;
        if (!secret && Readmaidata::IsFileName(track) && Files::Exists(path))
            scrDemo->SetAudio("file://" + path, 0.0f, mData.Demolength, mData.Demoseek, false);
        else
            scrDemo->ClearRunning();
    }
    Set(txtMusicInfo[TITLE], secret ? SECRET : mData.Title);
    Set(txtMusicInfo[ARTIST], secret ? SECRET : mData.Artist);
    Set(txtMusicInfo[BPM], secret ? "BPM\n???" : "BPM\n" + mData.Bpm);
    Set(txtMusicInfo[LEVEL], secret ? "?" : mData.Lv, d == 5 ? Color{1, 0, 1, 1} : kWhite);
    Set(txtMusicInfo[DES], "譜面制作者: " + mData.Des);
    Set(txtMusicInfo[ACHIEVE], std::string(Define::DifficultName(d)));
    if (srJudgeRing) srJudgeRing->color = Define::JUDGELINE_COLORS[static_cast<size_t>(d)];
    Host::Current().preferences().SetInt("SelectMusic_DifCnt", d);
}

CourseManager::maidata CourseManager::ReadTrack(const std::string& course, const std::string& track,
                                                int difficulty) {
    maidata m;
    const int d = std::clamp(difficulty, 0, Define::DIFFICULT_MAX - 1);
    Readmaidata chart;
    ChartLocation where;
    where.FolderPath = Define::FolderPath();
    where.CourseMode = true;
    if (!chart.ReadFile(course + "/" + track, where)) return m;
    auto slot = [&](int i) { return std::string(ChartText::Trim(chart.strInfo[static_cast<size_t>(i)])); };
    m.Title = slot(Readmaidata::TITLE);
    m.Artist = slot(Readmaidata::ARTIST);
    m.Bpm = slot(Readmaidata::WHOLEBPM);
    m.Wait = slot(Readmaidata::WAIT);
    m.Seek = slot(Readmaidata::SEEK);
    m.Demoseek = slot(Readmaidata::DEMO_SEEK);
    m.Demolength = slot(Readmaidata::DEMO_LEN);
    m.Trackname = slot(Readmaidata::TRACK);
    m.Bgname = slot(Readmaidata::BG);
    m.Mvname = slot(Readmaidata::MV);
    m.Lv = slot(Readmaidata::LV_1 + d);
    m.Des = slot(Readmaidata::DES_1 + d);
    m.First = slot(Readmaidata::FIRST_1 + d);
    if (m.First.empty()) m.First = "0.0f";
    m.ExistMusic = ReadCourseList::HasChart(chart, d);
    return m;
}

void CourseManager::HandOverTrack(Preferences& prefs, const std::string& folder, const maidata& track,
                                  int difficulty) {
    prefs.SetInt("conf_CriticalMode", 1);
    ReadMusicList::FileName = folder;
    ReadMusicList::MusicNo = MUSIC_NO;
    ReadMusicList::Level = track.Lv;
    auto number = [](const std::string& text) {
        float v = 0;
        return ChartText::ParseFloat(text, v) && std::isfinite(v) ? v : 0.0f;
    };
    prefs.SetFloat("maidata_first", number(track.First == "0.0f" ? "0" : track.First));
    prefs.SetFloat("maidata_wait", number(track.Wait));
    prefs.SetFloat("maidata_seek", number(track.Seek));
    prefs.SetInt("SelectMusic_DifCnt", std::clamp(difficulty, 0, Define::DIFFICULT_MAX - 1));
}

void CourseManager::StartTrackPlay() {
    Host& host = Host::Current();
    if (!mData.ExistMusic) {
        host.dialogs().ShowOk(NO_CHART, "OK", [] {});
        return;
    }
    if (scrDemo) scrDemo->StopAndUnload();
    Preferences& prefs = host.preferences();
    StartTrack();
    ScoreManager::BestScore = 0;
    const auto k = static_cast<size_t>(nMusicNo);
    HandOverTrack(prefs, Course.CourseName + "/" + Course.Tracks[k], mData,
                  std::clamp(Course.Difficult[k], 1, 7) - 1);
    // The music player the game screen takes over (the preview player's place).
    GameObject* music = GameObject::FindWithTag("PlayMusic");
    if (!music) {
        music = gameObject().scene().CreateGameObject("PlayMusic");
        music->SetTag("PlayMusic");
        music->AddComponent<AudioSource>();
    }
    const std::string track = mData.Trackname.empty() ? std::string("track.mp3") : mData.Trackname;
    if (auto* source = music->GetComponent<AudioSource>(); source && Readmaidata::IsFileName(track))
        source->player().SetClip(host.audio().LoadClipAsync("file://" +
                                                            ReadCourseList::CourseFolder(Course.CourseName) +
                                                            "/" + Course.Tracks[k] + "/" + track));
    host.scenes().DontDestroyOnLoad(music);
    nMode = 1;
    GoTo(objScene[0], 3.0f);
}

void CourseManager::FinishedChoose() {
    nMode = 0;
    nMusicNo = 0;
    ResultMusicNum = 0;
    CourseFailed = false;
    DestroyTrackLabels();
    if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    MakeCourseLabels();
    Run.reset();
    TotalAchieve = AvgAdr = 0;
    TotalScore = TotalRemain = TotalAds = 0;
    ShowTotals();
    Show(objTrackList, false);
    Show(objResult, false);
    Show(objTrackPanel, false);
    Show(objCourseList, true);
    Show(txtHint ? &txtHint->gameObject() : nullptr, true);
    Show(objBack, true);
    Scroll(objCourseList, objLists, nCourseNo);
    ShowBestRecords();
}

void CourseManager::Back() {
    Host& host = Host::Current();
    if (nMode == 0) {
        host.dialogs().ShowYesNo(LEAVE_QUESTION, "OK", "No", [this](bool yes) {
            if (yes) GoTo(objScene[1], 0);
        });
    } else if (nMode == 1) {
        if (nMusicNo != 0) {
            host.dialogs().ShowYesNo(ABANDON_QUESTION, "OK", "No", [this](bool yes) {
                if (yes) GoTo(objScene[1], 0);
            });
            return;
        }
        nMode = 0;
        DestroyTrackLabels();
        Run.reset();
        Show(objTrackList, false);
        Show(objResult, false);
        Show(objCourseList, true);
        ShowBestRecords();
    } else if (nMode == 2) {
        nMode = 1;
        if (scrDemo) scrDemo->StopAndUnload();
        MakeTrackLabels(true);
        Show(objTrackPanel, false);
        Show(objResult, true);
        if (srJudgeRing) srJudgeRing->color = kWhite;
    }
}

void CourseManager::GoTo(const SceneObject& scene, float wait) {
    Fadenow = true;
    if (objFade) {
        objFade->FadeStart(scene, wait);
    } else if (Status s = Host::Current().scenes().LoadScene(scene.m_SceneName); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
        Fadenow = false;
    }
}

}  // namespace korvex
