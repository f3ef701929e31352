/*
 * Shows the three song offsets as rows the player can edit, plus a button that copies them as
 * chart header lines. Awake takes the values from the song if there is one, else from the
 * preferences, and Start writes them into the labels. Update then works across frames: a touch on
 * a caption opens the keyboard, later frames wait for it to close, and a usable number goes to the
 * label, the field, the preferences and the song. TYPE's numeric order ties rows, tags and
 * preference keys together.
 */
#include "gameplay/FWSManager.h"

#include <cstdio>

#include "core/Messages.h"
#include "core/OptionCatalogue.h"
#include "core/Palette.h"
#include "input/InputManager.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/GameObject.h"
#include "platform/Host.h"
#include "platform/PolygonCollider2D.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/TextKeyboard.h"
#include "platform/TextLabel.h"
#include "state/GameSession.h"
#include "ui/Theme.h"

namespace korvex {

namespace {

std::string Three(float v) {
    // The longest finite float needs 45 characters here (sign, 39 digits, point, three decimals,
    // terminator), so it fits.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
    return buf;
}

TextLabel* Label(Scene& scene, const std::string& name, GameObject* parent, Vector3 at, int size,
                 TextAlignment align) {
    GameObject* o = scene.CreateGameObject(name, parent);
    o->transform().SetLocalPosition(at);
    auto* label = o->AddComponent<TextLabel>();
    label->fontSize = size;
    label->alignment = align;
    label->SetSortingLayerName("TopText");
    label->sortingOrder = 30;
    return label;
}

// The touch area is a rectangle centred on the object and given in half sizes: 0.9 by 0.25 makes
// it 1.8 wide and 0.5 high.
void Target(GameObject* o, const std::string& tag, float halfW, float halfH) {
    o->SetTag(tag);
    o->AddComponent<PolygonCollider2D>(
        std::vector<Vector2>{{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}});
}

}  // namespace

FWSManager* FWSManager::Build(Scene& scene, GameObject* parent, float x, float y) {
    GameObject* root = scene.CreateGameObject("FWSManager", parent);
    root->transform().SetLocalPosition({x, y, 0});
    auto* fws = root->AddComponent<FWSManager>();
    // The order must match TYPE, since Start and Update cast the row number k to it.
    const char* names[TYPE_MAX] = {"first", "wait", "seek"};
    for (int k = 0; k < TYPE_MAX; ++k) {
        const float row = -1.0f * k;
        TextLabel* caption = Label(scene, std::string("FWS_") + names[k], root, {-1.6f, row, 0}, 32,
                                   TextAlignment::MiddleLeft);
        caption->text = std::string("[") + names[k] + "]";
        caption->color = Palette::Cyan;
        // Only the caption gets a touch area; the value label beside it does not react. Rows are 1
        // apart and the areas 0.5 high, so they do not overlap.
        Target(&caption->gameObject(), CAPTION_TAGS[k], 0.9f, 0.25f);
        fws->txtFWS[k] = &caption->gameObject();
        TextLabel* value = Label(scene, std::string("FWSValue_") + names[k], root, {1.8f, row, 0}, 32,
                                 TextAlignment::MiddleRight);
        // The value the player types stands in a light well.
        value->color = Palette::WellText;
        Theme::Well(scene, std::string("FWSWell_") + names[k], {-0.7f, 0, 0}, {1.75f, 0.52f},
                    &value->gameObject(), 29, "TopText");
        (k == 0 ? fws->txtFirst : k == 1 ? fws->txtWait : fws->txtSeek) = value;
    }
    TextLabel* copy = Label(scene, "FWS_Copy", root, {0, -3.2f, 0}, 34, TextAlignment::MiddleCenter);
    copy->text = Tr(Msg::OFFSET_COPY);
    copy->color = Palette::Gold;
    Target(&copy->gameObject(), COPY_TAG, 0.8f, 0.3f);
    fws->objCopy = &copy->gameObject();
    return fws;
}

void FWSManager::Awake() {
    if (song) {
        First = song->first;
        Wait = song->wait;
        Seek = song->seek;
        return;
    }
    const Preferences& prefs = Host::Current().preferences();
    First = prefs.GetFloat(KEYS[0], 0);
    Wait = prefs.GetFloat(KEYS[1], 0);
    Seek = prefs.GetFloat(KEYS[2], 0);
}

void FWSManager::Start() {
    for (int k = 0; k < TYPE_MAX; ++k)
        if (TextLabel* l = ValueLabel(static_cast<TYPE>(k))) l->text = Three(Value(static_cast<TYPE>(k)));
}

TextLabel* FWSManager::ValueLabel(TYPE type) const {
    return type == TYPE::FIRST ? txtFirst : type == TYPE::WAIT ? txtWait : txtSeek;
}

// Returns a reference because Update stores the edited number through it.
float& FWSManager::Value(TYPE type) {
    return type == TYPE::FIRST ? First : type == TYPE::WAIT ? Wait : Seek;
}

// Built from the label texts, not the floats, so an offset typed as 1.5 is copied as 1.5 while an
// untouched one keeps its three decimals.
std::string FWSManager::HeaderText() const {
    auto text = [](const TextLabel* l) { return l ? l->text : std::string(); };
    return "&first=" + text(txtFirst) + "\n&wait=" + text(txtWait) + "\n&seek=" + text(txtSeek);
}

void FWSManager::Update() {
    // A replay watched keeps the offsets it was played with: nothing to edit.
    if (song && song->replay) return;
    Host& host = Host::Current();
    TextKeyboard& kb = host.keyboard();
    // The flag marks an edit begun here. While the keyboard is visible no row or button reacts,
    // and clearing the flag before the text is checked ends the edit even when the input is
    // rejected.
    if (tsKeyboard) {
        if (kb.status() == TextKeyboard::Status::Visible) return;
        tsKeyboard = false;
        // Done, cancelled or focus lost alike; a text that is not a number changes nothing.
        const std::string typed = kb.text();
        const auto number = OptionCatalogue::ParseFloat(typed);
        if (!number) return;
        // The test below catches NaN by its being unequal to itself, and infinity because
        // subtracting it from itself gives NaN, which is unequal to 0.
        const float value = static_cast<float>(*number);
        // Beyond float range is not a usable offset either.
        if (value != value || value - value != 0) return;
        if (TextLabel* l = ValueLabel(OpenType)) l->text = typed;
        Value(OpenType) = value;
        host.preferences().SetFloat(KEYS[static_cast<size_t>(OpenType)], value);
        // Awake prefers the song's offsets, so without this a rebuilt panel would show the old
        // value again.
        if (song)
            (OpenType == TYPE::FIRST  ? song->first
             : OpenType == TYPE::WAIT ? song->wait
                                      : song->seek) = value;
        return;
    }
    for (int k = 0; k < TYPE_MAX; ++k) {
        if (txtFWS[k] && InputManager::OnTouchUp(txtFWS[k])) {
            // Remembers the row, because the typed text is only read in a later frame.
            OpenType = static_cast<TYPE>(k);
            const TextLabel* l = ValueLabel(OpenType);
            kb.Open(l ? l->text : std::string());
            tsKeyboard = true;
            return;
        }
    }
    if (objCopy && InputManager::OnTouchUp(objCopy)) {
        const std::string text = HeaderText();
        if (Status s = host.clipboard().SetText(text); !s)
            std::fprintf(stderr, "korvex: clipboard: %s\n", s.error().c_str());
        // A dialog already open is left alone; the copy has been attempted by then either way.
        if (!host.dialogs().isOpen()) host.dialogs().ShowOk(text + Tr(COPIED), Tr(Msg::DIALOG_OK), [] {});
    }
}

}  // namespace korvex
