#pragma once
// Text for labels and overlays: lays out rich text (colour spans, line breaks, optional wrapping)
// with the CJK font, and keeps each rendered run as a white texture that is tinted when drawn, so
// a label fading or changing colour never re-renders. Runs and layouts not used for a while are
// dropped at the end of a frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Result.h"
#include "platform/desktop/FontLocator.h"

namespace korvex {

enum class TextAlign { Left, Center, Right };

struct TextPiece {
    SDL_Texture* texture = nullptr;                   // white glyphs on transparent; null for an empty run
    int w = 0, h = 0;                                 // texture size in pixels
    float x = 0, y = 0;                               // top-left relative to the block's top-left
    bool hasColor = false;                            // false: draw in the label's colour
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // a multiplies the label's alpha
};

struct TextLayout {
    std::vector<TextPiece> pieces;
    float width = 0, height = 0;  // the block: widest line (or the wrap width) x lines x line skip
    int lineCount = 0;
};

class SdlTextRenderer {
  public:
    // Finds the CJK font and opens it once to check that it loads.
    static Result<std::unique_ptr<SdlTextRenderer>> Create(SDL_Renderer* renderer);
    SdlTextRenderer(SDL_Renderer* renderer, FontFile font);
    ~SdlTextRenderer();
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    // `pixelSize` is clamped to 1..kMaxPixelSize; `wrapWidth` <= 0 means no wrapping. Without
    // `rich` the markup is shown as it is. The result stays valid until the next EndFrame.
    const TextLayout& Layout(std::string_view text, int pixelSize, float wrapWidth, TextAlign align,
                             bool rich = true);

    // `text` when each of its lines is at most `maxWidth` pixels wide at `pixelSize`; otherwise the
    // text with each line that is wider cut at a character and ended with "…" so that it fits (as
    // plain text: a cut line loses its markup, and `rich` tells whether there is markup to remove
    // from the lines). The result stays valid until the next EndFrame.
    std::string_view Fit(std::string_view text, int pixelSize, float maxWidth, bool rich);

    // The lines plain text (no markup) is drawn in when wrapped at `wrapWidth` pixels, as Layout
    // breaks them: at spaces, else between characters where Japanese line breaking allows, each
    // text of up to four lines balanced so that no line is left with a word or a mark alone.
    std::vector<std::string> WrapPlain(std::string_view text, int pixelSize, float wrapWidth);

    // Width in pixels of plain text (no markup) at a size; used for caret placement.
    int MeasurePlain(std::string_view text, int pixelSize);
    int LineSkip(int pixelSize);

    // Drops what was not used in the last few frames.
    void EndFrame();

    const FontFile& font() const { return font_; }
    size_t cachedRuns() const { return runs_.size(); }
    size_t cachedLayouts() const { return layouts_.size(); }
    size_t cachedFits() const { return fits_.size(); }

    static constexpr int kMaxPixelSize = 400;

  private:
    struct Run {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };
    struct CachedLayout {
        TextLayout layout;
        std::vector<Run*> runs;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* Font(int pixelSize);
    Run* RunFor(int pixelSize, const std::string& text);
    TextLayout Build(std::string_view text, int pixelSize, float wrapWidth, TextAlign align, bool rich,
                     std::vector<Run*>& used);

    SDL_Renderer* renderer_;
    FontFile font_;
    bool ttfInitialised_ = false;
    std::uint64_t frame_ = 1;
    // Opened sizes, most recently used first; a resize sweeps through many sizes, so few are kept.
    std::list<std::pair<int, TTF_Font*>> fonts_;
    std::unordered_map<std::string, Run> runs_;  // element addresses are stable across rehashing
    std::unordered_map<std::string, CachedLayout> layouts_;
    struct CachedFit {
        bool cut = false;
        std::string text;  // when cut
        std::uint64_t lastUsed = 0;
    };
    std::unordered_map<std::string, CachedFit> fits_;
};

}  // namespace korvex
