#pragma once
// The calendar week of the weekly schedule.
#include <cstdint>

namespace tavelo {

// The ISO-8601 week of a date: weeks begin on Monday, week 1 holds the year's first
// Thursday (so the first week with four days in the new year). 1 to 53.
int16_t SemaineIso(int annee, int mois, int jour);
// The week of today (the machine's clock, or QUELVO_DATE).
int16_t SemaineCourante();

}  // namespace tavelo
