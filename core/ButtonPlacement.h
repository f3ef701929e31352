#pragma once
// Where a written button lands: mirror, then the random table, then turn.
#include <array>
#include <functional>

namespace korvex {

class ButtonPlacement {
  public:
    bool isMirror = false;
    bool isRandom = false;
    int Turn = 0;  // 0..7; forced to 0 with random
    std::array<int, 8> RandomPos{1, 2, 3, 4, 5, 6, 7, 8};

    // From conf_Mirror (1 mirror, 2 random, else neither) and conf_Turn. With random the
    // table is shuffled by `draw`, which returns a uniform integer in [min, max).
    static ButtonPlacement FromOptions(int mirror, int turn, const std::function<int(int, int)>& draw);
    // For k = 0..7 swap entry k with entry r, r uniform in 0..7.
    static std::array<int, 8> Shuffle(const std::function<int(int, int)>& draw);

    static int ChangeMirror(int no) { return no >= 1 && no <= 8 ? 9 - no : 0; }
    // n + turn wrapped into 1..8.
    static int Rotate(int n, int turn);

    // A written button 1..8 after mirror, random and turn; 0 for anything else (no note).
    int Place(int n) const;
    // Mirror and turn only: slides leave the random table to the slide note.
    int PlaceSlideHead(int n) const;
};

}  // namespace korvex
