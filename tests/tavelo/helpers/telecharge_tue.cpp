// A child for the kill tests: one download of the assistant, on the machine named by
// QUELVO_MACHINE, from the server its [servers] section names "download".
//   tavelo_telecharge_tue image      the picture /image.jpg into c:\tavelo\import\image.jpg
//   tavelo_telecharge_tue fiche      the record /clean.ini, in place of c:\tavelo\import\clean.ini
//   tavelo_telecharge_tue programme  /clean.exe checked against /clean.ini, with its record
// Exits 0 when the target was replaced, 1 otherwise.
#include <string>

#include <forms/forms.h>

#include "modules/versions.h"
#include "model/etat.h"
#include "transfer/httpftp.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string genre = argv[1];
  forms::Form fenetre("Main");
  fenetre.add(forms::Kind::Label, "message");
  bool remplace = false;
  forms::Run(0, nullptr, [&] {
    if (genre == "image") {
      remplace = tavelo::Telecharge(fenetre["message"], tavelo::ServeurAdresse("download", "/image.jpg"),
                                    "C:\\tavelo\\import\\image.jpg");
    } else if (genre == "fiche") {
      remplace = tavelo::FicheInstalle(fenetre["message"], tavelo::ServeurAdresse("download", "/clean.ini"), "CLEAN",
                                       "C:\\tavelo\\import\\clean.ini");
    } else if (genre == "programme") {
      const tavelo::Programme programme{"download", "clean", "C:\\tavelo\\import", "clean"};
      remplace = tavelo::ProgrammeTelecharge(fenetre["message"], programme, std::nullopt);
    }
  });
  return remplace ? 0 : 1;
}
