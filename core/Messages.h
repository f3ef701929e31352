#pragma once
// Every text the game shows the player (dialogs, explanations, hints, labels, the chart checker's
// and the command line's messages), each under one id with its Japanese and its English form.
// Japanese is the default; the language is one process-wide setting, taken from the stored
// preference Korvex_Language when the program starts and changed by the option screen.
//
// A text that takes values (a count, a name, a path) holds the placeholders {0}, {1}, ... and is
// filled by Tr(id, {values}); a "{" not followed by a digit and "}" is plain text ("{}" in the
// chart checker's messages stays as it is).
//
// Not here: the game's own terms, the same in every language and read as values rather than
// sentences (judgement, note and rank names, the option values, the play field's and the result
// screen's read-outs), and the data of songs and charts.
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvex {

enum class Language { JA = 0, EN, MAX };

enum class Msg {
    // ---- Dialog buttons ----
    DIALOG_OK,
    DIALOG_NO,
    DIALOG_YES_CAPS,
    DIALOG_NO_CAPS,
    KEYBOARD_CANCEL,  // the text keyboard's buttons: DIALOG_OK and this

    // ---- Rim button captions shared by several screens ----
    BUTTON_DECIDE,
    BUTTON_BACK,
    BUTTON_NEXT,

    // ---- Chart checker and timeline build (core) ----
    CHECK_AT_NOTE,  // "エラー検知: {0}ノーツ目\n{1}"
    CHECK_BPM_PARENS,
    CHECK_BPM_INVALID,
    CHECK_BPM_ZERO,
    CHECK_NOTE_BRACES,
    CHECK_LENGTH_BRACKETS,
    CHECK_LENGTH_COLON,
    CHECK_FIRST,
    CHECK_WAIT,
    CHECK_SEEK,
    TIMELINE_BPM,
    TIMELINE_DIVISOR,
    TIMELINE_STOP,
    TIMELINE_HISPEED,
    TIMELINE_FADEIN,
    TIMELINE_FADEOUT,
    TIMELINE_LIFE,
    TIMELINE_UNREADABLE,
    TIMELINE_NO_PATH,

    // ---- Option explanations and value labels (core/OptionLabels) ----
    EXPLAIN_HISPEED,
    EXPLAIN_MIRROR,
    EXPLAIN_TURN,
    EXPLAIN_BG_INFO,
    EXPLAIN_AUTO_RETRY,
    EXPLAIN_CRITICALMODE,
    EXPLAIN_CHARENGE,
    EXPLAIN_PERFECT_RECOVER,
    EXPLAIN_DAMAGE_GREAT,
    EXPLAIN_DAMAGE_GOOD,
    EXPLAIN_DAMAGE_MISS,
    EXPLAIN_JUDGE_TIMING,
    EXPLAIN_FIRST_OFFSET,
    EXPLAIN_STAR_ROTE,
    EXPLAIN_HOLD_JUDGE,
    EXPLAIN_SLIDE_SKIP,
    EXPLAIN_SIZE_NOTE,
    EXPLAIN_SIZE_SLIDE,
    EXPLAIN_AUTO_MODE,
    EXPLAIN_AUTO_HIDESLIDE,
    EXPLAIN_ANSWER_SOUND,
    EXPLAIN_ANSWER_OFFSET,
    EXPLAIN_VOL_MUSIC,
    EXPLAIN_VOL_ANSWER,
    EXPLAIN_VOL_TAP,
    EXPLAIN_VOL_EX,
    EXPLAIN_VOL_HOLD,
    EXPLAIN_VOL_SLIDE,
    EXPLAIN_VOL_BREAK,
    EXPLAIN_VOL_DAMAGE,
    EXPLAIN_VOL_VOICE,
    EXPLAIN_VOL_SE,
    EXPLAIN_SHOW_BG,
    EXPLAIN_SHOW_JUDGE,
    EXPLAIN_SENSOR_TYPE,
    EXPLAIN_DRAW_SENSOR,
    EXPLAIN_SENSOR_RADIUS,
    EXPLAIN_TOUCH_RADIUS,
    EXPLAIN_CAMERA_ZOOM,
    EXPLAIN_RESUME_COUNTDOWN,
    EXPLAIN_LANGUAGE,
    BGINFO_OFF,
    BGINFO_COMBO,
    BGINFO_PCOMBO,
    BGINFO_PCOMBO_PLUS,
    BGINFO_SCORE_PLUS,
    BGINFO_SCORE_MINUS,
    BGINFO_SCORE_LOST,
    BGINFO_ADSCORE_PLUS,
    BGINFO_ADSCORE_MINUS,
    BGINFO_ADSCORE_LOST,
    BGINFO_ADRATE_PLUS,
    BGINFO_ADRATE_MINUS,
    BGINFO_ACHIEVEMENT_PLUS,
    BGINFO_ACHIEVEMENT_MINUS,
    BGINFO_BORDER_S,
    BGINFO_BORDER_SS,
    BGINFO_BORDER_SSS,
    BGINFO_BORDER_BESTSCORE,
    AUTORETRY_OFF,
    AUTORETRY_BORDER_S,
    AUTORETRY_BORDER_SS,
    AUTORETRY_BORDER_SSS,
    AUTORETRY_BORDER_BESTSCORE,
    AUTORETRY_FULLCOMBO,
    AUTORETRY_ALLPERFECT,
    AUTORETRY_ALLPERFECT_PLUS,
    FASTLATE_OFF,
    FASTLATE_GRGD_ONLY,
    FASTLATE_EXCEPT_PERFECT,
    FASTLATE_ALL,
    JUDGETIME_OFF,
    JUDGETIME_LESS_GREAT,
    JUDGETIME_LESS_PERFECT,
    JUDGETIME_LESS_2600,
    STAR_APPEARANCE_GRADUALLY,
    STAR_APPEARANCE_ALWAYS,
    LABEL_BORDER_BESTSCORE,  // the value label "BORDER / 自己ベスト"

    // ---- Option screen (options) ----
    OPTION_TITLE,
    OPTION_KEYS_HINT,
    OPTION_TYPE_HINT,
    OPTION_NAME_HISPEED,
    OPTION_NAME_MIRROR,
    OPTION_NAME_TURN,
    OPTION_NAME_BG_INFO,
    OPTION_NAME_AUTO_RETRY,
    OPTION_NAME_CRITICALMODE,
    OPTION_NAME_CHARENGE,
    OPTION_NAME_PERFECT_RECOVER,
    OPTION_NAME_DAMAGE_GREAT,
    OPTION_NAME_DAMAGE_GOOD,
    OPTION_NAME_DAMAGE_MISS,
    OPTION_NAME_JUDGE_TIMING,
    OPTION_NAME_FIRST_OFFSET,
    OPTION_NAME_STAR_ROTE,
    OPTION_NAME_STAR_APPEARANCE,
    OPTION_NAME_HOLD_JUDGE,
    OPTION_NAME_SLIDE_SKIP,
    OPTION_NAME_SIZE_NOTE,
    OPTION_NAME_SIZE_SLIDE,
    OPTION_NAME_AUTO_MODE,
    OPTION_NAME_AUTO_HIDESLIDE,
    OPTION_NAME_ANSWER_SOUND,
    OPTION_NAME_ANSWER_OFFSET,
    OPTION_NAME_VOL_MUSIC,
    OPTION_NAME_VOL_ANSWER,
    OPTION_NAME_VOL_TAP,
    OPTION_NAME_VOL_EX,
    OPTION_NAME_VOL_HOLD,
    OPTION_NAME_VOL_SLIDE,
    OPTION_NAME_VOL_BREAK,
    OPTION_NAME_VOL_DAMAGE,
    OPTION_NAME_VOL_VOICE,
    OPTION_NAME_VOL_SE,
    OPTION_NAME_SHOW_BG,
    OPTION_NAME_SHOW_JUDGE,
    OPTION_NAME_SHOW_FASTLATE,
    OPTION_NAME_SHOW_JUDGETIME,
    OPTION_NAME_SENSOR_TYPE,
    OPTION_NAME_DRAW_SENSOR,
    OPTION_NAME_SENSOR_RADIUS,
    OPTION_NAME_TOUCH_RADIUS,
    OPTION_NAME_CAMERA_ZOOM,
    OPTION_NAME_RESUME_COUNTDOWN,
    OPTION_NAME_LANGUAGE,
    LANGUAGE_JA,  // the value labels of the language row
    LANGUAGE_EN,

    // ---- Timing calibration (options) ----
    CALIB_TITLE,
    CALIB_GUIDE,
    CALIB_DONE,
    CALIB_AGAIN_GUIDE,
    CALIB_TOO_FEW,
    CALIB_MEAN,
    CALIB_SPREAD,
    CALIB_LATENCY,
    CALIB_UNKNOWN,
    CALIB_PROPOSAL,
    CALIB_CONFIRM,
    CALIB_BACK,
    CALIB_AGAIN,
    CALIB_OPEN,

    // ---- SFTP failures (platform) ----
    SFTP_BAD_SETTINGS,
    SFTP_UNREACHABLE,
    SFTP_HOST_KEY_CHANGED,
    SFTP_HOST_KEY_UNVERIFIED,
    SFTP_LOGIN_REFUSED,
    SFTP_NO_SFTP,
    SFTP_NOT_CONNECTED,
    SFTP_NOT_FOUND,
    SFTP_PERMISSION_DENIED,
    SFTP_CONNECTION_LOST,
    SFTP_LOCAL_FILE,
    SFTP_TOO_LARGE,
    SFTP_CANCELLED,
    SFTP_SERVER_ERROR,

    // ---- Records (scoring) and the transfer file (profile) ----
    RECORD_SAVE_FAILED,
    TRANSFER_SAVED,
    TRANSFER_LOADED,
    TRANSFER_SAVE_FAILED,
    TRANSFER_LOAD_FAILED,
    TRANSFER_REPLACED,

    // ---- Game screen, pause, offset editor, field check (gameplay) ----
    GAME_MUSIC_ERROR,
    GAME_NO_CHART_FILE,
    GAME_LOADING,
    GAME_ERROR,
    GAME_AUTO_PLAY,
    GAME_PRACTICE,
    GAME_FAILED,  // the failure label over the white mask
    PAUSE_MASK,
    PAUSE_CAPTION_PLAYING,
    PAUSE_CAPTION_PAUSED,
    PAUSE_CAPTION_PAUSED_COURSE,
    PAUSE_LEAVE,
    OFFSET_COPY,
    OFFSET_COPIED,
    FIELD_TITLE,
    FIELD_HINT,
    FIELD_WAITING,
    FIELD_TOUCHED,
    FIELD_MUSIC_TIME,
    FIELD_NO_MUSIC,

    // ---- Online list, server settings, ranking upload (online) ----
    ONLINE_SYNC_FAILED,
    ONLINE_EXPLANATORY,
    ONLINE_KEEP_SETTINGS,
    ONLINE_CAPTION_SERVER_NAME,
    ONLINE_CAPTION_ADDRESS,
    ONLINE_CAPTION_PORT,
    ONLINE_CAPTION_USER_NAME,
    ONLINE_CAPTION_PASSWORD,
    ONLINE_CAPTION_TEST,
    SFTP_CONNECT_FAILED,
    SFTP_PORT_NOT_NUMBER,
    SFTP_PASSWORD_UNREADABLE,
    SFTP_BAD_SERVER_NAME,
    SFTP_PASSWORD_NOT_STORED,
    RANKING_UPLOAD_FAILED,
    RANKING_SERVER_UNREADABLE,
    RANKING_NOT_CONFIRMED,
    RANKING_SAVE_FAILED,
    ONLINE_NO_CHART_ON_SERVER,
    ONLINE_NO_AUDIO_ON_SERVER,

    // ---- Song select (library) ----
    LIBRARY_NO_CHART,
    LIBRARY_TO_MODE_SELECT,
    LIBRARY_NOT_FOUND,
    LIBRARY_SEARCH_PROMPT,
    LIBRARY_SORT_HINT,
    LIBRARY_PHASE_FOLDER,
    LIBRARY_PHASE_SONG,
    LIBRARY_PHASE_DIFFICULTY,
    LIBRARY_DESIGNER,
    LIBRARY_NO_SONG,
    LIBRARY_SCANNING,
    LIBRARY_NO_SONGS_YET,  // {0} the library folder
    LIBRARY_RESCAN,        // {0} songs, {1} folders; the three below follow when not 0
    LIBRARY_RESCAN_ADDED,
    LIBRARY_RESCAN_GONE,
    LIBRARY_RESCAN_UNREADABLE,
    LIBRARY_FOLDER_INFO,
    LIBRARY_PRACTICE_MODE,
    LIBRARY_WATCH_REPLAY,
    LIBRARY_REPLAY_UNREADABLE,   // "...\n{0}": why
    LIBRARY_REPLAY_OTHER_CHART,  // "...\n{0}\n{1}": the replay's and the chart's SHA-256
    SORT_FOLDER,
    SORT_LEVEL,
    SORT_DESIGNER,
    SORT_PLAY_COUNT,
    SORT_ASCENDING,
    SORT_DESCENDING,
    BUTTON_DIFFICULTY_UP,
    BUTTON_DIFFICULTY_DOWN,
    BUTTON_OPEN,
    BUTTON_START,
    BUTTON_PRACTICE,
    BUTTON_PRACTICE_ON,
    BUTTON_OPTIONS,
    IMPORT_ADDED,
    IMPORT_FAILED,

    // ---- Course screen (course) ----
    COURSE_BAD_LIFE,
    COURSE_BAD_BONUS,
    COURSE_BAD_DAMAGE,
    COURSE_NO_SONGS,
    COURSE_NO_TRACKS,
    COURSE_BAD_FOLDER,
    COURSE_NO_DIFFICULTY,
    COURSE_UNKNOWN_DIFFICULTY,
    COURSE_FILE_UNREADABLE,
    COURSE_TRACK,  // "{0}曲目"
    COURSE_TRACK_SEPARATOR,
    COURSE_TRACKS_MISSING,
    COURSE_RECORD_SAVE_FAILED,
    COURSE_NONE,
    COURSE_FOLDER_PATTERN,
    COURSE_NAME,
    COURSE_DESIGNER,
    COURSE_SONG_COUNT,
    COURSE_UNPLAYABLE,
    COURSE_LEAVE_QUESTION,
    COURSE_ABANDON_QUESTION,
    COURSE_HEADER,
    COURSE_HINT,
    COURSE_HINT_TRACKS,  // the hint without the list's reload
    COURSE_LIFE,
    COURSE_BONUS,
    COURSE_DAMAGE,
    COURSE_BEST_RECORD,
    COURSE_ACHIEVEMENT,
    COURSE_RANK,
    COURSE_SCORE,
    COURSE_LOST,
    COURSE_ADD_RATE,
    COURSE_ADD_LOST,
    COURSE_PLAY_COUNT,
    COURSE_TOTAL,
    COURSE_TOTAL_ACHIEVEMENT,
    COURSE_TOTAL_SCORE,
    COURSE_TOTAL_LOST,
    COURSE_AVERAGE_ADD_RATE,
    COURSE_TOTAL_ADD_LOST,
    COURSE_COMPLETE,

    // ---- Result screen (results) ----
    RESULT_NO_LIFE,
    RESULT_RETRY_QUESTION,
    RESULT_FOOTER,
    RESULT_FOOTER_COURSE,
    RESULT_WATCH_REPLAY,
    RESULT_FOOTER_REPLAY,

    // ---- Mode select (modeselect) ----
    MODE_FREE_PLAY,
    MODE_ONLINE_PLAY,
    MODE_COURSE_MODE,
    MODE_PROFILE,
    MODE_CREDIT,
    MODE_FREE_PLAY_SUB,
    MODE_ONLINE_PLAY_SUB,
    MODE_COURSE_MODE_SUB,
    MODE_PROFILE_SUB,
    MODE_CREDIT_SUB,
    MODE_EXPLAIN_FREE_PLAY,
    MODE_EXPLAIN_ONLINE_PLAY,
    MODE_EXPLAIN_COURSE_MODE,
    MODE_EXPLAIN_PROFILE,
    MODE_EXPLAIN_CREDIT,
    MODE_TO_TITLE,
    MODE_SAVE_PROFILE,
    MODE_NOT_YET,
    PROFILE_NAME,
    PROFILE_TITLE,
    PROFILE_SAVE_DATA,
    PROFILE_LOAD_DATA,
    PROFILE_SAVE_HINT,
    PROFILE_LOAD_HINT,
    CREDITS,  // {0} the libraries, {1} the fonts

    // ---- Title (shell) ----
    TITLE_SUBTITLE,
    TITLE_TAGLINE,
    TITLE_PROMPT,
    TITLE_QUIT_QUESTION,

    MAX
};

class Messages {
  public:
    struct Entry {
        Msg id;
        std::string_view ja;
        std::string_view en;
    };

    static constexpr int MSG_MAX = static_cast<int>(Msg::MAX);

    // The catalogue, in the order of Msg.
    static std::span<const Entry> All();

    // The process-wide language. Safe to read from any thread (the song scan runs off the frame
    // thread); set on the frame thread.
    static void SetLanguage(Language language);
    static Language Current();

    // The stored form of a language ("ja", "en"), and back; none for any other text.
    static std::string_view Code(Language language);
    static std::optional<Language> FromCode(std::string_view code);

    // The text of `id` in `language`; empty for an id outside the catalogue.
    static const std::string& Text(Msg id, Language language);
    // Fills {0}, {1}, ... of `text` with `values`; a placeholder without a value stays as it is.
    static std::string Fill(std::string_view text, std::initializer_list<std::string_view> values);
};

// The text of `id` in the current language.
const std::string& Tr(Msg id);
// The same with its placeholders filled.
std::string Tr(Msg id, std::initializer_list<std::string_view> values);

}  // namespace korvex
