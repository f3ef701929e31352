/*
 * Runs the course screen as a state machine on nMode: course list, track list, track details and
 * finished result. Update turns keys, sensors and the pointer into Move, Choose or Back, which
 * change the phase and show or hide the panels to match. The open run lives in session().course,
 * so it outlasts the scene change to a track. When the screen starts again, Start finds the run
 * there, takes in the track's result and shows the track list or the finished result. Labels are
 * built from that run or from scrCourseList.
 */
#include "course/CourseManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/ChartText.h"
#include "core/ConfKey.h"
#include "core/Define.h"
#include "core/Messages.h"
#include "core/Readmaidata.h"
#include "course/CourseCompleteProcess.h"
#include "course/CourseScreen.h"
#include "gameplay/FWSManager.h"
#include "input/InputManager.h"
#include "library/DemoMusic.h"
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
#include "scoring/ScoreText.h"
#include "state/GameConfig.h"
#include "state/PrefKeys.h"
#include "ui/Fade.h"
#include "ui/Navigator.h"
#include "ui/ScreenContext.h"

namespace korvex {

// Fills the song choice from the run's current track and the chart fields that ReadTrack gave. The
// life and damage values that StartTrack returns travel with it in song.course. Wait, seek or
// first text that does not parse to a finite number counts as 0.
void CourseManager::ChooseTrackSong(SongChoice& song, CourseProgress& run, const maidata& chart) {
    const CourseRun::TrackStart start = CourseRun(run).StartTrack(run.track);
    const auto k = static_cast<size_t>(run.track);
    auto number = [](const std::string& text) {
        float v = 0;
        return ChartText::ParseFloat(text, v) && std::isfinite(v) ? v : 0.0f;
    };
    song.fileName = run.course.CourseName + "/" + run.course.Tracks[k];
    song.musicNo = MUSIC_NO;
    song.level = chart.Lv;
    // The course counts difficulties from 1 to 7 and the song from 0 to 6: a 5 becomes 4, and an
    // out-of-range 9 is first clamped to 7 and becomes 6.
    song.difficulty = std::clamp(run.course.Difficult[k], 1, 7) - 1;
    // ReadTrack writes "0.0f" when the chart gives no first value, so that text is swapped for a
    // plain 0 before it is parsed.
    song.first = number(chart.First == "0.0f" ? "0" : chart.First);
    song.wait = number(chart.Wait);
    song.seek = number(chart.Seek);
    song.course = CourseTrack{run.track, start.CourseLife, start.CourseDamage_GR, start.CourseDamage_GD,
                              start.CourseDamage_MS};
}

GameSession& CourseManager::session() const {
    return context->session;
}

int& CourseManager::CourseRow() const {
    return context->session.places.courseRow;
}

const CourseProgress& CourseManager::Progress() const {
    // The shared empty run lets callers loop over tracks and results without asking whether a
    // course is open. With a course open, the reference points into the session and must not be
    // kept past a reset of the course.
    static const CourseProgress none;
    return context->session.course ? *context->session.course : none;
}

namespace {

constexpr Color kGold{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kSilver{0.75f, 0.75f, 0.75f, 1};
constexpr Color kBronze{0.59f, 0.41f, 0.18f, 1};
constexpr Color kXRank{1, 1, 0.5f, 1};
constexpr Color kRed{1, 0.2f, 0.2f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kSelected{1, 0.85f, 0.3f, 1};

// A label or object the scene does not provide is null. Set and Show pass over it, so the code
// below can fill a whole panel without checking each part.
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
    // Zero is kept apart so that nothing lost reads "0" and not "-0".
    return v == 0 ? "0" : "-" + ScoreText::Grouped(v);
}

// A stored amount lost ("244100"), shown as Negated shows the run's; other text as it is.
std::string LostText(const std::string& text) {
    int v = 0;
    return ChartText::ParseInt(text, v) && v >= 0 ? Negated(v) : text;
}

// Entry `index` moved by `step` in a list of `count` (above 0), round at both ends.
int Around(int index, int step, int count) {
    // In C++ the remainder of a negative number is negative, hence the correction below. With 5
    // entries, index 0 and step -1 give -1, which becomes 4; index 4 and step 1 give 5, which
    // becomes 0. Reducing the step first keeps the sum small for long steps.
    const int at = (index + step % count) % count;
    return at < 0 ? at + count : at;
}

std::string Percent(float v) {
    return ScoreText::TwoDecimals(std::isfinite(v) ? v : 0.0f) + "%";
}

// The achievement is a sum over the tracks, so the limits grow with their number: with 3 tracks
// gold starts at 291 and silver at 240. A count of 0 is taken as 1, or an achievement of 0 would
// already be gold.
Color Tier(float achievement, int tracks) {
    const float n = static_cast<float>(std::max(tracks, 1));
    return achievement >= 97 * n ? kGold : achievement >= 80 * n ? kSilver : kBronze;
}

}  // namespace

// Button 0 stands for Sensor_A1 and button 7 for Sensor_A8. The key is read with GetKeyDown and
// the sensor with OnTouchUp; where no sensor object was found, the key alone works.
bool CourseManager::Pressed(int button, int key) const {
    const Input& input = Host::Current().input();
    if (input.GetKeyDown(static_cast<KeyCode>(key))) return true;
    GameObject* sensor = objSensor[static_cast<size_t>(button)];
    return sensor && InputManager::OnTouchUp(sensor);
}

bool CourseManager::Pressed(int button, KeyAction action) const {
    if (Host::Current().input().GetActionDown(action)) return true;
    GameObject* sensor = objSensor[static_cast<size_t>(button)];
    return sensor && InputManager::OnTouchUp(sensor);
}

void CourseManager::Start() {
    for (int i = 0; i < 8; ++i) {
        if (!objSensor[static_cast<size_t>(i)])
            objSensor[static_cast<size_t>(i)] = GameObject::FindWithTag("Sensor_A" + std::to_string(i + 1));
    }
    // The option list is prepared here: a fresh install gets every option key with its default.
    GameConfig::StoreMissingDefaults(Host::Current().preferences());
    if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    MakeCourseLabels();
    if (objComplete) objComplete->gameObject().SetActive(false);
    // The row is kept in the session while the list is read anew and may have become shorter. An
    // empty list is handled apart, because clamp would get an upper bound of -1 below its lower
    // bound of 0.
    CourseRow() = scrCourseList.nCourseNum > 0 ? std::clamp(CourseRow(), 0, scrCourseList.nCourseNum - 1) : 0;

    if (session().course) {
        // Back from a track: its result joins the totals.
        nMode = PHASE::TRACK_LIST;
        CourseRun run(*session().course);
        // Read before TrackPlayed, so that it still names the track just played. If the run has
        // ended, the selection stays on that track, held to the last row; otherwise it goes to the
        // run's current track.
        const int played = run.progress().track;
        const bool ended = run.TrackPlayed();
        if (ended) {
            nMode = PHASE::FINISHED;
            ResultMusicNum = std::min(played, run.trackCount() - 1);
            // Back does nothing in the finished phase, so its button and the hint are hidden here;
            // FinishedChoose shows both again.
            Show(txtHint ? &txtHint->gameObject() : nullptr, false);
            Show(objBack, false);
            if (objComplete) {
                if (objComplete->txtCourse) objComplete->txtCourse->text = run.progress().course.CourseName;
                objComplete->Begin(run.CourseFailed());
            }
            // Records are written only when the run has ended. A failure is told in a dialog, and
            // the result is shown all the same.
            if (Status s = run.SaveRecords(); !s)
                Host::Current().dialogs().ShowOk(Tr(Msg::COURSE_RECORD_SAVE_FAILED) + "\n" + s.error(),
                                                 Tr(Msg::DIALOG_OK), [] {});
        } else {
            ResultMusicNum = run.progress().track;
        }
        // ResultMusicNum has to be set by now, because building the labels ends with a scroll to
        // that row.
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
        nMode = PHASE::COURSE_LIST;
        ResultMusicNum = 0;
        Show(objCourseList, true);
        Show(objTrackList, false);
        Show(objTrackPanel, false);
        Show(objResult, false);
        ShowBestRecords();
    }
    // Done even while the course list is hidden: Back can return to it from the track list without
    // a scroll of its own.
    Scroll(objCourseList, objLists, CourseRow());
}

// Rebuilds one label per course. Row i sits at -LIST_STEP * i under objCourseList, and Scroll
// moves the parent, not the rows. courseColors_ must stay in step with objLists: Scroll overwrites
// the colour of the selected label and takes the old one back from there.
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

// The vectors are emptied together with the objects, since Scroll and Point would otherwise follow
// pointers to destroyed labels.
void CourseManager::DestroyTrackLabels() {
    for (TextLabel* l : txtMusicLists) GameObject::Destroy(&l->gameObject());
    txtMusicLists.clear();
    trackColors_.clear();
}

// Rebuilds the track rows from the open run, so it must run after the run or its track has
// changed. With names set, secret tracks before run.track are named: at run.track 2, rows 0 and 1
// are shown and a secret row 2 stays hidden.
void CourseManager::MakeTrackLabels(bool names) {
    DestroyTrackLabels();
    if (!objTrackList) return;
    Scene& scene = gameObject().scene();
    const CourseProgress& run = Progress();
    const ReadCourseList::COURSE& Course = run.course;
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
        const bool hidden = Course.TrackSecret[i] && (!names || static_cast<int>(i) >= run.track);
        std::string text = TrackLine(Course, i, hidden);
        // A track the run has no result for yet takes 0 here and so carries no mark.
        const int apfc = i < run.results.size() ? run.results[i].APFC : 0;
        if (apfc == 2) text += "  AP";
        if (apfc == 1) text += "  FC";
        label->text = text;
        label->color = d >= 1 && d <= 7 ? Define::LEVEL_COLORS[static_cast<size_t>(d - 1)] : kWhite;
        trackColors_.push_back(label->color);
        txtMusicLists.push_back(label);
    }
    Scroll(objTrackList, txtMusicLists, ResultMusicNum);
}

// Builds a row such as "1. name  difficulty" for index 0. The same text serves the preview and the
// track list; a difficulty that is absent or outside 1 to 7 reads "?".
std::string CourseManager::TrackLine(const ReadCourseList::COURSE& course, size_t i, bool hidden) {
    const int d = i < course.Difficult.size() ? course.Difficult[i] : 0;
    std::string text = std::to_string(i + 1) + ". " + (hidden ? SECRET : course.Tracks[i]);
    return text + "  " + (d >= 1 && d <= 7 ? Define::DifficultName(d - 1) : "?");
}

// Brings the selected row to ListCentre by moving the parent: for row 3 the parent goes up by 3 *
// LIST_STEP, which cancels the row's own -3 * LIST_STEP. Rows further away than LIST_REACH are
// disabled, and Point then leaves them out.
void CourseManager::Scroll(GameObject* parent, const std::vector<TextLabel*>& labels, int selected) {
    if (!parent) return;
    // The list is recognised by the address of the vector, so callers must pass objLists itself
    // and not a copy, or the track colours would be used.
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

// Fills the record, rule and preview labels from the course at CourseRow. With an empty list the
// row is 0 and the count is 0, so the panels are hidden, the folder notice appears and nothing is
// read from mCourseInfo.
void CourseManager::ShowBestRecords() {
    const bool any = CourseRow() < scrCourseList.nCourseNum;
    Show(objRecords, any);
    Show(objRules, any);
    // How a course is added: a folder with its course.txt and the songs' folders beside it.
    if (txtEmpty) {
        txtEmpty->gameObject().SetActive(!any);
        txtEmpty->text = Tr(NO_COURSES) + "\n" + Define::FolderPath() + Tr(Msg::COURSE_FOLDER_PATTERN);
    }
    if (!any) return;
    const ReadCourseList::COURSE& c = scrCourseList.mCourseInfo[static_cast<size_t>(CourseRow())];
    // What the course holds, before it is chosen (a secret track as the list will show it).
    if (txtTrackPreview) {
        std::string lines;
        for (size_t i = 0; i < c.Tracks.size(); ++i) {
            // The mark appears only when there is a track past the limit; a course with exactly
            // PREVIEW_TRACKS tracks ends the loop without it.
            if (i == PREVIEW_TRACKS) {
                lines += "\n…";
                break;
            }
            if (i > 0) lines += "\n";
            lines += TrackLine(c, i, i < c.TrackSecret.size() && c.TrackSecret[i]);
        }
        txtTrackPreview->text = lines;
    }
    const int tracks = static_cast<int>(c.Tracks.size());
    float achieve = 0;
    // Text that is no number counts as 0 for the colour only; the label still shows the stored
    // text.
    if (!ChartText::ParseFloat(c.Achievement, achieve)) achieve = 0;
    const Color tier = Tier(achieve, tracks);
    Set(txtBestAchieve, c.Achievement + "%", tier);
    Set(txtBestScore, GroupedText(c.Score));
    // Lost points read as the run's totals do: with their minus.
    Set(txtBestRemain, LostText(c.ScoreRemain), c.ScoreRemain == "0" ? kGold : kRed);
    Set(txtBestPlayCnt, GroupedText(c.PlayCnt));
    Set(txtBestAds, LostText(c.Ads));
    Set(txtBestAdr, c.Adr + "%");
    Set(txtBestRank, c.Rank, c.Rank.find('X') != std::string::npos ? kXRank : tier);
    Set(txtCourseName, Tr(Msg::COURSE_NAME, {c.CourseName}));
    Set(txtDesigner, Tr(Msg::COURSE_DESIGNER, {c.Designer}));
    Set(txtLife, c.Life);
    Set(txtBonus, c.Bonus);
    Set(txtDamage[0], c.Damage_Great);
    Set(txtDamage[1], c.Damage_Good);
    Set(txtDamage[2], c.Damage_Miss);
    const std::string why = ReadCourseList::WhyNotPlayable(c);
    Set(txtWhy,
        why.empty() ? Tr(Msg::COURSE_SONG_COUNT, {std::to_string(tracks)})
                    : Tr(Msg::COURSE_UNPLAYABLE, {why}),
        why.empty() ? kWhite : kRed);
}

void CourseManager::ShowRules() {
    if (!session().course) return;
    CourseRun run(*session().course);
    const CourseProgress& p = run.progress();
    Set(txtCourseName, Tr(Msg::COURSE_NAME, {p.course.CourseName}));
    Set(txtDesigner, Tr(Msg::COURSE_DESIGNER, {p.course.Designer}));
    // Before the first track the life shown is the rule's own value, the same one LoadTrackInfo
    // puts into the run when that track's details open.
    Set(txtLife, p.track == 0 && !run.Finished() ? std::to_string(p.rules.Life) : run.LifeText());
    Set(txtBonus, std::to_string(p.rules.Bonus));
    Set(txtDamage[0], std::to_string(p.rules.Damage_GR));
    Set(txtDamage[1], std::to_string(p.rules.Damage_GD));
    Set(txtDamage[2], std::to_string(p.rules.Damage_MS));
}

void CourseManager::ShowTrackResult(int track) {
    const std::vector<CourseTrackResult>& results = Progress().results;
    if (track < 0 || static_cast<size_t>(track) >= results.size()) return;
    const CourseTrackResult& r = results[static_cast<size_t>(track)];
    Set(txtTrackNo, Tr(Msg::COURSE_TRACK, {std::to_string(track + 1)}));
    Set(txtTrackAchieve, Percent(r.Achive));
    Set(txtTrackScore, ScoreText::Grouped(r.Score));
    Set(txtTrackRemain, Negated(r.Remain));
    Set(txtTrackAdr, Percent(r.Adr));
    Set(txtTrackAds, Negated(r.Ads));
}

// Shows the running totals, or those of an empty run when no course is open. FinishedChoose relies
// on this: it resets the course first and then calls here to clear the old figures.
void CourseManager::ShowTotals() {
    std::string rank = "-";
    float avgAdr = 0;
    if (session().course) {
        CourseRun run(*session().course);
        rank = run.Rank();
        avgAdr = run.AvgAdr();
    }
    const CourseProgress& p = Progress();
    // The total is measured against the run's track count and not the whole course: at track 2
    // gold needs 194.
    const Color tier = Tier(p.totalAchieve, std::max(p.track, 1));
    Set(txtTotalAchieve, Percent(p.totalAchieve), tier);
    Set(txtTotalScore, ScoreText::Grouped(p.totalScore));
    Set(txtTotalRemain, Negated(p.totalRemain));
    Set(txtAvgAdr, Percent(avgAdr));
    Set(txtTotalAds, Negated(p.totalAds));
    Set(txtCourseRank, p.track == 0 ? std::string("-") : rank,
        rank.find('X') != std::string::npos ? kXRank : tier);
}

void CourseManager::Update() {
    Host& host = Host::Current();
    if (txtHint) {
        const std::string hint = Tr(nMode == PHASE::COURSE_LIST ? HINT_LIST : HINT_TRACKS);
        if (txtHint->text != hint) txtHint->text = hint;
    }
    // No input is taken during a scene change, under an open dialog or while the completion banner
    // is showing.
    if (Fadenow || host.dialogs().isOpen() || (objComplete && objComplete->Showing())) return;
    Point();
    // Point may have chosen a row and so begun a scene change; the keys must not act on top of it
    // in the same frame.
    if (Fadenow) return;
    if (Pressed(0, static_cast<int>(KeyCode::UpArrow))) Move(-1);
    if (Pressed(3, static_cast<int>(KeyCode::DownArrow))) Move(1);
    if (Pressed(4, KeyAction::Confirm)) Choose();
    if (Pressed(5, KeyAction::Back)) Back();
    if (nMode == PHASE::COURSE_LIST && Pressed(7, static_cast<int>(KeyCode::Q))) OpenOptions();
    if (nMode == PHASE::COURSE_LIST && host.input().GetKeyDown(KeyCode::R)) ReloadCourses();
}

// The labels must be rebuilt and the row clamped before Scroll and ShowBestRecords, which both
// work from the new list and row.
void CourseManager::ReloadCourses() {
    if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    MakeCourseLabels();
    CourseRow() = scrCourseList.nCourseNum > 0 ? std::clamp(CourseRow(), 0, scrCourseList.nCourseNum - 1) : 0;
    Scroll(objCourseList, objLists, CourseRow());
    ShowBestRecords();
}

// Lets the pointer work the visible list: a click on the selected row chooses it, a click on
// another row moves there, and the wheel moves by steps. The pointer state is reset when the phase
// changes, because the row numbers then belong to another list.
void CourseManager::Point() {
    if (nMode != pointerPhase_) {
        pointer_.Reset();
        pointerPhase_ = nMode;
    }
    const bool courses = nMode == PHASE::COURSE_LIST;
    const std::vector<TextLabel*>& labels = courses ? objLists : txtMusicLists;
    // One area per label, so that the index of a clicked area is also the row number. Rows that
    // are hidden or wholly below ListFloor keep a default area in their place.
    std::vector<ListPointer::Area> rows(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
        const TextLabel* l = labels[i];
        if (!l || !l->enabled || !l->gameObject().activeInHierarchy()) continue;
        const float y = l->transform().position().y;
        // A row that crosses ListFloor is cut there. With a half height of 0.4, a floor of -3 and
        // a row at -2.8, the top is -2.4 and the bottom -3, so the area is centred on -2.7 with a
        // half height of 0.3.
        const float top = y + RowHalf.y, bottom = std::max(y - RowHalf.y, ListFloor);
        if (top > bottom) rows[i] = {{0, (top + bottom) / 2}, {RowHalf.x, (top - bottom) / 2}};
    }
    const int selected = courses ? CourseRow() : ResultMusicNum;
    const int clicked = pointer_.Clicked(rows);
    if (clicked >= 0 && clicked == selected) {
        Choose();
        return;
    }
    // The details show the track to play: nothing to move to.
    if (nMode == PHASE::DETAILS) return;
    // Move takes a step and not a row: from row 2, a click on row 5 is a step of 3.
    if (clicked >= 0) Move(clicked - selected);
    if (const int wheel = pointer_.WheelSteps(); wheel != 0) Move(wheel);
}

void CourseManager::OpenOptions() {
    // The course list comes back as it was: its place is in the session (MenuPlaces::courseRow).
    Host& host = Host::Current();
    if (!host.scenes().IsRegistered(GameConfigScreen::NAME)) return;
    // Set before Go so that Update takes no more input, and taken back if Go fails, since the
    // screen would otherwise stay deaf.
    Fadenow = true;
    if (Status s = context->navigator.Go(GameConfigScreen::NAME); !s) {
        Fadenow = false;
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    }
}

// Moves the selection round the list of the current phase. In the track lists this only browses
// results, as ChooseTrack returns to the run's own track. In the details phase it does nothing.
void CourseManager::Move(int step) {
    if (nMode == PHASE::COURSE_LIST) {
        if (scrCourseList.nCourseNum <= 0) return;
        CourseRow() = Around(CourseRow(), step, scrCourseList.nCourseNum);
        Scroll(objCourseList, objLists, CourseRow());
        ShowBestRecords();
    } else if (nMode == PHASE::TRACK_LIST || nMode == PHASE::FINISHED) {
        const int n = static_cast<int>(Progress().course.Tracks.size());
        if (n <= 0) return;
        ResultMusicNum = Around(ResultMusicNum, step, n);
        Scroll(objTrackList, txtMusicLists, ResultMusicNum);
        ShowTrackResult(ResultMusicNum);
    }
}

void CourseManager::Choose() {
    if (nMode == PHASE::COURSE_LIST)
        ChooseCourse();
    else if (nMode == PHASE::TRACK_LIST)
        ChooseTrack();
    else if (nMode == PHASE::DETAILS)
        StartTrackPlay();
    else if (nMode == PHASE::FINISHED)
        FinishedChoose();
}

void CourseManager::ChooseCourse() {
    if (CourseRow() >= scrCourseList.nCourseNum) {
        // Nothing to choose: the list is read again (a course may have been added meanwhile), and
        // when it is still empty the player is told where courses go.
        ReloadCourses();
        // txtEmpty holds the current notice, because ReloadCourses has just ended in
        // ShowBestRecords, which writes it.
        if (scrCourseList.nCourseNum == 0 && txtEmpty)
            Host::Current().dialogs().ShowOk(txtEmpty->text, Tr(Msg::DIALOG_OK), [] {});
        // Even if the reload found courses, none is begun; the player sees the list first and
        // chooses again.
        return;
    }
    const ReadCourseList::COURSE& c = scrCourseList.mCourseInfo[static_cast<size_t>(CourseRow())];
    Host& host = Host::Current();
    Result<CourseProgress> begun = CourseRun::Begin(c);
    if (!begun) {
        host.dialogs().ShowOk(begun.error(), Tr(Msg::DIALOG_OK), [] {});
        return;
    }
    // The run has to be in the session before the labels and panels are filled, as they read it
    // from there. Up to this point a failure leaves the phase and the session unchanged.
    session().course = std::move(*begun);
    nMode = PHASE::TRACK_LIST;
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
    const std::vector<int> missing = ReadCourseList::MissingTracks(Progress().course);
    if (!missing.empty()) {
        host.dialogs().ShowOk(ReadCourseList::MissingTracksMessage(missing), Tr(Msg::DIALOG_OK), [] {});
        return;
    }
    // Tracks are played in the run's order, so whichever row was browsed to, the selection goes
    // back to the run's current track.
    ResultMusicNum = Progress().track;
    Scroll(objTrackList, txtMusicLists, ResultMusicNum);
    nMode = PHASE::DETAILS;
    LoadTrackInfo();
    Show(objResult, false);
    Show(objTrackPanel, true);
}

// Loads the chart data of the run's current track into mData and fills the details panel, picture
// and preview from it. mData is emptied first, so an early return cannot leave the data of another
// track for StartTrackPlay.
void CourseManager::LoadTrackInfo() {
    mData = {};
    if (!session().course) return;
    CourseProgress& run = *session().course;
    const ReadCourseList::COURSE& Course = run.course;
    if (run.track < 0 || static_cast<size_t>(run.track) >= Course.Tracks.size()) return;
    const auto k = static_cast<size_t>(run.track);
    const int d = std::clamp(Course.Difficult[k], 1, 7) - 1;
    // The first track begins with the full life of the rules each time its details open; for later
    // tracks the run's life is left as it stands.
    if (run.track == 0) run.life = run.rules.Life;
    mData = ReadTrack(Course.CourseName, Course.Tracks[k], d);
    const bool secret = Course.TrackSecret[k];
    // The track's picture, half transparent; none for a secret track or a missing file.
    if (srJacket) {
        srJacket->texture.reset();
        srJacket->enabled = false;
        const std::string picture = ReadCourseList::CourseFolder(Course.CourseName) + "/" + Course.Tracks[k] +
                                    "/" + (mData.Bgname.empty() ? std::string("bg.png") : mData.Bgname);
        // The picture name comes from the chart and is joined to a path, so it must pass
        // IsFileName first. Without a name, bg.png is tried.
        if (!secret && Readmaidata::IsFileName(mData.Bgname.empty() ? "bg.png" : mData.Bgname) &&
            Files::Exists(picture)) {
            if (auto image = Host::Current().LoadPicture("file://" + picture)) {
                srJacket->texture = Texture::Create(std::move(*image));
                const float w = static_cast<float>(std::max(srJacket->texture->width(), 1));
                const float h = static_cast<float>(std::max(srJacket->texture->height(), 1));
                // Brings each picture to the same size whatever its shape: 600 by 300 pixels gets
                // the scales 1.5 and 3, and both sides come to 900.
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
    Set(txtMusicInfo[DES], Tr(Msg::LIBRARY_DESIGNER, {mData.Des}));
    Set(txtMusicInfo[ACHIEVE], std::string(Define::DifficultName(d)));
    if (srJudgeRing) srJudgeRing->color = Define::JUDGELINE_COLORS[static_cast<size_t>(d)];
    Host::Current().preferences().SetInt(PrefKeys::SelectMusic_DifCnt, d);
}

// Reads one track's chart and keeps the trimmed fields of a single difficulty. The level, designer
// and first slots are found by adding the 0-based difficulty to the slot of the first one. If the
// file cannot be read, an empty maidata is returned.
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

// Puts the song's timing values and difficulty into the preferences under the keys named here, so
// ChooseTrackSong must have filled the song before. conf_CriticalMode is set to 1 for each course
// track, whatever was stored.
void CourseManager::HandOverTrack(Preferences& prefs, const SongChoice& song) {
    prefs.SetInt(ConfKeys::conf_CriticalMode.Name(), 1);
    prefs.SetFloat(FWSManager::maidata_first, song.first);
    prefs.SetFloat(FWSManager::maidata_wait, song.wait);
    prefs.SetFloat(FWSManager::maidata_seek, song.seek);
    prefs.SetInt(PrefKeys::SelectMusic_DifCnt, std::clamp(song.difficulty, 0, Define::DIFFICULT_MAX - 1));
}

// Hands the current track to the game scene. It works from the mData that LoadTrackInfo read for
// this same run.track, and goes no further when that chart has no notes for the difficulty.
void CourseManager::StartTrackPlay() {
    Host& host = Host::Current();
    if (!mData.ExistMusic) {
        host.dialogs().ShowOk(Tr(NO_CHART), Tr(Msg::DIALOG_OK), [] {});
        return;
    }
    if (scrDemo) scrDemo->StopAndUnload();
    Preferences& prefs = host.preferences();
    CourseProgress& run = *session().course;
    const ReadCourseList::COURSE& Course = run.course;
    const auto k = static_cast<size_t>(run.track);
    ChooseTrackSong(session().song, run, mData);
    session().outcome.results.BestScore = 0;
    HandOverTrack(prefs, session().song);
    // The music player the game screen takes over (the preview player's place).
    GameObject* music = GameObject::FindWithTag("PlayMusic");
    if (!music) {
        music = gameObject().scene().CreateGameObject("PlayMusic");
        music->SetTag("PlayMusic");
        music->AddComponent<AudioSource>();
    }
    // The same fallback name as in LoadTrackInfo, so the preview and the game use the same file.
    const std::string track = mData.Trackname.empty() ? std::string("track.mp3") : mData.Trackname;
    if (auto* source = music->GetComponent<AudioSource>(); source && Readmaidata::IsFileName(track))
        source->player().SetClip(host.audio().LoadClipAsync("file://" +
                                                            ReadCourseList::CourseFolder(Course.CourseName) +
                                                            "/" + Course.Tracks[k] + "/" + track));
    // Without this the player object, and the clip just given to it, would go away with this
    // scene.
    host.scenes().DontDestroyOnLoad(music);
    nMode = PHASE::TRACK_LIST;
    GoTo(objScene[0], 3.0f);
}

// Leaves the finished result for the course list. The list is read again because Start read it
// before SaveRecords ran, so the records in memory are older than the stored ones.
void CourseManager::FinishedChoose() {
    nMode = PHASE::COURSE_LIST;
    ResultMusicNum = 0;
    DestroyTrackLabels();
    if (Status s = scrCourseList.ReadFile(); !s) std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
    MakeCourseLabels();
    // Must come before ShowTotals, which would otherwise show the finished run again.
    session().course.reset();
    ShowTotals();
    Show(objTrackList, false);
    Show(objResult, false);
    Show(objTrackPanel, false);
    Show(objCourseList, true);
    Show(txtHint ? &txtHint->gameObject() : nullptr, true);
    Show(objBack, true);
    Scroll(objCourseList, objLists, CourseRow());
    ShowBestRecords();
}

// Goes one phase back: from the course list out of the screen after a question, from the track
// list to the courses, and from the details to the track list with the run kept.
void CourseManager::Back() {
    Host& host = Host::Current();
    if (nMode == PHASE::COURSE_LIST) {
        host.dialogs().ShowYesNo(Tr(LEAVE_QUESTION), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO),
                                 [this](bool yes) {
                                     if (yes) GoTo(objScene[1], 0);
                                 });
    } else if (nMode == PHASE::TRACK_LIST) {
        // Once the run is past its first track, leaving would lose progress, so the player is
        // asked. At track 0 the run is dropped without a question.
        if (Progress().track != 0) {
            host.dialogs().ShowYesNo(Tr(ABANDON_QUESTION), Tr(Msg::DIALOG_OK), Tr(Msg::DIALOG_NO),
                                     [this](bool yes) {
                                         if (!yes) return;
                                         // The run is abandoned: nothing of it is written, and it
                                         // does not come back.
                                         session().course.reset();
                                         GoTo(objScene[1], 0);
                                     });
            return;
        }
        nMode = PHASE::COURSE_LIST;
        DestroyTrackLabels();
        session().course.reset();
        Show(objTrackList, false);
        Show(objResult, false);
        Show(objCourseList, true);
        ShowBestRecords();
    } else if (nMode == PHASE::DETAILS) {
        nMode = PHASE::TRACK_LIST;
        if (scrDemo) scrDemo->StopAndUnload();
        MakeTrackLabels(true);
        Show(objTrackPanel, false);
        Show(objResult, true);
        if (srJudgeRing) srJudgeRing->color = kWhite;
    }
}

// Starts a scene change and locks the input through Fadenow. With a fade object the change and the
// wait are left to it; without one the change is made at once, the wait is ignored, and a failure
// unlocks the screen again.
void CourseManager::GoTo(const SceneObject& scene, float wait) {
    Fadenow = true;
    if (objFade) {
        objFade->FadeStart(scene, wait);
    } else if (Status s = context->navigator.Go(scene.m_SceneName); !s) {
        std::fprintf(stderr, "korvex: %s\n", s.error().c_str());
        Fadenow = false;
    }
}

}  // namespace korvex
