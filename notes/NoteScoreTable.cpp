#include "notes/NoteScoreTable.h"

#include <array>

namespace korvex {

std::optional<NoteScoreTable::Call> NoteScoreTable::Tap(int type) {
    static constexpr std::array<Call, 20> table = {{
        {500, 1, 0, 0},  {500, 1, 0, 1},  {500, 1, 0, 2},  {400, 2, 0, 1},  {400, 2, 0, 2},
        {250, 3, 0, 1},  {250, 3, 0, 2},  {2600, 1, 3, 0}, {2550, 1, 3, 1}, {2550, 1, 3, 2},
        {2500, 1, 3, 1}, {2500, 1, 3, 2}, {2000, 2, 3, 1}, {2000, 2, 3, 2}, {1500, 2, 3, 1},
        {1500, 2, 3, 2}, {1250, 2, 3, 1}, {1250, 2, 3, 2}, {1000, 3, 3, 1}, {1000, 3, 3, 2},
    }};
    if (type < 1 || type > 20) return std::nullopt;
    return table[type - 1];
}

std::optional<NoteScoreTable::Call> NoteScoreTable::Hold(int type) {
    static constexpr std::array<Call, 7> table = {{
        {1000, 1, 1, 0},
        {1000, 1, 1, 1},
        {1000, 1, 1, 2},
        {800, 2, 1, 1},
        {800, 2, 1, 2},
        {500, 3, 1, 1},
        {500, 3, 1, 2},
    }};
    if (type >= 1 && type <= 7) return table[type - 1];
    if (type == 21) return Call{0, 4, 1, 0};
    return std::nullopt;
}

}  // namespace korvex
