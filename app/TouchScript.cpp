/*
 * Turns the text of a touch script into a list of touches in the order of its lines. Each line is
 * split into words, whose count tells a sensor name from a pair of coordinates, and both forms end
 * as a position in field units. The first bad line ends the parse with an error naming it, so no
 * partial list is returned.
 */
#include "app/TouchScript.h"

#include <cmath>
#include <sstream>

#include "input/SensorLayout.h"

namespace korvex {
namespace {

// Compares the name with every sensor's own name; at is left untouched when none matches.
bool SensorCentre(const std::string& name, Vector2& at) {
    for (int p = 0; p < Define::TOUCH_SENSOR_MAX; ++p) {
        if (name != Define::SensorName(p)) continue;
        // The touch notes' D and E sensors sit where the default layout puts them.
        at = p < 16                  ? Define::posSENSORS[p]
             : p < Define::SENSOR_D1 ? Vector2{0, 0}
                                     : SensorLayout::Centre(p, false);
        return true;
    }
    return false;
}

bool Number(const std::string& text, double& out) {
    std::istringstream in(text);
    in >> out;
    // The stream is tested before peek, which can itself set the fail bit at the end of the text.
    // Requiring EOF refuses leftovers such as "1.5x".
    return in && in.peek() == EOF && std::isfinite(out);
}

}  // namespace

Result<std::vector<ScriptedTouch>> ParseTouchScript(const std::string& text) {
    std::vector<ScriptedTouch> touches;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before blank and comment lines are skipped, so that errors give the line's place
        // in the file.
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // Only a "#" that begins the first word marks a comment; one after a touch adds words and
        // makes the line fail.
        if (w.empty() || w[0][0] == '#') continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (w.size() != 4 && w.size() != 5)
            return Error{where + "expected <time> <finger> <down|move|up> <x> <y> or <sensor>"};
        ScriptedTouch t;
        double finger = 0;
        if (!Number(w[0], t.time) || t.time < 0)
            return Error{where + "the time must be a number of seconds, 0 or more"};
        // Read as a double and then required to be whole: "3" and "3.0" pass, "3.5" does not.
        if (!Number(w[1], finger) || finger != std::floor(finger) || finger < 0 || finger > 9) {
            return Error{where + "the finger must be 0 to 9"};
        }
        t.finger = static_cast<int>(finger);
        if (w[2] == "down")
            t.action = ScriptedTouch::Action::Down;
        else if (w[2] == "move")
            t.action = ScriptedTouch::Action::Move;
        else if (w[2] == "up")
            t.action = ScriptedTouch::Action::Up;
        else
            return Error{where + "the action must be down, move or up"};
        if (w.size() == 4) {
            if (!SensorCentre(w[3], t.field)) return Error{where + "unknown sensor \"" + w[3] + "\""};
        } else {
            double x = 0, y = 0;
            if (!Number(w[3], x) || !Number(w[4], y)) return Error{where + "x and y must be numbers"};
            t.field = {static_cast<float>(x), static_cast<float>(y)};
        }
        // Times are not compared between lines, so the list may be out of time order.
        touches.push_back(t);
    }
    return touches;
}

}  // namespace korvex
