/*
 * Turns the mirror and turn options into a placement and applies it to written buttons.
 * FromOptions settles the flags, turn and table once; Place and PlaceSlideHead then only read
 * them. Both refuse buttons outside 1..8 before the table is indexed.
 */
#include "core/ButtonPlacement.h"

#include <utility>

namespace korvex {

ButtonPlacement ButtonPlacement::FromOptions(int mirror, int turn, const std::function<int(int, int)>& draw) {
    ButtonPlacement p;
    p.isMirror = mirror == 1;
    p.isRandom = mirror == 2;
    // C++ remainders keep the sign, so 8 is added: -3 becomes 5, and 11 becomes 3.
    p.Turn = p.isRandom ? 0 : ((turn % 8) + 8) % 8;
    if (p.isRandom && draw) p.RandomPos = Shuffle(draw);
    return p;
}

std::array<int, 8> ButtonPlacement::Shuffle(const std::function<int(int, int)>& draw) {
    std::array<int, 8> pos{1, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < 8; ++k) {
        int r = draw(0, 8);
        if (r < 0 || r > 7) r = 0;  // a faulty source must not index outside the table
        std::swap(pos[k], pos[r]);
    }
    return pos;
}

int ButtonPlacement::Rotate(int n, int turn) {
    n += turn;
    while (n >= 9) n -= 8;
    while (n < 1) n += 8;
    return n;
}

int ButtonPlacement::Place(int n) const {
    if (n < 1 || n > 8) return 0;
    if (isMirror) n = ChangeMirror(n);
    if (isRandom) n = RandomPos[n - 1];
    if (n < 1 || n > 8) return 0;
    return Rotate(n, Turn);
}

int ButtonPlacement::PlaceSlideHead(int n) const {
    if (n < 1 || n > 8) return 0;
    if (isMirror) n = ChangeMirror(n);
    return Rotate(n, Turn);
}

}  // namespace korvex
