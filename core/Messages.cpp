/*
 * Holds the game's on-screen texts in Japanese and English and hands them out by id. The constant
 * table kEntries is the source; the first call of Text copies it into one array of strings per
 * language, and Tr reads that copy in the language gLanguage names at that moment. Fill then puts
 * values in place of numbered placeholders. Msg and Language values serve directly as array
 * positions, so the enumerations, the table, kCodes and the rows built in Text have to change
 * together. SetLanguage affects later lookups, not strings already handed out.
 */
#include "core/Messages.h"

#include <array>
#include <atomic>

namespace korvex {

namespace {

using Entry = Messages::Entry;

// A text written in English already, shown as it is in either language.
constexpr Entry Same(Msg id, std::string_view text) {
    // Both languages view the same characters, so a change of language leaves the text as it is.
    // The entry keeps views and copies nothing: the argument has to outlive the table, as the
    // string literals passed to it do. Placeholders work here as in any other text; IMPORT_ADDED
    // has {0} and {1}.
    return {id, text, text};
}

// The texts stay one per line (formatter off), as the player reads them.
// clang-format off
constexpr std::array<Entry, Messages::MSG_MAX> kEntries = {{
    // ---- Dialog buttons ----
    Same(Msg::DIALOG_OK, "OK"),
    Same(Msg::DIALOG_NO, "No"),
    Same(Msg::DIALOG_YES_CAPS, "YES"),
    Same(Msg::DIALOG_NO_CAPS, "NO"),
    Same(Msg::KEYBOARD_CANCEL, "Cancel"),

    // ---- Rim button captions ----
    {Msg::BUTTON_DECIDE, "決定", "OK"},
    {Msg::BUTTON_BACK, "戻る", "Back"},
    {Msg::BUTTON_NEXT, "次へ", "Next"},

    // ---- Chart checker and timeline build ----
    {Msg::CHECK_AT_NOTE, "エラー検知: {0}ノーツ目\n{1}", "Error found: note {0}\n{1}"},
    {Msg::CHECK_BPM_PARENS, "BPMが()で囲われていません。", "The BPM is not enclosed in ()."},
    {Msg::CHECK_BPM_INVALID, "BPMが正しくありません。", "The BPM is not valid."},
    {Msg::CHECK_BPM_ZERO, "BPMを0にすることはできません。", "The BPM cannot be 0."},
    {Msg::CHECK_NOTE_BRACES, "音符が{}で囲われていません。", "The note value is not enclosed in {}."},
    {Msg::CHECK_LENGTH_BRACKETS, "ホールドまたはスライドの長さが[]で囲われていません。", "The length of a hold or slide is not enclosed in []."},
    {Msg::CHECK_LENGTH_COLON, "ホールドまたはスライドの長さが「：」で分けられていません。", "The length of a hold or slide is not split by \":\"."},
    {Msg::CHECK_FIRST, "&first=(または&first_{0}=)の値が正しくありません。", "The value of &first= (or &first_{0}=) is not valid."},
    {Msg::CHECK_WAIT, "&wait=の値が正しくありません。", "The value of &wait= is not valid."},
    {Msg::CHECK_SEEK, "&seek=の値が正しくありません。", "The value of &seek= is not valid."},
    {Msg::TIMELINE_BPM, "BPMが正しくありません。選曲画面に移行します。", "The BPM is not valid. Going back to song select."},
    {Msg::TIMELINE_DIVISOR, "音符({}内の数値)が正しくありません。選曲画面に移行します。", "The note value (the number in {}) is not valid. Going back to song select."},
    {Msg::TIMELINE_STOP, "譜面停止記述が正しくありません。選曲画面に移行します。", "A chart stop is not written correctly. Going back to song select."},
    {Msg::TIMELINE_HISPEED, "変速記述が正しくありません。選曲画面に移行します。", "A speed change is not written correctly. Going back to song select."},
    {Msg::TIMELINE_FADEIN, "フェードイン記述が正しくありません。選曲画面に移行します。", "A fade-in is not written correctly. Going back to song select."},
    {Msg::TIMELINE_FADEOUT, "フェードアウト記述が正しくありません。選曲画面に移行します。", "A fade-out is not written correctly. Going back to song select."},
    {Msg::TIMELINE_LIFE, "強制ライフ変更記述が正しくありません。選曲画面に移行します。", "A forced life change is not written correctly. Going back to song select."},
    {Msg::TIMELINE_UNREADABLE, "読み取れない記述「{0}」は演奏されません。", "\"{0}\" cannot be read and is not played."},
    {Msg::TIMELINE_NO_PATH, "スライド「{0}」の経路が作れないため演奏されません。", "The slide \"{0}\" has no path it can take and is not played."},

    // ---- Option explanations and value labels ----
    {Msg::EXPLAIN_HISPEED, "ノーツの速さを変更します。", "Changes the speed of the notes."},
    {Msg::EXPLAIN_MIRROR, "ノーツを左右反転またはランダムにします。", "Mirrors the notes left to right, or places them at random."},
    {Msg::EXPLAIN_TURN, "ノーツの進行方向を変更します。", "Turns the notes' lanes around the field."},
    {Msg::EXPLAIN_BG_INFO, "中央の表示情報を変更します。\n", "Changes what the centre of the field shows.\n"},
    {Msg::EXPLAIN_AUTO_RETRY, "スコアが基準を満たなくなった際、自動でリトライをします。\n※ライフ設定中は反映されません。\n", "Retries by itself once the score can no longer meet the target.\n* Has no effect while a life is set.\n"},
    {Msg::EXPLAIN_CRITICALMODE, "クリティカル判定を有効にします。\nOFFの場合、アディショナルスコアは反映されません。", "Turns on CRITICAL judgements.\nWhen OFF, the additional score does not count."},
    {Msg::EXPLAIN_CHARENGE, "ライフを設定します。\nライフが設定されている場合、中央の表示情報はライフが優先されます。", "Sets a life.\nWhile a life is set, the centre of the field shows the life first."},
    {Msg::EXPLAIN_PERFECT_RECOVER, "設定したパーフェクト数を獲得する度ライフを１つ回復します。\n設定値が０の場合は回復しません。\nまた設定しているライフ数を超えて回復することはできません。", "Each time this many PERFECTs are reached, one life comes back.\nAt 0 no life comes back.\nThe life never grows beyond the life that is set."},
    {Msg::EXPLAIN_DAMAGE_GREAT, "Greatのダメージを設定します。\nライフが設定されている場合のみ反映されます。", "Sets the damage of a Great.\nCounts only while a life is set."},
    {Msg::EXPLAIN_DAMAGE_GOOD, "Goodのダメージを設定します。\nライフが設定されている場合のみ反映されます。", "Sets the damage of a Good.\nCounts only while a life is set."},
    {Msg::EXPLAIN_DAMAGE_MISS, "Missのダメージを設定します。\nライフが設定されている場合のみ反映されます。", "Sets the damage of a Miss.\nCounts only while a life is set."},
    {Msg::EXPLAIN_JUDGE_TIMING, "判定を調整します。\nFASTが多い場合は-、LATEが多い場合は+へ調整してください。", "Adjusts the judgement timing.\nWith many FASTs move it towards -, with many LATEs towards +."},
    {Msg::EXPLAIN_FIRST_OFFSET, "譜面全てのfirstを調整します。\nこれはmaidataのfirstに、この値を加算(または減算)するオプションです。", "Adjusts the first of every chart.\nThis value is added to (or taken from) the chart's own first."},
    {Msg::EXPLAIN_STAR_ROTE, "スライドの星を回転させます。", "Spins the stars of the slides."},
    {Msg::EXPLAIN_HOLD_JUDGE, "ホールドの終点判定を設定できます。\nタイミングよく離したい場合はRELEASE、\n自動で判定させたい場合はKEEPを選択してください。\n※KEEP設定時の場合でも、途中で離した場合はGOODになります。", "Sets how the end of a hold is judged.\nChoose RELEASE to let go on time,\nor KEEP to have the end judged by itself.\n* Even with KEEP, letting go early gives a GOOD."},
    {Msg::EXPLAIN_SLIDE_SKIP, "スライドのセンサーが1個飛ばし可能になります。\n※スライドの巻き込みが気になる場合はOFF推奨。", "A slide may skip one of its sensors.\n* OFF is advised if slides get set off by other touches."},
    {Msg::EXPLAIN_SIZE_NOTE, "スライド以外のノーツサイズを変更します。", "Changes the size of every note but the slides."},
    {Msg::EXPLAIN_SIZE_SLIDE, "スライドのサイズを変更します。", "Changes the size of the slides."},
    {Msg::EXPLAIN_AUTO_MODE, "オートで進行します。\n※ONの場合、スコアやプレイ回数は反映されません。", "Plays by itself.\n* When ON, scores and play counts are not recorded."},
    {Msg::EXPLAIN_AUTO_HIDESLIDE, "オートプレイ時、スライドを星に合わせて消します。", "In auto play, a slide disappears as its star passes."},
    {Msg::EXPLAIN_ANSWER_SOUND, "アンサーサウンドが聞こえるようになります。\n※端末のスペックによってはOFF推奨。", "Plays the answer sound.\n* OFF is advised on slower machines."},
    {Msg::EXPLAIN_ANSWER_OFFSET, "アンサーサウンドが鳴るタイミングを変更します。\n※ノーツのタイミングは変更されません。", "Changes when the answer sound plays.\n* The notes' timing does not change."},
    {Msg::EXPLAIN_VOL_MUSIC, "楽曲の音量を設定します。", "Sets the volume of the music."},
    {Msg::EXPLAIN_VOL_ANSWER, "アンサーサウンドの音量を設定します。", "Sets the volume of the answer sound."},
    {Msg::EXPLAIN_VOL_TAP, "タップの効果音量を設定します。", "Sets the volume of the tap sound."},
    {Msg::EXPLAIN_VOL_EX, "Exノーツの効果音量を設定します。", "Sets the volume of the Ex note sound."},
    {Msg::EXPLAIN_VOL_HOLD, "ホールドの効果音量を設定します。", "Sets the volume of the hold sound."},
    {Msg::EXPLAIN_VOL_SLIDE, "スライドの効果音量を設定します。", "Sets the volume of the slide sound."},
    {Msg::EXPLAIN_VOL_BREAK, "ブレイクの効果音量を設定します。", "Sets the volume of the break sound."},
    {Msg::EXPLAIN_VOL_DAMAGE, "ライフが減る音量を設定します。", "Sets the volume of the sound of a lost life."},
    {Msg::EXPLAIN_VOL_VOICE, "ネモリちゃんのボイス音量を設定します。", "Sets the volume of Nemori's voice."},
    {Msg::EXPLAIN_VOL_SE, "効果音の音量を設定します。", "Sets the volume of the sound effects."},
    {Msg::EXPLAIN_SHOW_BG, "bg.jpgまたはmv.mp4がある場合、背景画像(映像)を表示します。\n明るさも設定できます。\n※Android10はMV非対応です。", "Shows the background picture (or movie) when there is a bg.jpg or mv.mp4.\nIts brightness can be set too.\n* Android 10 cannot show movies."},
    {Msg::EXPLAIN_SHOW_JUDGE, "ノーツの判定結果を表示します。\n※OFFにするとFAST/LATEも非表示になります。", "Shows the judgement of each note.\n* When OFF, FAST/LATE is hidden too."},
    {Msg::EXPLAIN_SENSOR_TYPE, "センサーを変更します。\n※ORIGINALは標準形状、CIRCLEは円のセンサーになっています。", "Changes the sensors.\n* ORIGINAL has the standard shapes, CIRCLE round sensors."},
    {Msg::EXPLAIN_DRAW_SENSOR, "全てのセンサー(当たり判定)を描画します。\n選曲画面とゲーム画面のみ反映されます。", "Draws every sensor (touch area).\nShown on the song select and game screens only."},
    {Msg::EXPLAIN_SENSOR_RADIUS, "各判定センサー(CIRCLEセンサーのみ)の大きさを変更します。\n※反応しにくい場合は値を大きくしてみてください。\n「次へ」ボタンを押すと、変更するセンサーが切り替わります。", "Changes the size of each sensor ring (CIRCLE sensors only).\n* If they respond poorly, try a larger value.\nThe \"Next\" button switches the ring being changed."},
    {Msg::EXPLAIN_TOUCH_RADIUS, "タッチセンサーの大きさを変更します。\n※反応しにくい場合は値を大きくしてみてください。", "Changes the size of a touch.\n* If sensors respond poorly, try a larger value."},
    {Msg::EXPLAIN_CAMERA_ZOOM, "ゲームプレイ中の画面を拡大します。\nプレイエリアが狭いと感じたら変更してください。", "Zooms in on the screen during play.\nChange it if the play area feels small."},
    {Msg::EXPLAIN_RESUME_COUNTDOWN, "ポーズから再開する際、3・2・1のカウントダウンの後に再開します。\nOFFの場合はタップしてすぐに再開します。", "Counts 3, 2, 1 before play goes on after a pause.\nOff: play goes on at the tap."},
    {Msg::EXPLAIN_LANGUAGE, "画面に表示する言語を変更します。", "Changes the language of the game's texts."},
    {Msg::BGINFO_OFF, "何も表示しません。", "Shows nothing."},
    {Msg::BGINFO_COMBO, "コンボ数を表示します。", "Shows the combo."},
    {Msg::BGINFO_PCOMBO, "パーフェクトコンボ数を表示します。\nパーフェクト以外の判定時、コンボが切れます。", "Shows the PERFECT combo.\nAny judgement other than PERFECT breaks it."},
    {Msg::BGINFO_PCOMBO_PLUS, "理論値パーフェクトコンボ数を表示します。\nパーフェクトまたはBREAK2600以外の判定時、コンボが切れます。", "Shows the theoretical PERFECT combo.\nAny judgement other than PERFECT or BREAK2600 breaks it."},
    {Msg::BGINFO_SCORE_PLUS, "スコアを加算型で表示します。", "Shows the score, counting up."},
    {Msg::BGINFO_SCORE_MINUS, "理論値スコアから減算型で表示します。", "Shows the score, counting down from the theoretical score."},
    {Msg::BGINFO_SCORE_LOST, "スコアの失点数を表示します。", "Shows the score lost."},
    {Msg::BGINFO_ADSCORE_PLUS, "アディショナルスコアを加算型で表示します。", "Shows the additional score, counting up."},
    {Msg::BGINFO_ADSCORE_MINUS, "理論値アディショナルスコアから減算型で表示します。", "Shows the additional score, counting down from the theoretical one."},
    {Msg::BGINFO_ADSCORE_LOST, "アディショナルスコアの失点数を表示します。", "Shows the additional score lost."},
    {Msg::BGINFO_ADRATE_PLUS, "アディショナルレートを加算型で表示します。", "Shows the additional rate, counting up."},
    {Msg::BGINFO_ADRATE_MINUS, "アディショナルレートを減算型で表示します。", "Shows the additional rate, counting down."},
    {Msg::BGINFO_ACHIEVEMENT_PLUS, "加算型達成率を表示します。", "Shows the achievement, counting up."},
    {Msg::BGINFO_ACHIEVEMENT_MINUS, "減算型達成率を表示します。", "Shows the achievement, counting down."},
    {Msg::BGINFO_BORDER_S, "RANK Sまでの失点スコアを表示します。", "Shows the score that can still be lost keeping RANK S."},
    {Msg::BGINFO_BORDER_SS, "RANK SSまでの失点スコアを表示します。", "Shows the score that can still be lost keeping RANK SS."},
    {Msg::BGINFO_BORDER_SSS, "RANK SSSまでの失点スコアを表示します。", "Shows the score that can still be lost keeping RANK SSS."},
    {Msg::BGINFO_BORDER_BESTSCORE, "自己ベストまでの失点スコアを表示します。", "Shows the score that can still be lost keeping your best."},
    {Msg::AUTORETRY_OFF, "自動でリトライしません。", "Never retries by itself."},
    {Msg::AUTORETRY_BORDER_S, "RANK S未満のスコアになった場合、リトライします。", "Retries once the score falls below RANK S."},
    {Msg::AUTORETRY_BORDER_SS, "RANK SS未満のスコアになった場合、リトライします。", "Retries once the score falls below RANK SS."},
    {Msg::AUTORETRY_BORDER_SSS, "RANK SSS未満のスコアになった場合、リトライします。", "Retries once the score falls below RANK SSS."},
    {Msg::AUTORETRY_BORDER_BESTSCORE, "自己ベスト未満のスコアになった場合、リトライします。", "Retries once the score falls below your best."},
    {Msg::AUTORETRY_FULLCOMBO, "コンボが途切れた場合、リトライします。", "Retries once the combo breaks."},
    {Msg::AUTORETRY_ALLPERFECT, "パーフェクト以外の判定が出た場合、リトライします。", "Retries at the first judgement other than PERFECT."},
    {Msg::AUTORETRY_ALLPERFECT_PLUS, "理論値スコアではなくなった場合、リトライします。", "Retries once the theoretical score is out of reach."},
    {Msg::FASTLATE_OFF, "ノーツのFast/Lateを表示しません。", "Does not show the notes' Fast/Late."},
    {Msg::FASTLATE_GRGD_ONLY, "ノーツのFast/Lateを表示します。\nGREAT/GOODのみFast/Lateを表示します。", "Shows the notes' Fast/Late.\nFor GREAT/GOOD only."},
    {Msg::FASTLATE_EXCEPT_PERFECT, "ノーツのFast/Lateを表示します。\nGREAT/GOOD/BREAK2550/BREAK2500のみFast/Lateを表示します。", "Shows the notes' Fast/Late.\nFor GREAT/GOOD/BREAK2550/BREAK2500 only."},
    {Msg::FASTLATE_ALL, "ノーツのFast/Lateを表示します。\nBREAK2600以外のFast/Lateを表示します。\n※TAP/HOLDのPERFECTは、BREAK2600を基準にします。", "Shows the notes' Fast/Late.\nFor everything but BREAK2600.\n* A TAP/HOLD PERFECT is measured as BREAK2600."},
    {Msg::JUDGETIME_OFF, "判定のズレを表示しません。", "Does not show how far off the timing was."},
    {Msg::JUDGETIME_LESS_GREAT, "判定のズレを表示します。\nGREAT以下の判定のみ時間を表示します。", "Shows how far off the timing was.\nFor GREAT and below only."},
    {Msg::JUDGETIME_LESS_PERFECT, "判定のズレを表示します。\nGREAT以下、またはBREAKが2600未満だった場合のみ時間を表示します。", "Shows how far off the timing was.\nFor GREAT and below, or a BREAK under 2600, only."},
    {Msg::JUDGETIME_LESS_2600, "判定のズレを表示します。\n全ての時間を表示します。", "Shows how far off the timing was.\nFor every judgement."},
    {Msg::STAR_APPEARANCE_GRADUALLY, "スライドの星の出現方法を設定します。\n星が動き出すタイミングを透明度で表現します。", "Sets how the stars of slides appear.\nTheir transparency shows when they start to move."},
    {Msg::STAR_APPEARANCE_ALWAYS, "スライドの星の出現方法を設定します。\n常に表示させます。", "Sets how the stars of slides appear.\nAlways shown."},
    {Msg::LABEL_BORDER_BESTSCORE, "BORDER / 自己ベスト", "BORDER / MY BEST"},

    // ---- Option screen ----
    Same(Msg::OPTION_TITLE, "OPTION"),
    {Msg::OPTION_KEYS_HINT, "↑↓:選択  ←→:変更  K:入力  Q:戻る", "↑↓: choose  ←→: change  K: type  Q: back"},
    {Msg::OPTION_TYPE_HINT, "中央をタッチで数値入力", "Touch the centre to type a number"},
    Same(Msg::OPTION_NAME_HISPEED, "HI-SPEED"),
    Same(Msg::OPTION_NAME_MIRROR, "MIRROR"),
    Same(Msg::OPTION_NAME_TURN, "TURN"),
    Same(Msg::OPTION_NAME_BG_INFO, "CENTER INFO"),
    Same(Msg::OPTION_NAME_AUTO_RETRY, "AUTO RETRY"),
    Same(Msg::OPTION_NAME_CRITICALMODE, "CRITICAL"),
    Same(Msg::OPTION_NAME_CHARENGE, "LIFE"),
    Same(Msg::OPTION_NAME_PERFECT_RECOVER, "PERFECT RECOVER"),
    Same(Msg::OPTION_NAME_DAMAGE_GREAT, "DAMAGE GREAT"),
    Same(Msg::OPTION_NAME_DAMAGE_GOOD, "DAMAGE GOOD"),
    Same(Msg::OPTION_NAME_DAMAGE_MISS, "DAMAGE MISS"),
    Same(Msg::OPTION_NAME_JUDGE_TIMING, "JUDGE TIMING"),
    Same(Msg::OPTION_NAME_FIRST_OFFSET, "FIRST OFFSET"),
    Same(Msg::OPTION_NAME_STAR_ROTE, "STAR ROTATION"),
    Same(Msg::OPTION_NAME_STAR_APPEARANCE, "STAR APPEAR"),
    Same(Msg::OPTION_NAME_HOLD_JUDGE, "HOLD JUDGE"),
    Same(Msg::OPTION_NAME_SLIDE_SKIP, "SLIDE SKIP"),
    Same(Msg::OPTION_NAME_SIZE_NOTE, "NOTE SIZE"),
    Same(Msg::OPTION_NAME_SIZE_SLIDE, "SLIDE SIZE"),
    Same(Msg::OPTION_NAME_AUTO_MODE, "AUTO PLAY"),
    Same(Msg::OPTION_NAME_AUTO_HIDESLIDE, "AUTO HIDE SLIDE"),
    Same(Msg::OPTION_NAME_ANSWER_SOUND, "ANSWER SOUND"),
    Same(Msg::OPTION_NAME_ANSWER_OFFSET, "ANSWER OFFSET"),
    Same(Msg::OPTION_NAME_VOL_MUSIC, "VOL MUSIC"),
    Same(Msg::OPTION_NAME_VOL_ANSWER, "VOL ANSWER"),
    Same(Msg::OPTION_NAME_VOL_TAP, "VOL TAP"),
    Same(Msg::OPTION_NAME_VOL_EX, "VOL EX"),
    Same(Msg::OPTION_NAME_VOL_HOLD, "VOL HOLD"),
    Same(Msg::OPTION_NAME_VOL_SLIDE, "VOL SLIDE"),
    Same(Msg::OPTION_NAME_VOL_BREAK, "VOL BREAK"),
    Same(Msg::OPTION_NAME_VOL_DAMAGE, "VOL DAMAGE"),
    Same(Msg::OPTION_NAME_VOL_VOICE, "VOL VOICE"),
    Same(Msg::OPTION_NAME_VOL_SE, "VOL SE"),
    Same(Msg::OPTION_NAME_SHOW_BG, "BACKGROUND"),
    Same(Msg::OPTION_NAME_SHOW_JUDGE, "JUDGE DISPLAY"),
    Same(Msg::OPTION_NAME_SHOW_FASTLATE, "FAST/LATE"),
    Same(Msg::OPTION_NAME_SHOW_JUDGETIME, "JUDGE TIME"),
    Same(Msg::OPTION_NAME_SENSOR_TYPE, "SENSOR TYPE"),
    Same(Msg::OPTION_NAME_DRAW_SENSOR, "DRAW SENSOR"),
    Same(Msg::OPTION_NAME_SENSOR_RADIUS, "SENSOR RADIUS"),
    Same(Msg::OPTION_NAME_TOUCH_RADIUS, "TOUCH RADIUS"),
    Same(Msg::OPTION_NAME_CAMERA_ZOOM, "CAMERA ZOOM"),
    Same(Msg::OPTION_NAME_RESUME_COUNTDOWN, "RESUME COUNT"),
    Same(Msg::OPTION_NAME_LANGUAGE, "LANGUAGE"),
    Same(Msg::LANGUAGE_JA, "JAPANESE"),
    Same(Msg::LANGUAGE_EN, "ENGLISH"),

    // ---- Timing calibration ----
    {Msg::CALIB_TITLE, "タイミング調整", "Timing calibration"},
    {Msg::CALIB_GUIDE, "クリック音に合わせて16回タップしてください。\n(センサー・キー・ボタンのどれでも)", "Tap 16 times along with the clicks.\n(any sensor, key or button)"},
    {Msg::CALIB_DONE, "決定で判定調整に保存します。", "Confirm to store it as the judge timing."},
    {Msg::CALIB_AGAIN_GUIDE, "もう一度試してください。", "Please try again."},
    {Msg::CALIB_TOO_FEW, "タップが足りません(8回以上必要です)", "Not enough taps (8 or more are needed)"},
    {Msg::CALIB_MEAN, "平均 ", "Mean "},
    {Msg::CALIB_SPREAD, "ばらつき ", "Spread "},
    {Msg::CALIB_LATENCY, "出力遅延 ", "Output latency "},
    {Msg::CALIB_UNKNOWN, "不明", "unknown"},
    {Msg::CALIB_PROPOSAL, "判定調整 ", "Judge timing "},
    {Msg::CALIB_CONFIRM, "決定", "OK"},
    {Msg::CALIB_BACK, "戻る", "Back"},
    {Msg::CALIB_AGAIN, "もう一度", "Again"},
    {Msg::CALIB_OPEN, "調整", "Calibrate"},

    // ---- SFTP failures ----
    {Msg::SFTP_BAD_SETTINGS, "サーバーの設定が正しくありません。", "The server settings are not valid."},
    {Msg::SFTP_UNREACHABLE, "サーバーに接続できません。", "The server cannot be reached."},
    {Msg::SFTP_HOST_KEY_CHANGED, "サーバーの鍵が前回の接続時と違います。別のサーバーになりすまされている恐れがあるため、接続を中止しました。", "The server's key differs from the last connection. Another server may be posing as it, so the connection was stopped."},
    {Msg::SFTP_HOST_KEY_UNVERIFIED, "サーバーの鍵を確認できません。", "The server's key cannot be checked."},
    {Msg::SFTP_LOGIN_REFUSED, "ユーザー名またはパスワードが違います。", "The user name or the password is wrong."},
    {Msg::SFTP_NO_SFTP, "サーバーがSFTPに対応していません。", "The server does not offer SFTP."},
    {Msg::SFTP_NOT_CONNECTED, "サーバーに接続していません。", "Not connected to the server."},
    {Msg::SFTP_NOT_FOUND, "サーバーにファイルがありません。", "The file is not on the server."},
    {Msg::SFTP_PERMISSION_DENIED, "サーバーがアクセスを許可しません。", "The server does not allow the access."},
    {Msg::SFTP_CONNECTION_LOST, "サーバーとの接続が切れたか、サーバーが応答しません。", "The connection to the server was lost, or the server does not answer."},
    {Msg::SFTP_LOCAL_FILE, "ファイルを保存できません。", "The file cannot be saved."},
    {Msg::SFTP_TOO_LARGE, "ファイルが大きすぎます。", "The file is too large."},
    {Msg::SFTP_CANCELLED, "転送を中止しました。", "The transfer was stopped."},
    {Msg::SFTP_SERVER_ERROR, "サーバーでエラーが発生しました。", "An error occurred on the server."},

    // ---- Records and the transfer file ----
    {Msg::RECORD_SAVE_FAILED, "記録ファイルを読み書きできないため、今回の記録は保存されませんでした。", "The record file cannot be read or written, so this play's record was not saved."},
    {Msg::TRANSFER_SAVED, "プレイヤーデータをplayerフォルダに保存しました。", "The player data was saved in the player folder."},
    {Msg::TRANSFER_LOADED, "プレイヤーデータを読み込みました。", "The player data was loaded."},
    {Msg::TRANSFER_SAVE_FAILED, "プレイヤーデータを保存できませんでした。", "The player data could not be saved."},
    {Msg::TRANSFER_LOAD_FAILED, "プレイヤーデータを読み込めませんでした。", "The player data could not be loaded."},
    {Msg::TRANSFER_REPLACED, "範囲外の値だった次の設定は初期値にしました。", "These settings were out of range and are back at their defaults:"},

    // ---- Game screen, pause, offset editor, field check ----
    {Msg::GAME_MUSIC_ERROR, "楽曲が正しく読み込まれませんでした。\n選曲画面に移行します。", "The music could not be loaded.\nGoing back to song select."},
    {Msg::GAME_NO_CHART_FILE, "譜面ファイルが見つかりません。", "The chart file cannot be found."},
    Same(Msg::GAME_LOADING, "LOADING..."),
    Same(Msg::GAME_ERROR, "ERROR!!"),
    Same(Msg::GAME_AUTO_PLAY, "AUTO PLAY"),
    Same(Msg::GAME_PRACTICE, "PRACTICE"),
    Same(Msg::GAME_FAILED, "FAILED"),
    Same(Msg::PAUSE_MASK, "PAUSE"),
    {Msg::PAUSE_CAPTION_PLAYING, "PAUSE\n長押し", "PAUSE\nhold"},
    {Msg::PAUSE_CAPTION_PAUSED, "タップ / 再開\nスライド / 最初から\n長押し / 終了", "Tap / resume\nSlide / restart\nHold / quit"},
    {Msg::PAUSE_CAPTION_PAUSED_COURSE, "タップ / 再開\n長押し / 終了", "Tap / resume\nHold / quit"},
    {Msg::PAUSE_LEAVE, "プレイを中断して選曲画面に戻りますか？", "Stop the play and go back to song select?"},
    Same(Msg::OFFSET_COPY, "COPY"),
    {Msg::OFFSET_COPIED, "\nコピーしました!!", "\nCopied!!"},
    {Msg::FIELD_TITLE, "Korvex フィールド確認", "Korvex field check"},
    {Msg::FIELD_HINT, "画面にタッチ、または W E D C X Z A Q キー", "Touch the screen, or the keys W E D C X Z A Q"},
    {Msg::FIELD_WAITING, "センサー待ち…", "Waiting for a sensor…"},
    {Msg::FIELD_TOUCHED, "<color=#ffd040>{0}</color> にタッチ", "<color=#ffd040>{0}</color> touched"},
    {Msg::FIELD_MUSIC_TIME, "♪ {0} 秒  ({1} サンプル)", "♪ {0} s  ({1} samples)"},
    {Msg::FIELD_NO_MUSIC, "♪ 音楽なし", "♪ no music"},

    // ---- Online list, server settings, ranking upload ----
    {Msg::ONLINE_SYNC_FAILED, "曲リストを取得できませんでした。", "The song list could not be fetched."},
    {Msg::ONLINE_EXPLANATORY, "サーバーの設定を入力して接続します。", "Enter the server's settings and connect."},
    {Msg::ONLINE_KEEP_SETTINGS, "入力したサーバーの設定を保存しますか？", "Keep the server settings you entered?"},
    {Msg::ONLINE_CAPTION_SERVER_NAME, "サーバー名", "Server name"},
    {Msg::ONLINE_CAPTION_ADDRESS, "アドレス", "Address"},
    {Msg::ONLINE_CAPTION_PORT, "ポート", "Port"},
    {Msg::ONLINE_CAPTION_USER_NAME, "ユーザー名", "User name"},
    {Msg::ONLINE_CAPTION_PASSWORD, "パスワード", "Password"},
    {Msg::ONLINE_CAPTION_TEST, "接続テスト", "Test connection"},
    {Msg::SFTP_CONNECT_FAILED, "接続に失敗しました。", "The connection failed."},
    {Msg::SFTP_PORT_NOT_NUMBER, "ポート番号は数字で入力してください。", "Enter the port as a number."},
    {Msg::SFTP_PASSWORD_UNREADABLE, "保存されたパスワードを読み出せません。", "The stored password cannot be read."},
    {Msg::SFTP_BAD_SERVER_NAME, "サーバー名は空にできません。「/」「\\」を含む名前や「.」「..」は使えません。", "The server name cannot be empty. Names with \"/\" or \"\\\" and the names \".\" and \"..\" cannot be used."},
    {Msg::SFTP_PASSWORD_NOT_STORED, "パスワードを保存できません。", "The password cannot be stored."},
    {Msg::RANKING_UPLOAD_FAILED, "ランキングをサーバーに送信できませんでした。この端末のランキングは更新されています。", "The ranking could not be sent to the server. The ranking on this device is up to date."},
    {Msg::RANKING_SERVER_UNREADABLE, "サーバーのランキングが読み込めないため、送信しませんでした。", "The server's ranking cannot be read, so nothing was sent."},
    {Msg::RANKING_NOT_CONFIRMED, "ランキングを送信しましたが、サーバーに結果が残ったか確かめられませんでした。この端末のランキングは更新されています。", "The ranking was sent, but whether the server kept the result could not be checked. The ranking on this device is up to date."},
    {Msg::RANKING_SAVE_FAILED, "ランキングを保存できませんでした。", "The ranking could not be saved."},
    {Msg::ONLINE_NO_CHART_ON_SERVER, "この曲の譜面がサーバーにありません。\n{0}", "This song's chart is not on the server.\n{0}"},
    {Msg::ONLINE_NO_AUDIO_ON_SERVER, "この曲の音源がサーバーにありません。\n{0}", "This song's audio is not on the server.\n{0}"},

    // ---- Song select ----
    {Msg::LIBRARY_NO_CHART, "選択した難易度の譜面がありません。", "There is no chart for the chosen difficulty."},
    {Msg::LIBRARY_TO_MODE_SELECT, "モードセレクトへ移行しますか？", "Go to mode select?"},
    {Msg::LIBRARY_NOT_FOUND, "楽曲が見つかりませんでした", "No song was found"},
    {Msg::LIBRARY_SEARCH_PROMPT, "楽曲を検索する", "Search the songs"},
    {Msg::LIBRARY_SORT_HINT, "M:並び替え  N:順序", "M: sort  N: order"},
    {Msg::LIBRARY_PHASE_FOLDER, "フォルダを選んでください", "Choose a folder"},
    {Msg::LIBRARY_PHASE_SONG, "楽曲を選んでください", "Choose a song"},
    {Msg::LIBRARY_PHASE_DIFFICULTY, "難易度を選んでスタート", "Choose a difficulty and start"},
    {Msg::LIBRARY_DESIGNER, "譜面制作者: {0}", "Chart by: {0}"},
    {Msg::LIBRARY_NO_SONG, "(楽曲がありません)", "(no songs)"},
    {Msg::LIBRARY_SCANNING, "楽曲を読み込み中…", "Loading the songs…"},
    {Msg::LIBRARY_NO_SONGS_YET, "自分の曲はまだありません。曲のフォルダを {0} に置くか、曲のフォルダか zip をこのウィンドウにドロップして、R で再読込してください。", "None of your own songs yet. Put song folders in {0}, or drop a song folder or zip on this window, then press R to reload."},
    {Msg::LIBRARY_RESCAN, "再読込: {0}曲 ({1}フォルダ)", "Reloaded: {0} songs ({1} folders)"},
    {Msg::LIBRARY_RESCAN_ADDED, "、新しい曲 {0}", ", {0} new"},
    {Msg::LIBRARY_RESCAN_GONE, "、なくなった曲 {0}", ", {0} gone"},
    {Msg::LIBRARY_RESCAN_UNREADABLE, "、読めない曲 {0}", ", {0} unreadable"},
    {Msg::LIBRARY_FOLDER_INFO, "AP:{0}/{1}\u3000FC:{2}/{1}\u3000Remain:{3}", "AP:{0}/{1}  FC:{2}/{1}  Remain:{3}"},
    Same(Msg::LIBRARY_PRACTICE_MODE, "PRACTICE MODE"),
    {Msg::LIBRARY_WATCH_REPLAY, "リプレイを見る", "watch replay"},
    {Msg::LIBRARY_REPLAY_UNREADABLE, "リプレイを読み込めませんでした。\n{0}", "The replay could not be read.\n{0}"},
    {Msg::LIBRARY_REPLAY_OTHER_CHART, "このリプレイは別の譜面で記録されました。\nリプレイ: {0}\n譜面: {1}", "This replay was recorded on another chart.\nreplay: {0}\nchart: {1}"},
    {Msg::SORT_FOLDER, "フォルダ名", "Folder name"},
    {Msg::SORT_LEVEL, "レベル", "Level"},
    {Msg::SORT_DESIGNER, "譜面制作者名", "Chart designer"},
    {Msg::SORT_PLAY_COUNT, "遊んだ回数", "Times played"},
    {Msg::SORT_ASCENDING, "昇順", "Asc"},
    {Msg::SORT_DESCENDING, "降順", "Desc"},
    {Msg::BUTTON_DIFFICULTY_UP, "難易度\n▲", "Level\n▲"},
    {Msg::BUTTON_DIFFICULTY_DOWN, "難易度\n▼", "Level\n▼"},
    {Msg::BUTTON_OPEN, "開く", "Open"},
    Same(Msg::BUTTON_START, "START"),
    {Msg::BUTTON_PRACTICE, "練習", "Practice"},
    {Msg::BUTTON_PRACTICE_ON, "練習\nON", "Practice\nON"},
    {Msg::BUTTON_OPTIONS, "設定", "Options"},
    Same(Msg::IMPORT_ADDED, "\"{0}\" was added to the library, in the folder \"{1}\"."),
    Same(Msg::IMPORT_FAILED, "The song could not be added to the library: {0}."),

    // ---- Course screen ----
    {Msg::COURSE_BAD_LIFE, "ライフの値「{0}」が正しくありません。", "The life \"{0}\" is not valid."},
    {Msg::COURSE_BAD_BONUS, "ボーナスの値「{0}」が正しくありません。", "The bonus \"{0}\" is not valid."},
    {Msg::COURSE_BAD_DAMAGE, "ダメージの値「{0}」が正しくありません。", "The damage \"{0}\" is not valid."},
    {Msg::COURSE_NO_SONGS, "コースに曲がありません。", "The course has no songs."},
    {Msg::COURSE_NO_TRACKS, "楽曲が登録されていません。", "No songs are listed."},
    {Msg::COURSE_BAD_FOLDER, "{0}曲目のフォルダ名「{1}」は使えません。", "Song {0}: the folder name \"{1}\" cannot be used."},
    {Msg::COURSE_NO_DIFFICULTY, "{0}曲目の難易度がありません。", "Song {0} has no difficulty."},
    {Msg::COURSE_UNKNOWN_DIFFICULTY, "{0}曲目の難易度「{1}」が不明です。", "Song {0}: the difficulty \"{1}\" is unknown."},
    {Msg::COURSE_FILE_UNREADABLE, "course.txt を読み込めませんでした。", "course.txt could not be read."},
    {Msg::COURSE_TRACK, "{0}曲目", "Song {0}"},
    {Msg::COURSE_TRACK_SEPARATOR, "", ", "},
    {Msg::COURSE_TRACKS_MISSING, "{0}の楽曲が見つかりませんでした。", "No folder was found for {0}."},
    {Msg::COURSE_RECORD_SAVE_FAILED, "コースの記録を保存できませんでした。", "The course record could not be saved."},
    {Msg::COURSE_NONE, "コースがありません。次の場所に course.txt と曲のフォルダを置いてください。", "There are no courses. Put a course.txt and the songs' folders here:"},
    {Msg::COURSE_FOLDER_PATTERN, "/course/<コース名>/course.txt", "/course/<course name>/course.txt"},
    {Msg::COURSE_NAME, "コース名: {0}", "Course: {0}"},
    {Msg::COURSE_DESIGNER, "コース制作者:{0}", "Course by: {0}"},
    {Msg::COURSE_SONG_COUNT, "{0}曲", "{0} songs"},
    {Msg::COURSE_UNPLAYABLE, "プレイできません: {0}", "Cannot be played: {0}"},
    {Msg::COURSE_LEAVE_QUESTION, "モードセレクト画面へ移行しますか？", "Go to the mode select screen?"},
    {Msg::COURSE_ABANDON_QUESTION, "コースを中断し、モードセレクト画面へ移行しますか？", "Stop the course and go to the mode select screen?"},
    {Msg::COURSE_HEADER, "コースモード", "Course Mode"},
    {Msg::COURSE_HINT, "1/↑ 前へ   4/↓ 次へ   5/Enter 決定   6/Esc 戻る   R 再読込", "1/↑ previous   4/↓ next   5/Enter OK   6/Esc back   R reload"},
    {Msg::COURSE_HINT_TRACKS, "1/↑ 前へ   4/↓ 次へ   5/Enter 決定   6/Esc 戻る", "1/↑ previous   4/↓ next   5/Enter OK   6/Esc back"},
    {Msg::COURSE_LIFE, "ライフ", "Life"},
    {Msg::COURSE_BONUS, "ボーナス", "Bonus"},
    {Msg::COURSE_DAMAGE, "ダメージ", "Damage"},
    {Msg::COURSE_BEST_RECORD, "ベストレコード", "Best record"},
    {Msg::COURSE_ACHIEVEMENT, "達成率", "Achievement"},
    {Msg::COURSE_RANK, "ランク", "Rank"},
    {Msg::COURSE_SCORE, "スコア", "Score"},
    {Msg::COURSE_LOST, "失点", "Lost"},
    {Msg::COURSE_ADD_RATE, "追加達成率", "Add. rate"},
    {Msg::COURSE_ADD_LOST, "追加失点", "Add. lost"},
    {Msg::COURSE_PLAY_COUNT, "プレイ回数", "Plays"},
    {Msg::COURSE_TOTAL, "コース合計", "Course total"},
    {Msg::COURSE_TOTAL_ACHIEVEMENT, "合計達成率", "Total achievement"},
    {Msg::COURSE_TOTAL_SCORE, "合計スコア", "Total score"},
    {Msg::COURSE_TOTAL_LOST, "合計失点", "Total lost"},
    {Msg::COURSE_AVERAGE_ADD_RATE, "平均追加達成率", "Average add. rate"},
    {Msg::COURSE_TOTAL_ADD_LOST, "追加失点計", "Total add. lost"},
    Same(Msg::COURSE_COMPLETE, "\nCOURSE COMPLETE!!"),

    // ---- Result screen ----
    {Msg::RESULT_NO_LIFE, "ライフなし", "No life"},
    {Msg::RESULT_RETRY_QUESTION, "リトライしますか？", "Retry?"},
    Same(Msg::RESULT_FOOTER, "5 / Enter: NEXT    4: RETRY"),
    Same(Msg::RESULT_FOOTER_COURSE, "5 / Enter: NEXT"),
    {Msg::RESULT_WATCH_REPLAY, "リプレイを見る", "watch replay"},
    {Msg::RESULT_FOOTER_REPLAY, "5 / Enter: NEXT    4: RETRY    3 / V: リプレイを見る", "5 / Enter: NEXT    4: RETRY    3 / V: watch replay"},

    // ---- Mode select ----
    {Msg::MODE_FREE_PLAY, "フリープレイ", "Free Play"},
    {Msg::MODE_ONLINE_PLAY, "オンラインプレイ", "Online Play"},
    {Msg::MODE_COURSE_MODE, "コースモード", "Course Mode"},
    {Msg::MODE_PROFILE, "プロフィール設定", "Profile"},
    {Msg::MODE_CREDIT, "クレジット", "Credits"},
    Same(Msg::MODE_FREE_PLAY_SUB, "FREE PLAY"),
    Same(Msg::MODE_ONLINE_PLAY_SUB, "ONLINE PLAY"),
    Same(Msg::MODE_COURSE_MODE_SUB, "COURSE MODE"),
    Same(Msg::MODE_PROFILE_SUB, "PROFILE"),
    Same(Msg::MODE_CREDIT_SUB, "CREDIT"),
    {Msg::MODE_EXPLAIN_FREE_PLAY, "選曲画面に移行します。", "Goes to song select."},
    {Msg::MODE_EXPLAIN_ONLINE_PLAY, "オンラインの楽曲で遊びます。", "Plays the songs of an online server."},
    {Msg::MODE_EXPLAIN_COURSE_MODE, "コースモードを開始します。", "Starts course mode."},
    {Msg::MODE_EXPLAIN_PROFILE, "プロフィールを設定します。", "Sets up your profile."},
    {Msg::MODE_EXPLAIN_CREDIT, "クレジットを表示します。", "Shows the credits."},
    {Msg::MODE_TO_TITLE, "タイトル画面へ移行しますか？", "Go back to the title screen?"},
    {Msg::MODE_SAVE_PROFILE, "プロフィールを保存しますか？", "Save the profile?"},
    {Msg::MODE_NOT_YET, "このモードはまだ遊べません。", "This mode cannot be played yet."},
    {Msg::PROFILE_NAME, "名前", "Name"},
    {Msg::PROFILE_TITLE, "称号", "Title"},
    {Msg::PROFILE_SAVE_DATA, "データ保存", "Save data"},
    {Msg::PROFILE_LOAD_DATA, "データ読込", "Load data"},
    {Msg::PROFILE_SAVE_HINT, "player/profile.sv に書き出す", "Write to player/profile.sv"},
    {Msg::PROFILE_LOAD_HINT, "player/profile.sv から読み込む", "Read from player/profile.sv"},
    {Msg::CREDITS, "Korvex\nタッチで遊ぶリズムゲーム\n音・声・絵はすべてこのゲームのために作られたもの\n\n使用ライブラリ\n{0}\nフォント\n{1}\nタッチかReturnで戻る", "Korvex\nA rhythm game played by touch\nEvery sound, voice and picture was made for this game\n\nLibraries\n{0}\nFonts\n{1}\nTouch or Return to go back"},

    // ---- Title ----
    Same(Msg::TITLE_SUBTITLE, "TOUCH RHYTHM GAME"),
    {Msg::TITLE_TAGLINE, "八つのボタンとタッチで遊ぶリズムゲーム ─ 曲フォルダを入れて始めよう", "A rhythm game of eight buttons and touch ─ add a song folder to begin"},
    Same(Msg::TITLE_PROMPT, "TOUCH TO START"),
    {Msg::TITLE_QUIT_QUESTION, "ゲームを終了しますか？", "Quit the game?"},
}};
// clang-format on

// The table is read by id: each entry sits at its own id's place.
consteval bool InOrder() {
    // Compares every position with the id stored there. If an entry in the middle were left out,
    // each later one would sit one place too early, and the first of them would give false; a
    // swapped or doubled id is found the same way. The count starts at 0 with DIALOG_OK, so the
    // sixth entry, BUTTON_DECIDE, has to have the value 5.
    for (int i = 0; i < Messages::MSG_MAX; ++i)
        if (static_cast<int>(kEntries[static_cast<size_t>(i)].id) != i) return false;
    // This proves the order and nothing about the wording. An empty text is legitimate:
    // COURSE_TRACK_SEPARATOR is empty in Japanese and ", " in English.
    return true;
}
// Text() takes the position for the id and does not look at the id field, so a table out of order
// would show the wrong messages with no error at run time. A new message therefore needs its entry
// at the place its Msg value has in the enumeration; added anywhere else, it stops the build here.
static_assert(InOrder(), "a catalogue entry is out of the order of Msg");

// The language Tr uses, Japanese until SetLanguage is called. It is atomic so that one thread can
// switch it while others fetch texts, without a lock. SetLanguage is its only writer and lets
// through just the values from JA up to, but not including, MAX, so what is read from here can
// serve as an array position.
std::atomic<Language> gLanguage{Language::JA};

// The position is the Language value: "ja" belongs to JA and "en" to EN, and both Code and
// FromCode rely on it. The size follows Language::MAX, so a language added without a code would
// still compile: its place would hold an empty view, which FromCode would then match with an empty
// string.
constexpr std::array<std::string_view, static_cast<size_t>(Language::MAX)> kCodes = {"ja", "en"};

}  // namespace

// A view of the table itself, with no copy made. The table has static storage, so the span can be
// kept for the whole run, and element i is the entry whose id has the value i. The texts come as
// written, in both languages and with their placeholders unfilled; unlike Text, this does not
// depend on the strings having been built.
std::span<const Entry> Messages::All() {
    return kEntries;
}

// A value outside the languages, such as a bad number cast to Language, is ignored and the current
// language stays. Texts fetched earlier do not follow the switch: a screen that keeps a reference
// from Tr or a filled string goes on showing the old language until it calls Tr again.
void Messages::SetLanguage(Language language) {
    if (language >= Language::JA && language < Language::MAX) gLanguage.store(language);
}

// Read anew at each call, so two calls can give different answers when another thread switches in
// between. Code that needs several texts in one language can take this value once and pass it to
// Text for each of them.
Language Messages::Current() {
    return gLanguage.load();
}

// The counterpart of FromCode: a valid language turned into its code and back gives the same
// language. The view points at a string literal, so the caller may keep it.
std::string_view Messages::Code(Language language) {
    // MAX is a count and not a language, so it gets the empty view like any other value out of
    // range. Without this test the index below could run past the end of kCodes, as operator[]
    // does not check it.
    if (language < Language::JA || language >= Language::MAX) return {};
    return kCodes[static_cast<size_t>(language)];
}

// The comparison is exact, byte for byte: "en" gives EN, while "EN", "en-US" and an empty string
// give nullopt. No language is assumed for an unknown code; which one to fall back on is left to
// the caller, and the current language is not touched.
std::optional<Language> Messages::FromCode(std::string_view code) {
    // The position found is the language itself: "en" is met at i = 1, which becomes EN.
    for (size_t i = 0; i < kCodes.size(); ++i)
        if (kCodes[i] == code) return static_cast<Language>(i);
    return std::nullopt;
}

// Looks the id up in the language given, which need not be the current one. Both languages are
// copied together during the first call, so a later switch rebuilds nothing and references taken
// before it keep their text. If several threads make that first call at once, C++ lets one of them
// build the local static while the others wait. A bad id or language gives an empty string and no
// exception.
const std::string& Messages::Text(Msg id, Language language) {
    // Built once: callers hold the references for as long as they like.
    static const auto texts = [] {
        // The language comes first and the id second. The strings are needed besides the table
        // because an entry has only views, while callers receive a const std::string&; handing out
        // a string made on the spot would leave them a reference to something already destroyed.
        std::array<std::array<std::string, MSG_MAX>, static_cast<size_t>(Language::MAX)> t;
        // The position i stands for the id from here on, which holds because InOrder was checked
        // at compile time.
        for (size_t i = 0; i < kEntries.size(); ++i) {
            // Row 0 takes the Japanese and row 1 the English field, which has to agree with the
            // values of Language::JA and Language::EN. A further language needs a line of its own
            // here as well as a field in Entry; without that line its row would stay full of empty
            // strings, and its texts would show as blanks and not as an error.
            t[0][i] = std::string(kEntries[i].ja);
            t[1][i] = std::string(kEntries[i].en);
        }
        return t;
    }();
    // The answer to a bad request. As the function returns a reference, the empty string must live
    // on after the call, hence static. An empty result alone does not tell a caller that the id
    // was wrong, since a catalogue text can be empty too.
    static const std::string none;
    // Kept as a signed int so that the test below can see a negative value as well as one that is
    // too large.
    const int i = static_cast<int>(id);
    // MSG_MAX and Language::MAX are counts, so both are refused and MSG_MAX - 1 is the last usable
    // id. The test has to come before the lookup, because indexing a std::array outside its range
    // is undefined behaviour.
    if (i < 0 || i >= MSG_MAX || language < Language::JA || language >= Language::MAX) return none;
    // BUTTON_DECIDE, for example, has the value 5: JA reads texts[0][5], "決定", and EN reads
    // texts[1][5], "OK".
    return texts[static_cast<size_t>(language)][static_cast<size_t>(i)];
}

// Builds the result in one pass from left to right. A placeholder is "{", one digit and "}", so a
// text can name ten values, {0} to {9}, in any order and more than once: "AP:{0}/{1}  FC:{2}/{1}
// Remain:{3}" with 3, 10, 5 and 7 gives "AP:3/10  FC:5/10  Remain:7". Inserted values are not
// searched again, so a song title that contains "{1}" appears as it is. There is no escape for a
// placeholder that should be shown literally.
std::string Messages::Fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string out;
    // A starting size only: the values may make the result longer, and the string then grows by
    // itself.
    out.reserve(text.size());
    // Going byte by byte does not harm Japanese text: in UTF-8 the bytes of "{", "}" and the
    // digits do not occur inside a longer character, so no character is cut or mistaken for a
    // placeholder.
    for (size_t i = 0; i < text.size(); ++i) {
        // The length is tested first, so the two bytes after "{" exist before they are read. It is
        // written as i + 2 < size because size - 2 would wrap to a huge number for a text shorter
        // than two bytes. In "{0}" at i = 0 the test is 2 < 3 and holds; "{0" at the end of a text
        // fails it and is copied. "{}" and "{10}" do not fit the pattern either, which lets the
        // messages about note values show their braces.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
            text[i + 2] == '}') {
            const size_t n = static_cast<size_t>(text[i + 1] - '0');
            // A placeholder without a value is not an error. It falls through to the plain copy
            // below, so a text with {1} that was given one value shows "{1}" on the screen, where
            // the mistake can be noticed, and nothing is read past the end of the list.
            if (n < values.size()) {
                // std::initializer_list has no index operator, so the value is reached through the
                // pointer begin() returns; the test above keeps n inside the list.
                out += values.begin()[n];
                // Two steps here and one from the loop pass over the three bytes of the
                // placeholder. In "{0}曲" i goes from 0 to 2, the loop makes it 3, and the copy
                // goes on with the first byte of "曲".
                i += 2;
                continue;
            }
        }
        // Reached by ordinary bytes and by a "{" that starts no usable placeholder. Only that one
        // byte is copied, so what follows it is examined afresh: in "{{0}" the first brace stays
        // and the {0} after it is still filled.
        out += text[i];
    }
    return out;
}

// Gives the text in the language current at the time of the call, with any placeholders left in
// it. The reference stays valid after a switch of language but keeps pointing at the old text, so
// a screen that should follow the setting has to call this each time it draws and not store the
// result.
const std::string& Tr(Msg id) {
    return Messages::Text(id, Messages::Current());
}

// Returns a new string, unlike the form without values, because the result differs from call to
// call. The values are copied into it before the call returns, so views of temporaries will do, as
// in the chart checker's Tr(Msg::CHECK_AT_NOTE, {std::to_string(n), Tr(what)}). With n = 3 and
// CHECK_NOTE_BRACES, English gives "Error found: note 3", a line break and "The note value is not
// enclosed in {}."; that last "{}" arrives inside a value and stays as it is.
std::string Tr(Msg id, std::initializer_list<std::string_view> values) {
    // The language is read once, inside Tr(id), so the pattern is in a single language. Values
    // that were themselves fetched with Tr were looked up earlier by the caller, each with its own
    // reading of the language.
    return Messages::Fill(Tr(id), values);
}

}  // namespace korvex
