#include "core/MaidataChecker.h"

#include <string_view>

#include "core/Define.h"
#include "core/SlideText.h"

namespace korvex {
namespace {

bool IsNumber(std::string_view s) {
    float v = 0;
    return SlideText::ParseFloat(s, v);
}

std::string CellMessage(int n, const char* what) {
    return "エラー検知: " + std::to_string(n) + "ノーツ目\n" + what;
}

// The first problem of one non-empty cell, numbered n, or "".
std::string CheckCell(std::string cell, int n) {
    if (const size_t open = cell.find('('); open != std::string::npos) {
        // The group closes at the first ")" after its "("; a stray ")" before it does not count.
        const size_t close = cell.find(')', open + 1);
        if (close == std::string::npos) return CellMessage(n, "BPMが()で囲われていません。");
        float bpm = 0;
        if (!SlideText::ParseFloat(std::string_view(cell).substr(open + 1, close - open - 1), bpm))
            return "BPMが正しくありません。";
        if (bpm == 0.0f) return "BPMを0にすることはできません。";
        cell.erase(open, close - open + 1);
    }
    if (const size_t open = cell.find('{'); open != std::string::npos) {
        const size_t close = cell.find('}', open + 1);
        if (close == std::string::npos) return CellMessage(n, "音符が{}で囲われていません。");
        cell.erase(open, close - open + 1);
    }
    if (cell.find('[') != std::string::npos) {
        if (cell.find(']') == std::string::npos)
            return CellMessage(n, "ホールドまたはスライドの長さが[]で囲われていません。");
        if (cell.find(':') == std::string::npos)
            return CellMessage(n, "ホールドまたはスライドの長さが「：」で分けられていません。");
    }
    return "";
}

}  // namespace

std::string MaidataChecker::Check(const std::array<std::string, Readmaidata::MAX>& strInfo, int difficulty) {
    const bool known = difficulty >= 0 && difficulty < Define::DIFFICULT_MAX;
    if (known) {
        const std::string& first = strInfo[Readmaidata::FIRST_1 + difficulty];
        if (!first.empty() && !IsNumber(first))
            return "&first=(または&first_" + std::to_string(difficulty + 1) + "=)の値が正しくありません。";
    }
    if (const std::string& wait = strInfo[Readmaidata::WAIT]; !wait.empty() && !IsNumber(wait))
        return "&wait=の値が正しくありません。";
    if (const std::string& seek = strInfo[Readmaidata::SEEK]; !seek.empty() && !IsNumber(seek))
        return "&seek=の値が正しくありません。";
    if (!known) return "";

    const std::string_view stream = strInfo[Readmaidata::INOTE_1 + difficulty];
    int n = 0;
    size_t pos = 0;
    while (pos <= stream.size()) {
        size_t comma = stream.find(',', pos);
        if (comma == std::string_view::npos) comma = stream.size();
        const std::string_view cell = stream.substr(pos, comma - pos);
        pos = comma + 1;
        if (cell.empty()) continue;
        if (std::string m = CheckCell(std::string(cell), ++n); !m.empty()) return m;
    }
    return "";
}

std::string MaidataChecker::Run(Readmaidata& reader, const std::string& name, const ChartLocation& where,
                                int difficulty) {
    (void)reader.ReadFile(name, where);
    return Check(reader.strInfo, difficulty);
}

}  // namespace korvex
