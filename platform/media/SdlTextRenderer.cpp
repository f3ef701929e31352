#include "platform/media/SdlTextRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/RichText.h"

namespace korvex {
namespace {

// Each pixel size is a separately opened font, so the number kept open is capped.
constexpr size_t kMaxFonts = 8;
constexpr std::uint64_t kKeepFrames = 120;  // about a second at the target rate

// Length of the UTF-8 sequence starting at s[i]; a broken byte counts as one.
size_t CodepointLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xC3 shifted right by 5 is 6, so two bytes.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > s.size()) return 1;
    // The bytes that follow must have the form 10xxxxxx. For 0xC3 0x41 the check fails and 0xC3
    // counts alone, leaving 0x41 to be read as its own character.
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Wrapping works on single codepoints; the run index lets the styled runs be put together again
// afterwards.
struct Glyph {
    size_t run;         // index into the line's runs
    std::string bytes;  // one codepoint
};

char32_t Decode(const std::string& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    switch (bytes.size()) {
        case 1:
            return b[0];
        case 2:
            return (char32_t{b[0] & 0x1Fu} << 6) | (b[1] & 0x3Fu);
        case 3:
            return (char32_t{b[0] & 0x0Fu} << 12) | (char32_t{b[1] & 0x3Fu} << 6) | (b[2] & 0x3Fu);
        case 4:
            return (char32_t{b[0] & 0x07u} << 18) | (char32_t{b[1] & 0x3Fu} << 12) |
                   (char32_t{b[2] & 0x3Fu} << 6) | (b[3] & 0x3Fu);
        default:
            return 0xFFFD;
    }
}

// Japanese line breaking: closing brackets, commas and full stops, question and exclamation
// marks, the middle dot, iteration marks, small kana, the long vowel mark, dashes, the wave dash
// and ellipses never begin a line; opening brackets and quotation marks never end one. (Written
// as code points: they are characters, not texts of the game.)
bool NoLineStart(char32_t c) {
    static constexpr char32_t kSet[] = {
        0x3001, 0x3002, 0xFF0C, 0xFF0E, 0x30FB, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF01, 0x309B, 0x309C,
        0x30FD, 0x30FE, 0x309D, 0x309E, 0x3005, 0x30FC, 0xFF09, 0xFF3D, 0xFF5D, 0x300D, 0x300F,
        0x3011, 0x3009, 0x300B, 0x3015, 0x3017, 0x3019, 0x301F, 0x2019, 0x201D, 0xFF60, 0x00BB,
        0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x3095,
        0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE,
        0x30F5, 0x30F6, 0x31F0, 0x31F1, 0x31F2, 0x31F3, 0x31F4, 0x31F5, 0x31F6, 0x31F7, 0x31F8,
        0x31F9, 0x31FA, 0x31FB, 0x31FC, 0x31FD, 0x31FE, 0x31FF, 0x2010, 0x30A0, 0x2013, 0x301C,
        0xFF5E, 0x203C, 0x2047, 0x2048, 0x2049, 0x2026, 0x2025, 0xFF61, 0xFF64, 0xFF9E, 0xFF9F,
        0xFF05, 0x0029, 0x005D, 0x007D, 0x002C, 0x002E, 0x0021, 0x003F, 0x003A, 0x003B, 0x0025,
    };
    return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

bool NoLineEnd(char32_t c) {
    static constexpr char32_t kSet[] = {
        0xFF08, 0xFF3B, 0xFF5B, 0x300C, 0x300E, 0x3010, 0x3008, 0x300A, 0x3014, 0x3016,
        0x3018, 0x301D, 0x2018, 0x201C, 0xFF5F, 0x00AB, 0x0028, 0x005B, 0x007B,
    };
    return std::find(std::begin(kSet), std::end(kSet), c) != std::end(kSet);
}

// Where each glyph of a line starts, in pixels from the line's start; entry n is the line's
// width. Measured as the line is drawn (glyphs sit at fractions of a pixel, so the sum of whole-
// pixel advances drifts from it); a line too long for that is summed from the font's advances.
std::vector<float> Advances(TTF_Font* f, const std::vector<Glyph>& glyphs) {
    constexpr size_t kMeasured = 600;
    std::vector<float> at(glyphs.size() + 1, 0.0f);
    if (glyphs.size() <= kMeasured) {
        std::string prefix;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            prefix += glyphs[i].bytes;
            int w = 0, h = 0;
            at[i + 1] = TTF_SizeUTF8(f, prefix.c_str(), &w, &h) == 0 ? static_cast<float>(w) : at[i];
        }
        return at;
    }
    char32_t previous = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const char32_t c = Decode(glyphs[i].bytes);
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(f, c, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
        const int kern = previous ? TTF_GetFontKerningSizeGlyphs32(f, previous, c) : 0;
        at[i + 1] = at[i] + static_cast<float>(advance + kern);
        previous = c;
    }
    return at;
}

using LineRange = std::pair<size_t, size_t>;  // glyphs [first, second) of a drawn line

// Kana, kanji, Hangul and the full-width forms: text without spaces, which may break between any
// two of its characters.
bool Wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFF);
}

// A line may break before glyph p: at a space, or next to a wide character where the rules above
// allow it.
bool BreakBefore(const std::vector<char32_t>& codes, size_t p) {
    if (codes[p] == U' ' || codes[p - 1] == U' ') return true;
    return (Wide(codes[p - 1]) || Wide(codes[p])) && !NoLineStart(codes[p]) && !NoLineEnd(codes[p - 1]);
}

// Greedy breaking of glyphs [from, to) at `width`: each line takes what fits (at least one
// glyph) up to the last place where it may break; a word longer than the line is cut where it
// overflows. Spaces at a break are dropped.
std::vector<LineRange> Greedy(const std::vector<char32_t>& codes, const std::vector<float>& at, size_t from,
                              size_t to, float width) {
    std::vector<LineRange> lines;
    size_t begin = from;
    while (begin < to) {
        size_t end = begin + 1;
        while (end < to && at[end + 1] - at[begin] <= width) ++end;
        if (end < to) {
            size_t cut = end;
            while (cut > begin && !BreakBefore(codes, cut)) --cut;
            if (cut == begin) {
                // One long word: cut inside it, not before what may not start a line if that can be.
                cut = end;
                while (cut > begin + 1 && (NoLineStart(codes[cut]) || NoLineEnd(codes[cut - 1]))) --cut;
                if (NoLineStart(codes[cut]) || NoLineEnd(codes[cut - 1])) cut = end;
            }
            end = cut;
        }
        size_t last = end;
        while (last > begin + 1 && codes[last - 1] == U' ') --last;
        lines.push_back({begin, last});
        begin = end;
        while (begin < to && codes[begin] == U' ' && !lines.empty()) ++begin;
    }
    return lines;
}

// The lines of glyphs [from, to) broken at `width`, with the same number of lines as the greedy
// breaking but each as narrow as that number allows, so that a short text splits evenly and no
// line is left holding a last word or a lone "？".
std::vector<LineRange> Balanced(const std::vector<char32_t>& codes, const std::vector<float>& at, size_t from,
                                size_t to, float width) {
    std::vector<LineRange> best = Greedy(codes, at, from, to, width);
    const size_t count = best.size();
    if (count < 2) return best;
    float lo = (at[to] - at[from]) / static_cast<float>(count) - 1.0f, hi = width;
    for (int step = 0; step < 12 && hi - lo > 1.0f; ++step) {
        const float mid = (lo + hi) / 2;
        std::vector<LineRange> tried = Greedy(codes, at, from, to, mid);
        if (tried.size() <= count) {
            hi = mid;
            best = std::move(tried);
        } else {
            lo = mid;
        }
    }
    return best;
}

// The drawn lines of one source line wrapped at `width` pixels. Texts of up to four lines are
// balanced; a longer one keeps the greedy lines and balances its last two, so that it does not
// end on a word or a mark alone.
std::vector<LineRange> WrapGlyphs(TTF_Font* f, const std::vector<Glyph>& glyphs, float width) {
    if (glyphs.empty()) return {{0, 0}};
    std::vector<char32_t> codes;
    codes.reserve(glyphs.size());
    for (const Glyph& g : glyphs) codes.push_back(Decode(g.bytes));
    const std::vector<float> at = Advances(f, glyphs);
    std::vector<LineRange> lines = Greedy(codes, at, 0, glyphs.size(), width);
    if (lines.size() < 2) return lines;
    if (lines.size() <= 4) return Balanced(codes, at, 0, glyphs.size(), width);
    const size_t tail = lines[lines.size() - 2].first;
    std::vector<LineRange> last = Balanced(codes, at, tail, glyphs.size(), width);
    if (last.size() == 2) {
        lines.resize(lines.size() - 2);
        lines.insert(lines.end(), last.begin(), last.end());
    }
    return lines;
}

}  // namespace

Result<std::unique_ptr<SdlTextRenderer>> SdlTextRenderer::Create(SDL_Renderer* renderer) {
    Result<FontFile> font = FontLocator::FindCjkFont();
    if (!font) return Error{font.error()};
    auto text = std::make_unique<SdlTextRenderer>(renderer, *font);
    if (!text->ttfInitialised_) return Error{std::string("SDL_ttf cannot start: ") + TTF_GetError()};
    // Opens one size at once, so an unusable font is reported here. Later failures only give empty
    // text.
    if (!text->Font(24)) return Error{"font cannot be opened: " + font->path + ": " + TTF_GetError()};
    return text;
}

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, FontFile font)
    : renderer_(renderer), font_(std::move(font)) {
    ttfInitialised_ = TTF_Init() == 0;
}

SdlTextRenderer::~SdlTextRenderer() {
    for (auto& [key, run] : runs_)
        if (run.texture) SDL_DestroyTexture(run.texture);
    // Fonts have to be closed before TTF_Quit, which is called only if TTF_Init succeeded.
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    if (ttfInitialised_) TTF_Quit();
}

TTF_Font* SdlTextRenderer::Font(int pixelSize) {
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it) {
        if (it->first != pixelSize) continue;
        fonts_.splice(fonts_.begin(), fonts_, it);
        return it->second;
    }
    if (!ttfInitialised_) return nullptr;
    TTF_Font* f = TTF_OpenFontIndex(font_.path.c_str(), pixelSize, font_.index);
    if (!f) return nullptr;
    // Light hinting with glyphs placed at fractions of a pixel: small text keeps even spacing
    // (full hinting snaps every advance to whole pixels, so letters bunch and gap).
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT_SUBPIXEL);
    fonts_.emplace_front(pixelSize, f);
    if (fonts_.size() > kMaxFonts) {
        TTF_CloseFont(fonts_.back().second);
        fonts_.pop_back();
    }
    return f;
}

int SdlTextRenderer::MeasurePlain(std::string_view text, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    TTF_Font* f = Font(pixelSize);
    if (!f || text.empty()) return 0;
    int w = 0, h = 0;
    // The view need not end in a zero byte, which SDL_ttf requires, so it is copied.
    std::string s(text);
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> SdlTextRenderer::WrapPlain(std::string_view text, int pixelSize, float wrapWidth) {
    std::vector<std::string> out;
    TTF_Font* f = Font(std::clamp(pixelSize, 1, kMaxPixelSize));
    if (!f) return out;
    for (const std::vector<RichTextRun>& line : RichText::SplitLines({RichTextRun{std::string(text)}})) {
        std::vector<Glyph> glyphs;
        const std::string t = line.empty() ? std::string() : line.front().text;
        for (size_t i = 0; i < t.size();) {
            const size_t n = CodepointLength(t, i);
            glyphs.push_back({0, t.substr(i, n)});
            i += n;
        }
        for (const auto& [begin, end] : WrapGlyphs(f, glyphs, wrapWidth > 0 ? wrapWidth : 1e9f)) {
            std::string s;
            for (size_t g = begin; g < end; ++g) s += glyphs[g].bytes;
            out.push_back(std::move(s));
        }
    }
    return out;
}

int SdlTextRenderer::LineSkip(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    TTF_Font* f = Font(pixelSize);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

SdlTextRenderer::Run* SdlTextRenderer::RunFor(int pixelSize, const std::string& text) {
    std::string key = std::to_string(pixelSize);
    key += '\0';
    key += text;
    auto it = runs_.find(key);
    if (it != runs_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    Run run;
    run.lastUsed = frame_;
    if (TTF_Font* f = Font(pixelSize)) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
            run.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            run.w = surface->w;
            run.h = surface->h;
            SDL_FreeSurface(surface);
            if (run.texture) {
                SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
                // Drawn pixel for pixel when upright; smooth when it has to be scaled.
                SDL_SetTextureScaleMode(run.texture, SDL_ScaleModeLinear);
            }
        }
    }
    return &runs_.emplace(std::move(key), run).first->second;
}

// The result is a reference into the cache, meant for use before the next EndFrame.
const TextLayout& SdlTextRenderer::Layout(std::string_view text, int pixelSize, float wrapWidth,
                                          TextAlign align, bool rich) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (!(wrapWidth > 0)) wrapWidth = 0;  // also catches NaN
    std::string key = std::to_string(pixelSize) + '|' + std::to_string(static_cast<int>(wrapWidth)) + '|' +
                      std::to_string(static_cast<int>(align)) + (rich ? "|r|" : "|p|");
    key.append(text);
    auto it = layouts_.find(key);
    if (it != layouts_.end()) {
        it->second.lastUsed = frame_;
        // A cache hit does not go through RunFor, so the runs are stamped here. Otherwise EndFrame
        // would free them while this layout still points at them.
        for (Run* run : it->second.runs) run->lastUsed = frame_;
        return it->second.layout;
    }
    CachedLayout cached;
    cached.lastUsed = frame_;
    cached.layout = Build(text, pixelSize, wrapWidth, align, rich, cached.runs);
    return layouts_.emplace(std::move(key), std::move(cached)).first->second.layout;
}

TextLayout SdlTextRenderer::Build(std::string_view text, int pixelSize, float wrapWidth, TextAlign align,
                                  bool rich, std::vector<Run*>& used) {
    TextLayout layout;
    TTF_Font* f = Font(pixelSize);
    if (!f) return layout;
    const int skip = TTF_FontLineSkip(f);

    auto width = [&](const std::string& s) {
        int w = 0, h = 0;
        if (s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return w;
    };

    // Each source line may become several drawn lines when wrapping.
    std::vector<std::vector<RichTextRun>> drawn;
    std::vector<RichTextRun> runs;
    if (rich)
        runs = RichText::Parse(text);
    else if (!text.empty())
        runs.push_back(RichTextRun{std::string(text)});
    for (const std::vector<RichTextRun>& line : RichText::SplitLines(runs)) {
        if (wrapWidth <= 0) {
            drawn.push_back(line);
            continue;
        }
        std::vector<Glyph> glyphs;
        for (size_t r = 0; r < line.size(); ++r) {
            const std::string& t = line[r].text;
            for (size_t i = 0; i < t.size();) {
                const size_t n = CodepointLength(t, i);
                glyphs.push_back({r, t.substr(i, n)});
                i += n;
            }
        }
        for (const auto& [begin, end] : WrapGlyphs(f, glyphs, wrapWidth)) {
            std::vector<RichTextRun> piece;
            for (size_t g = begin; g < end; ++g) {
                if (g == begin || glyphs[g].run != glyphs[g - 1].run) {
                    RichTextRun run = line[glyphs[g].run];
                    run.text.clear();
                    piece.push_back(run);
                }
                piece.back().text += glyphs[g].bytes;
            }
            drawn.push_back(std::move(piece));
        }
    }

    std::vector<int> lineWidths;
    for (const auto& line : drawn) {
        std::string all;
        for (const auto& run : line) all += run.text;
        lineWidths.push_back(width(all));
    }
    const int widest = lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
    layout.width = wrapWidth > 0 ? wrapWidth : static_cast<float>(widest);
    layout.lineCount = static_cast<int>(drawn.size());
    layout.height = static_cast<float>(skip * layout.lineCount);

    for (size_t l = 0; l < drawn.size(); ++l) {
        float x = 0;
        if (align == TextAlign::Center) x = (layout.width - lineWidths[l]) / 2;
        if (align == TextAlign::Right) x = layout.width - lineWidths[l];
        std::string prefix;
        for (const RichTextRun& run : drawn[l]) {
            Run* r = RunFor(pixelSize, run.text);
            used.push_back(r);
            TextPiece piece;
            piece.texture = r->texture;
            piece.w = r->w;
            piece.h = r->h;
            // Placing each run after the width of everything before it keeps kerning of the line.
            piece.x = x + static_cast<float>(width(prefix));
            piece.y = static_cast<float>(skip * static_cast<int>(l));
            piece.hasColor = run.hasColor;
            piece.r = run.r;
            piece.g = run.g;
            piece.b = run.b;
            piece.a = run.a;
            layout.pieces.push_back(piece);
            prefix += run.text;
        }
    }
    return layout;
}

namespace {

// Byte offsets of the first `n` code points of `s` (fewer when it is shorter); continuation bytes
// never start one, so a cut never splits a character.
size_t CodePointEnd(std::string_view s, size_t n) {
    size_t i = 0;
    while (i < s.size() && n > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return i;
}

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

std::string_view SdlTextRenderer::Fit(std::string_view text, int pixelSize, float maxWidth, bool rich) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (!(maxWidth > 0) || !std::isfinite(maxWidth) || text.empty()) return text;
    maxWidth = std::min(maxWidth, 1.0e6f);  // wider than any screen, and a whole number of pixels fits an int
    std::string key =
        std::to_string(pixelSize) + '|' + std::to_string(static_cast<int>(maxWidth)) + (rich ? "|r|" : "|p|");
    key.append(text);
    auto it = fits_.find(key);
    if (it != fits_.end()) {
        it->second.lastUsed = frame_;
        return it->second.cut ? std::string_view(it->second.text) : text;
    }
    CachedFit fit;
    fit.lastUsed = frame_;
    const float limit = std::floor(maxWidth);
    // No glyph that shows is narrower than a fifth of the size, so no line that fits has more
    // characters than this; longer ones are measured only up to it (a name of 60,000 characters
    // costs no more than one of 60).
    const size_t most = static_cast<size_t>(limit / std::max(1.0f, pixelSize / 5.0f)) + 2;
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t nl = text.find('\n', start);
        const std::string_view line =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        const std::string plain = rich ? RichText::Strip(line) : std::string(line);
        const size_t count = CodePoints(plain);
        const bool tooMany = count > most;
        const std::string measured = plain.substr(0, CodePointEnd(plain, most));
        if (!tooMany && MeasurePlain(measured, pixelSize) <= limit) {
            out.append(line);
        } else {
            // The longest start that still fits with the ellipsis after it.
            size_t lo = 0, hi = std::min(count, most);
            while (lo < hi) {
                const size_t mid = (lo + hi + 1) / 2;
                const std::string tryText = plain.substr(0, CodePointEnd(plain, mid)) + "\u2026";
                if (MeasurePlain(tryText, pixelSize) <= limit)
                    lo = mid;
                else
                    hi = mid - 1;
            }
            out.append(plain.substr(0, CodePointEnd(plain, lo)));
            out.append("\u2026");
            fit.cut = true;
        }
        if (nl == std::string_view::npos) break;
        out += '\n';
        start = nl + 1;
    }
    // A line that fitted keeps its markup, so the text only changes where a line was cut.
    if (fit.cut) fit.text = std::move(out);
    const CachedFit& kept = fits_.emplace(std::move(key), std::move(fit)).first->second;
    return kept.cut ? std::string_view(kept.text) : text;
}

void SdlTextRenderer::EndFrame() {
    ++frame_;
    const std::uint64_t cutoff = frame_ > kKeepFrames ? frame_ - kKeepFrames : 0;
    for (auto it = fits_.begin(); it != fits_.end();)
        it = it->second.lastUsed < cutoff ? fits_.erase(it) : std::next(it);
    for (auto it = layouts_.begin(); it != layouts_.end();)
        it = it->second.lastUsed < cutoff ? layouts_.erase(it) : std::next(it);
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (it->second.lastUsed < cutoff) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = runs_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace korvex
