/*
 * Turns the browser's decisions into captions, colours and visibility, and feeds the picture
 * sprites from a small decode pipeline. A setter records the URL a place wants and asks for its
 * texture; if that is not ready, the sprite is hidden and the URL queued. Update hands queued URLs
 * to a worker, collects results on the frame thread and redraws the picture places from the
 * recorded URLs. Those URLs are therefore the shared state between setters and Update: one that is
 * not recorded, or not cleared, leads to a missing or outdated picture when a decode finishes
 * later.
 */
#include "library/SelectMusicView.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "core/ChartText.h"
#include "core/Messages.h"
#include "library/MusicSort.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextLabel.h"
#include "platform/Texture.h"
#include "ui/TitleText.h"

namespace korvex {
namespace {

// Counted in order of arrival, not of last use: once more have arrived, Update lets go of the
// oldest unless it is on show.
constexpr size_t kKeptPictures = 24;
constexpr std::ptrdiff_t kQueuedPictures = 8;
// Indexed by a difficulty already clamped to DIFFICULT_MAX - 1, so the list must hold at least
// DIFFICULT_MAX names.
constexpr const char* kDifNames[7] = {"EASY", "BASIC", "ADVANCED", "EXPERT", "MASTER", "Re:MASTER", "UTAGE"};

// A null label is accepted, so a design may leave a widget out and callers need no check of their
// own.
void SetText(TextLabel* label, const std::string& text) {
    if (label) label->text = text;
}

void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

SelectMusicView::~SelectMusicView() = default;

std::string SelectMusicView::GroupedInteger(long long v) {
    const bool negative = v < 0;
    // Subtracting from zero in unsigned arithmetic gives the magnitude even of the lowest long
    // long, whose plain negation would overflow.
    unsigned long long u =
        negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(u);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[static_cast<size_t>(i)];
        // A comma follows a digit when the count of digits after it is a multiple of three, except
        // at the end. For 1234567, six digits follow the 1 and three follow the 4, giving
        // 1,234,567.
        if ((n - 1 - i) % 3 == 0 && i != n - 1) out += ',';
    }
    return negative ? "-" + out : out;
}

// Lets snprintf round the magnitude, then groups only the whole part: 1234.5 with two decimals
// becomes "1234.50", then "1,234.50". NaN and infinity are shown as zero.
std::string SelectMusicView::GroupedDecimal(double v, int decimals) {
    if (!std::isfinite(v)) v = 0;
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", decimals, std::fabs(v));
    std::string s = b;
    const size_t point = s.find('.');
    const std::string whole = s.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : s.substr(point);
    long long w = 0;
    for (char c : whole) w = w * 10 + (c - '0');
    // The sign is decided after rounding, so -0.004 with two decimals reads "0.00" and not
    // "-0.00".
    const bool negative = v < 0 && (w != 0 || fraction.find_first_not_of(".0") != std::string::npos);
    return (negative ? "-" : "") + GroupedInteger(w) + fraction;
}

Color SelectMusicView::TierColor(double achievement) {
    if (achievement >= 97) return GOLD;
    if (achievement >= 80) return SILVER;
    return BRONZE;
}

// Compares the text exactly, not as a number: "0" is gold, "-" is white, and anything else, an
// empty text included, is red.
Color SelectMusicView::RemainColor(const std::string& remain) {
    if (remain == "0") return GOLD;
    if (remain == "-") return Color{1, 1, 1, 1};
    return Color{1, 0, 0, 1};
}

std::string SelectMusicView::PictureUrl(const maidata& r, const std::string& songRoot) {
    if (!Readmaidata::IsFileName(r.Bgname)) return {};
    return songRoot + "/" + ReadMusicList::SongPath(r) + "/" + r.Bgname;
}

// Never waits: null means that the texture is still to come or that its decode failed. Failed URLs
// are remembered, so that redrawing does not queue a broken file again and again.
std::shared_ptr<Texture> SelectMusicView::Picture(const std::string& url) {
    if (url.empty()) return nullptr;
    if (auto it = pictures_.find(url); it != pictures_.end()) return it->second;
    if (std::find(failed_.begin(), failed_.end(), url) != failed_.end()) return nullptr;
    if (loading_.count(url)) return nullptr;
    // Asking again moves a waiting URL to the back, which is the end StartNextDecode takes from,
    // and keeps it from being queued twice.
    std::erase(queue_, url);
    queue_.push_back(url);
    return nullptr;
}

// Hides the sprite while there is no texture; calling again with the same URL once it has arrived
// brings it up.
void SelectMusicView::ShowPicture(SpriteRenderer* sr, const std::string& url, float units, float alpha) {
    if (!sr) return;
    std::shared_ptr<Texture> t = Picture(url);
    if (!t || t->width() <= 0 || t->height() <= 0) {
        sr->enabled = false;
        return;
    }
    sr->texture = t;
    sr->pixelsPerUnit = 100.0f;
    sr->color = Color{1, 1, 1, alpha};
    // Fits any picture into a square of the given side, stretching it if needed. At 100 pixels per
    // unit a 400-pixel width is 4 units, so a side of 2.5 needs a scale of 0.625.
    sr->transform().SetLocalScale({units * 100.0f / static_cast<float>(t->width()),
                                   units * 100.0f / static_cast<float>(t->height()), 1});
    sr->enabled = true;
}

void SelectMusicView::StartNextDecode() {
    // A finished decode also blocks the next one until Update has taken it out of loading_.
    if (!loading_.empty() || queue_.empty()) return;
    // The newest request first: it is what the screen shows now. Requests of songs scrolled past
    // long ago are dropped.
    const std::string url = queue_.back();
    queue_.pop_back();
    if (queue_.size() > kQueuedPictures) queue_.erase(queue_.begin(), queue_.end() - kQueuedPictures);
    // One decode at a time on a worker: the picture decoder initialises its format libraries on
    // first use, which is not safe to race.
    Host* host = &Host::Current();
    // The worker gets copies of the host pointer and the URL and touches no member of the view, so
    // the maps and lists need no lock.
    loading_[url].image = std::async(std::launch::async, [host, url] { return host->LoadPicture(url); });
}

void SelectMusicView::ShowNoticeText(const std::string& text) {
    if (!txtNotice) return;
    txtNotice->text = text;
    txtNotice->enabled = !text.empty();
}

// Zero, negative or non-finite seconds end a passing notice at once and bring the standing text
// back.
void SelectMusicView::ShowNotice(const std::string& text, float seconds) {
    noticeLeft_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
    ShowNoticeText(noticeLeft_ > 0 ? text : standingNotice_);
}

void SelectMusicView::SetStandingNotice(const std::string& text) {
    standingNotice_ = text;
    // While a passing notice shows, the new text is only stored; Update puts it up when the time
    // runs out.
    if (noticeLeft_ <= 0) ShowNoticeText(text);
}

void SelectMusicView::Update() {
    if (noticeLeft_ > 0) {
        // Unscaled time, so the notice runs out at the same pace whatever the game's time scale
        // is.
        noticeLeft_ -= Host::Current().time().unscaledDeltaTime;
        if (noticeLeft_ <= 0) ShowNoticeText(standingNotice_);
    }
    StartNextDecode();
    bool arrived = false;
    for (auto it = loading_.begin(); it != loading_.end();) {
        // A wait of zero seconds only polls, so a slow decode does not hold up the frame.
        if (it->second.image.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        // A future can be read only once, which is why the entry is erased below on success and
        // failure alike.
        Result<Image> image = it->second.image.get();
        if (image) {
            pictures_[it->first] = Texture::Create(std::move(*image));
            order_.push_back(it->first);
            arrived = true;
        } else {
            failed_.push_back(it->first);
        }
        it = loading_.erase(it);
    }
    // The first call found loading_ occupied if a decode had just finished; this one starts the
    // next in the same frame.
    StartNextDecode();
    while (order_.size() > kKeptPictures) {
        const std::string old = order_.front();
        order_.erase(order_.begin());
        // A picture still wanted by a slot, the jacket or the background is spared, since the
        // redraw below looks it up again.
        if (old != jacketUrl_ && old != bgUrl_ &&
            std::find(slotUrl_.begin(), slotUrl_.end(), old) == slotUrl_.end())
            pictures_.erase(old);
    }
    // Only a new texture can change what is drawn. All places are redrawn because one URL may
    // serve several of them, such as slot 0 and the jacket.
    if (!arrived) return;
    for (int s = 0; s < SLOTS; ++s) ShowPicture(srSlotJacket[s], slotUrl_[s], 0.72f, 1.0f);
    ShowPicture(srJacket, jacketUrl_, 2.5f, 1.0f);
    ShowPicture(srBgImage, bgUrl_, 9.0f, bgAlpha_);
}

void SelectMusicView::OnDestroy() {
    // Finished decodes are dropped with the screen; the futures' destructors wait for the rest.
    queue_.clear();
    loading_.clear();
    pictures_.clear();
}

// Any phase other than FOLDER and FINAL is drawn as the song phase.
void SelectMusicView::ShowPhase(int phase) {
    const bool folder = phase == static_cast<int>(ReadMusicList::PHASE::FOLDER);
    const bool final = phase == static_cast<int>(ReadMusicList::PHASE::FINAL);
    SetActive(objFolderList, folder);
    SetActive(objMusicList, !folder);
    SetActive(objDetails, !folder);
    for (GameObject* arrow : objScrollUI) SetActive(arrow, !final);
    if (srSelecting) srSelecting->enabled = !final;
    // Starts at 1: slot 0, the confirmed song, keeps its mask object as it is while the
    // neighbours' are switched off.
    for (int s = 1; s < SLOTS; ++s) SetActive(objMusicMask[s], !final);
    if (txtPhaseHint)
        txtPhaseHint->text = Tr(folder  ? Msg::LIBRARY_PHASE_FOLDER
                                : final ? Msg::LIBRARY_PHASE_DIFFICULTY
                                        : Msg::LIBRARY_PHASE_SONG);
    if (txtFolderInfo) txtFolderInfo->enabled = folder;
    if (txtFolderTitle) txtFolderTitle->enabled = folder;
    if (txtFolderDifficulty) txtFolderDifficulty->enabled = folder;
}

void SelectMusicView::SetFolders(const std::array<std::string, SLOTS>& names, const std::string& info) {
    for (int s = 0; s < SLOTS; ++s) SetText(txtFolder[s], names[s]);
    SetText(txtFolderInfo, info);
    SetText(txtFolderTitle, names[0]);
}

// Fills the rows for one difficulty; a null slot is drawn empty. The slot URLs are recorded here
// for Update's later redraw.
void SelectMusicView::SetSongs(const std::array<const maidata*, SLOTS>& slots, int d,
                               const std::string& songRoot) {
    d = std::clamp(d, 0, Define::DIFFICULT_MAX - 1);
    for (int s = 0; s < SLOTS; ++s) {
        const maidata* r = slots[s];
        if (txtTitle[s]) {
            txtTitle[s]->text = r ? r->FolderName : "";
            // With a roller, the current song hands it the full name, while the other rows clear
            // theirs and are cut to 22 characters. Without one the full name stays.
            if (titleRoll[s]) {
                if (s == 0)
                    titleRoll[s]->SetTitle(txtTitle[s]->text);
                else
                    titleRoll[s]->SetTitle("");
                if (s != 0) txtTitle[s]->text = TitleText::FirstChars(r ? r->FolderName : "", 22);
            }
        }
        if (txtSlotLevel[s]) txtSlotLevel[s]->text = r ? r->Lv[d] : "";
        if (srSlotPlate[s]) {
            Color c = Define::LEVEL_COLORS[d];
            // A song without a chart at this difficulty keeps its plate, but in grey.
            if (r && !r->ExistMusic[d]) c = Color{0.35f, 0.35f, 0.35f, 1};
            srSlotPlate[s]->color = c;
            srSlotPlate[s]->enabled = r != nullptr;
        }
        std::string url;
        if (r && r->No == ReadMusicList::LUMENFALL) url = "Lumenfall/bg";
        if (r && r->No == ReadMusicList::SECRET_SONG) url = "secret/bg";
        // Checked last, so a number from 0 up always takes the record's own picture. Negative
        // numbers other than the two above leave the URL empty, which hides the jacket.
        if (r && r->No >= 0) url = PictureUrl(*r, songRoot);
        slotUrl_[s] = url;
        ShowPicture(srSlotJacket[s], url, 0.72f, 1.0f);
    }
    // Marks of the current, next and previous songs.
    const int markSlot[3] = {0, 1, 4};
    for (int m = 0; m < 3; ++m) {
        const maidata* r = slots[markSlot[m]];
        const bool ap = r && r->AP[d];
        // AP takes precedence: the FC mark is shown only when AP is not.
        SetActive(objAP[m], ap);
        SetActive(objFC[m], !ap && r && r->FC[d]);
        SetActive(objRankX[m], r && r->Rank[d] == "X");
        if (txtAchieve[m]) {
            float a = 0;
            if (r) (void)ChartText::ParseFloat(ChartText::Trim(r->Achieve[d]), a);
            txtAchieve[m]->text = r ? GroupedDecimal(a, 2) + "%" : "";
            txtAchieve[m]->color = TierColor(a);
        }
    }
    jacketUrl_ = slotUrl_[0];
    // Asks for slot 0's URL a second time, after the neighbours. If it is still waiting, that
    // moves it to the back of the queue, so the current song is decoded before the rows around it.
    ShowPicture(srJacket, jacketUrl_, 2.5f, 1.0f);
}

void SelectMusicView::SetDetails(const maidata& r, int d) {
    d = std::clamp(d, 0, Define::DIFFICULT_MAX - 1);
    SetText(txtArtist, r.Artist);
    if (artistRoll) artistRoll->SetTitle(r.Artist);
    SetText(txtSelectFolderName, r.ParentFolder ? *r.ParentFolder : std::string());
    SetText(txtBPM, "BPM\n" + r.Bpm);
    SetText(txtLevel, r.Lv[d]);
    SetText(txtLv, kDifNames[d]);
    SetText(txtNoteDes, Tr(Msg::LIBRARY_DESIGNER, {r.Des[d]}));
    int score = 0;
    (void)ChartText::ParseInt(r.Score[d], score);
    SetText(txtHiScore, GroupedInteger(score));
    float achieve = 0;
    (void)ChartText::ParseFloat(ChartText::Trim(r.Achieve[d]), achieve);
    SetText(txtHiAchieve, GroupedDecimal(achieve, 2) + "%");
    SetText(txtRank, r.Rank[d]);
    const Color tier = TierColor(achieve);
    if (txtHiAchieve) txtHiAchieve->color = tier;
    if (txtRank) txtRank->color = tier;
    SetText(txtPlayCnt, GroupedInteger(r.Playcnt[d]));
    SetText(txtScoreRemain, r.ScoreRemain[d]);
    if (txtScoreRemain) txtScoreRemain->color = RemainColor(r.ScoreRemain[d]);
    // A missing value is written as a dash, so an absent rate reads "-%".
    SetText(txtADScore, r.ADScoreRemain[d] ? *r.ADScoreRemain[d] : "-");
    SetText(txtADRate, (r.ADRate[d] ? *r.ADRate[d] : "-") + "%");
    for (int k = 0; k < Define::DIFFICULT_MAX; ++k) {
        if (txtDifLevels[k]) {
            txtDifLevels[k]->text = r.ExistMusic[k] ? r.Lv[k] : "-";
            txtDifLevels[k]->fontSize = k == d ? 34 : 28;
        }
        if (srDifPlates[k]) {
            Color c = Define::LEVEL_COLORS[k];
            if (!r.ExistMusic[k]) c = Color{0.3f, 0.3f, 0.3f, 1};
            // Presence and choice are shown independently: a missing chart is grey, an unchosen
            // one translucent. A chosen difficulty without a chart is thus grey, opaque and
            // enlarged.
            if (k != d) c.a = 0.55f;
            srDifPlates[k]->color = c;
            srDifPlates[k]->transform().SetLocalScale(k == d ? Vector3{1.25f, 1.25f, 1} : Vector3{1, 1, 1});
        }
    }
    // Follows the song list, so filling in the details during the folder phase does not bring the
    // panel up; it also undoes the hiding by SetNoSong.
    if (objDetails) objDetails->SetActive(objMusicList ? objMusicList->activeSelf() : true);
}

void SelectMusicView::SetNoSong() {
    for (int s = 0; s < SLOTS; ++s) {
        SetText(txtTitle[s], s == 0 ? Tr(Msg::LIBRARY_NO_SONG) : "");
        if (titleRoll[s]) titleRoll[s]->SetTitle(s == 0 ? Tr(Msg::LIBRARY_NO_SONG) : "");
        SetText(txtSlotLevel[s], "");
        if (srSlotPlate[s]) srSlotPlate[s]->enabled = false;
        if (srSlotJacket[s]) srSlotJacket[s]->enabled = false;
        // Without this, a decode finishing later would make Update put the old jacket back into an
        // empty row.
        slotUrl_[s].clear();
    }
    for (int m = 0; m < 3; ++m) {
        SetActive(objAP[m], false);
        SetActive(objFC[m], false);
        SetActive(objRankX[m], false);
        SetText(txtAchieve[m], "");
    }
    jacketUrl_.clear();
    if (srJacket) srJacket->enabled = false;
    if (objDetails) objDetails->SetActive(false);
}

// Recolours the slot plates without looking at the songs, so the grey that SetSongs gives to
// missing charts lasts only if SetSongs runs after this.
void SelectMusicView::SetDifficultyTint(int d) {
    d = std::clamp(d, 0, Define::DIFFICULT_MAX - 1);
    if (srJudgeRing) srJudgeRing->color = Define::JUDGELINE_COLORS[d];
    if (srLevelPlate) srLevelPlate->color = Define::LEVEL_COLORS[d];
    const Color c = d == 5 ? Color{1, 0, 1, 1} : Color{1, 1, 1, 1};
    if (txtLevel) txtLevel->color = c;
    if (txtLv) txtLv->color = c;
    if (txtFolderDifficulty) {
        txtFolderDifficulty->text = kDifNames[d];
        // The level colour lightened, so that the dark ones read on the field.
        const Color l = Define::LEVEL_COLORS[d];
        // Maps each channel from 0..1 to 0.5..1; for example 0.2 becomes 0.6, and 1 stays 1.
        txtFolderDifficulty->color = {0.5f + l.r * 0.5f, 0.5f + l.g * 0.5f, 0.5f + l.b * 0.5f, 1};
    }
    for (int s = 0; s < SLOTS; ++s) {
        if (srSlotPlate[s]) srSlotPlate[s]->color = Define::LEVEL_COLORS[d];
    }
}

void SelectMusicView::SetSort(int type, int order) {
    const char* caption = MusicSort::TypeCaption(type);
    // An empty caption leaves the previous one standing.
    if (txtSort[0] && *caption) txtSort[0]->text = caption;
    if (txtSort[1]) {
        txtSort[1]->text = MusicSort::OrderCaption(order);
        txtSort[1]->color = order == 1 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    }
}

void SelectMusicView::SetScanning(bool scanning) {
    if (!txtSortHint) return;
    // The design's hint has to be saved before the scanning text first replaces it, or there would
    // be nothing to restore.
    if (sortHint_.empty()) sortHint_ = txtSortHint->text;
    txtSortHint->text = scanning ? Tr(Msg::LIBRARY_SCANNING) : sortHint_;
}

void SelectMusicView::SetSearchText(const std::string& text) {
    SetText(txtSearch_Music, text);
}

// Null takes the background away but leaves slot 0's title as it is, until SetSongs or SetNoSong
// writes it again.
void SelectMusicView::SetFinal(const maidata* r, const std::string& pictureUrl) {
    if (r && txtTitle[0]) {
        txtTitle[0]->text = r->Title + "     ";
        if (titleRoll[0]) titleRoll[0]->SetTitle(r->Title);
    }
    // Recorded before drawing, so that Update can bring the background up once decoded; an empty
    // URL keeps a late decode from showing it.
    bgUrl_ = r ? pictureUrl : std::string();
    if (!r) {
        if (srBgImage) srBgImage->enabled = false;
        return;
    }
    ShowPicture(srBgImage, bgUrl_, 9.0f, bgAlpha_);
}

void SelectMusicView::SetPractice(bool on) {
    SetActive(objPractice, on);
}

void SelectMusicView::SetWatchReplay(bool shown) {
    SetActive(objWatchReplay, shown);
}

void SelectMusicView::SetRanking(const maidata* r, int d, const std::string& userId) {
    if (objRanking) objRanking->SetActive(r != nullptr);
    if (!r) return;
    d = std::clamp(d, 0, Define::DIFFICULT_MAX - 1);
    constexpr Color own{1, 0.92156863f, 0.015686275f, 1};
    for (int p = 0; p < 3; ++p) {
        TextLabel* name = txtRanking_Name[p];
        TextLabel* score = txtRanking_Score[p];
        // The first built-in song has no shared ranking.
        if (r->No == ReadMusicList::LUMENFALL || !r->Ranking) {
            SetText(name, "-");
            SetText(score, "-");
            if (name) name->color = Color{1, 1, 1, 1};
            continue;
        }
        const auto& t = *r->Ranking;
        // The table is read as difficulty, then field, then place; field 0 is compared with the
        // player's id, 1 is the name and 2 the score.
        const std::string who = t[d][1][p].value_or("");
        SetText(name, std::to_string(p + 1) + ". " + (who.empty() ? "-" : who));
        SetText(score, t[d][2][p].value_or("0"));
        const std::string id = t[d][0][p].value_or("");
        // An empty userId matches nobody; otherwise places without an id, read as empty, would all
        // turn gold.
        if (name) name->color = !userId.empty() && id == userId ? own : Color{1, 1, 1, 1};
    }
}

}  // namespace korvex
