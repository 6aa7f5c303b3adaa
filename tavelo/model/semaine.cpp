#include "model/semaine.h"

#include <platform/machine.h>

namespace tavelo {

namespace {

bool Bissextile(int annee) { return (annee % 4 == 0 && annee % 100 != 0) || annee % 400 == 0; }

// Day of the week, Monday 1 to Sunday 7 (Sakamoto's method, Gregorian calendar).
int JourSemaine(int annee, int mois, int jour) {
  static constexpr int kDecalage[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (mois < 3) annee -= 1;
  const int dimanche0 = (annee + annee / 4 - annee / 100 + annee / 400 + kDecalage[mois - 1] + jour) % 7;
  return dimanche0 == 0 ? 7 : dimanche0;
}

int JourAnnee(int annee, int mois, int jour) {
  static constexpr int kAvant[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kAvant[mois - 1] + jour + (mois > 2 && Bissextile(annee) ? 1 : 0);
}

// A year has 53 weeks when it begins on a Thursday, or on a Wednesday in a leap year.
int SemainesAnnee(int annee) {
  const int premier = JourSemaine(annee, 1, 1);
  return premier == 4 || (premier == 3 && Bissextile(annee)) ? 53 : 52;
}

}  // namespace

int16_t SemaineIso(int annee, int mois, int jour) {
  const int semaine = (JourAnnee(annee, mois, jour) - JourSemaine(annee, mois, jour) + 10) / 7;
  if (semaine < 1) return static_cast<int16_t>(SemainesAnnee(annee - 1));
  if (semaine > SemainesAnnee(annee)) return 1;
  return static_cast<int16_t>(semaine);
}

int16_t SemaineCourante() {
  const platform::Date d = platform::today();
  return SemaineIso(d.year, d.month, d.day);
}

}  // namespace tavelo
