#pragma once
// Course play's process-wide state as the game screen reads it.

namespace korvex {

class CourseManager {
  public:
    static inline bool CourseMode = false;
    static inline int CourseLife = 0;
    static inline int CourseDamage_GR = 0;
    static inline int CourseDamage_GD = 0;
    static inline int CourseDamage_MS = 0;

    static void Reset() {
        CourseMode = false;
        CourseLife = CourseDamage_GR = CourseDamage_GD = CourseDamage_MS = 0;
    }
};

}  // namespace korvex
