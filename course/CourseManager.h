#pragma once
// Course play's process-wide state as the game screen reads it.
#include <string>

namespace korvex {

class CourseManager {
  public:
    static inline bool CourseMode = false;
    static inline int CourseLife = 0;
    static inline int CourseDamage_GR = 0;
    static inline int CourseDamage_GD = 0;
    static inline int CourseDamage_MS = 0;
    // The chosen course's stored best total score, average rate and rank; the course file's save
    // keeps the better of this rank and the run's.
    static inline int BestScore = 0;
    static inline float BestAdr = 0;
    static inline std::string BestRank;

    static void Reset() {
        CourseMode = false;
        CourseLife = CourseDamage_GR = CourseDamage_GD = CourseDamage_MS = 0;
        BestScore = 0;
        BestAdr = 0;
        BestRank.clear();
    }
};

}  // namespace korvex
