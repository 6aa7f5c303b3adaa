// The self-update check of KetroLib, run in-process as a program "prog" in C:\app.
#include "machine_headless.h"
#include "ketrolib.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* kValeur = "RépertoireMiseAJour";

const std::string kInviteDebut =
    "Ce programme est équipé du système de mise à jour automatique. Ceci lui permet de se mettre automatiquement à "
    "jour dès qu'une nouvelle version est disponible dans le répertoire de mise à jour.\r\n\r\nRépertoire de mise à "
    "jour :\r\n\r\n(Typer un signe moins (-) si votre ordinateur n'est pas en réseau ou si vous ne désirez pas "
    "bénéficier de la mise à jour automatique";
const std::string kInviteAnnuler =
    ", ou cliquez sur \"Annuler\" pour conserver le répertoire actuel et renoncer temporairement à la mise à jour "
    "automatique jusqu'à que ce répertoire soit à nouveau accessible)";

}  // namespace

class MiseAJour : public MachineHeadless {
 protected:
  void SetUp() override {
    MachineHeadless::SetUp();
    install_as("C:\\app\\prog.exe");
  }
  void install_as(const std::string& path) {
    write(path, "local build");
    platform::set_program_identity(host(path), 1, 0, 0);
  }
  void store(const std::string& value) { ParamEcrit(kValeur, Valeur(value), Valeur("Quelvo"), Valeur(true)); }
  Valeur stored() { return ParamLit(kValeur, Valeur("Quelvo"), Valeur(true)); }
  // The program calls the check at start-up, then says it goes on.
  void check() {
    run("", [] {
      MiseAJourVerifie();
      forms::MsgBox("suite");
    });
  }
  bool went_on() {
    const auto boxes = events("msgbox");
    return !boxes.empty() && boxes.back()["text"] == "suite";
  }
  std::vector<std::string> starts() {
    std::vector<std::string> out;
    for (auto& e : events("start")) out.push_back(e["command"]);
    return out;
  }
  // Update directory N:\maj with the installer and a copy of prog that is `offset` newer.
  void update_dir(int64_t offset) {
    write("N:\\maj\\Revampo.exe", "installer");
    write("N:\\maj\\prog.exe", "remote build");
    write("C:\\app\\Revampo.exe", "installer");
    stamp("C:\\app\\prog.exe", kT0);
    stamp("N:\\maj\\prog.exe", kT0 + offset);
  }
};

TEST_F(MiseAJour, DeclinedOrOutOfReachGoesOnSilently) {
  for (const char* value : {"-", "N:\\absent", "N:\\absent\\"}) {
    store(value);
    check();
    EXPECT_EQ(sequence(), "msgbox") << value;
    EXPECT_TRUE(went_on()) << value;
    EXPECT_EQ(stored().texte(), value);
  }
}

TEST_F(MiseAJour, NewerCopyHandsOverToTheInstaller) {
  update_dir(kHour);
  store("N:\\maj");
  check();
  EXPECT_EQ(starts(), std::vector<std::string>{"C:\\app\\Revampo.exe \"N:\\maj\\prog.exe\" \"C:\\app\\prog.exe\""});
  EXPECT_EQ(sequence(), "start handover end");
  EXPECT_EQ(events("handover").at(0)["command"], starts().at(0));
  EXPECT_EQ(events("handover").at(0)["started"], true);
  // The backslash is added for the check only.
  EXPECT_EQ(stored().texte(), "N:\\maj");
}

TEST_F(MiseAJour, NotNewerNeverUpdatesOnEitherMachine) {
  struct Case {
    const char* name;
    int64_t offset;
    bool developer;
  };
  const Case cases[] = {
      {"ordinary, equal", 0, false},
      {"ordinary, older", -static_cast<int64_t>(kHour), false},
      {"developer, equal", 0, true},
      {"developer, newer remote", static_cast<int64_t>(kHour), true},
  };
  store("N:\\maj\\");
  for (const auto& c : cases) {
    update_dir(c.offset);
    if (c.developer) write("C:\\app\\prog.vbp", "project");
    check();
    EXPECT_EQ(sequence(), "msgbox") << c.name;
    EXPECT_TRUE(went_on()) << c.name;
    EXPECT_EQ(read("N:\\maj\\prog.exe"), "remote build") << c.name;
    fs::remove(host("C:\\app\\prog.vbp"));
  }
}

TEST_F(MiseAJour, DeveloperMachinePublishesItsBuild) {
  store("N:\\maj\\");
  write("C:\\app\\prog.vbp", "project");
  update_dir(-static_cast<int64_t>(kHour));
  check();
  EXPECT_EQ(sequence(), "beep msgbox");
  EXPECT_EQ(read("N:\\maj\\prog.exe"), "local build");
  EXPECT_EQ(platform::get_write_time("N:\\maj\\prog.exe"), kT0);

  // No copy there yet: published without deleting anything.
  fs::remove(host("N:\\maj\\prog.exe"));
  check();
  EXPECT_EQ(sequence(), "msgbox");
  EXPECT_EQ(read("N:\\maj\\prog.exe"), "local build");

  // A remote copy that cannot be deleted is reported with the system's reason.
  stamp("N:\\maj\\prog.exe", kT0 - kHour);
  ASSERT_TRUE(platform::set_attributes("N:\\maj\\prog.exe", platform::kAttrReadOnly));
  check();
  const auto boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"],
            "Je ne parviens pas à détruire l'ancienne version du programme \"prog\" dans le répertoire réseau "
            "\"N:\\maj\\\" pour la mettre à jour !\r\n\r\n(Accès refusé.)");
  EXPECT_EQ(boxes[0]["title"], "Quelvo - Avertissement");
  EXPECT_EQ(boxes[0]["icon"], "warning");
}

TEST_F(MiseAJour, DeveloperMachineThatCannotPublishSaysSo) {
  store("N:\\maj\\");
  write("C:\\app\\prog.vbp", "project");
  write("C:\\app\\Revampo.exe", "installer");
  // A folder in the way of the copy: it is not an executable to delete, and the copy fails.
  fs::create_directories(host("N:\\maj\\prog.exe"));
  check();
  const auto boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"],
            "Je ne parviens pas à copier la nouvelle version du programme \"prog\" dans le répertoire réseau "
            "\"N:\\maj\\\" à partir de celle se trouvant dans le répertoire \"C:\\app\\\" !\r\n\r\nCE PROGRAMME "
            "N'EXISTE DONC PLUS SUR LE RÉSEAU !");
  EXPECT_EQ(boxes[0]["title"], "Quelvo - Avertissement");
  EXPECT_EQ(boxes[0]["icon"], "warning");
  EXPECT_TRUE(went_on());
}

TEST_F(MiseAJour, RefusesToRunFromTheUpdateDirectory) {
  write("N:\\MAJ\\Revampo.exe", "installer");
  install_as("N:\\MAJ\\prog.exe");
  store("n:\\maj\\");
  check();
  EXPECT_EQ(sequence(), "msgbox end");
  const auto box = events("msgbox").at(0);
  EXPECT_EQ(box["text"],
            "Il n'est pas permis d'exécuter ce programme depuis son répertoire de mise à jour !\r\n\r\nVous pouvez "
            "cependant en faire une copie sur votre disque dur et exécuter cette dernière !");
  EXPECT_EQ(box["title"], "Quelvo - Attention");
  EXPECT_EQ(box["icon"], "warning");
}

TEST_F(MiseAJour, FirstRunAsksAndCancelStoresNothing) {
  script("answer Cancel\n");
  check();
  const auto inputs = events("inputbox");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]["prompt"], kInviteDebut + ")");
  EXPECT_EQ(inputs[0]["title"], "Quelvo");
  EXPECT_EQ(inputs[0]["value"], "");
  EXPECT_TRUE(went_on());
  EXPECT_TRUE(stored().estVide());
}

TEST_F(MiseAJour, AnswerWithoutInstallerIsAskedAgain) {
  fs::create_directories(host("N:\\nowhere"));
  script("answer text:  N:\\nowhere  \nanswer OK\nanswer text:-\n");
  check();
  const auto inputs = events("inputbox");
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[1]["value"], "N:\\nowhere\\");
  const auto boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"],
            "Je ne trouve pas le programme N:\\nowhere\\Revampo.exe\" dans le répertoire \"N:\\nowhere\\\" qui me "
            "sert à tenir vos programmes à jour !");
  EXPECT_EQ(boxes[0]["title"], "Quelvo - Attention !");
  EXPECT_EQ(boxes[0]["icon"], "warning");
  EXPECT_TRUE(went_on());
  EXPECT_EQ(stored().texte(), "-");
}

TEST_F(MiseAJour, MissingInstallerBesideTheProgram) {
  update_dir(kHour);
  fs::remove(host("C:\\app\\Revampo.exe"));
  store("N:\\maj\\");

  // Yes: the folder is kept and the program goes on.
  script("answer Yes\n");
  check();
  auto boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"],
            "Je ne trouve pas le programme C:\\app\\Revampo.exe\" dans le répertoire \"C:\\app\\\" qui me sert à tenir "
            "vos programmes à jour !\r\nDésirez-vous CONSERVER ce nom de répertoire ?\r\n\r\nRépondez OUI S'IL EST "
            "TEMPORAIREMENT INATTEIGNABLE.\r\n\r\nRépondez NON pour changer de répertoire ou renoncer définitivement "
            "à ce service.");
  EXPECT_EQ(boxes[0]["title"], "Quelvo - Attention");
  EXPECT_EQ(boxes[0]["icon"], "question");
  EXPECT_EQ(boxes[0]["buttons"], "YesNo");
  EXPECT_TRUE(events("inputbox").empty());

  // No: asked again with the previous folder; the installer cannot start, the user goes on.
  script("answer No\nanswer text:N:\\maj\nanswer Yes\n");
  check();
  const auto inputs = events("inputbox");
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0]["prompt"], kInviteDebut + kInviteAnnuler);
  EXPECT_EQ(inputs[0]["value"], "N:\\maj\\");
  EXPECT_EQ(stored().texte(), "N:\\maj\\");
  boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1]["text"],
            "Le programme \"prog\" doit être mis à jour mais je ne peux pas lancer le programme de mise à jour "
            "(Revampo.exe) !\r\n\r\n");
  EXPECT_EQ(boxes[1]["buttons"], "YesNo");
  EXPECT_TRUE(went_on());
  // The transcript and the journal tell of a hand-over that could not start.
  const auto remises = events("handover");
  ASSERT_EQ(remises.size(), 1u);
  EXPECT_EQ(remises[0]["started"], false);
  EXPECT_EQ(transcript_events(root_ / "journal.log", "handover").back(), remises[0]);

  // Answering No there ends the program.
  script("answer No\nanswer OK\nanswer No\n");
  check();
  EXPECT_FALSE(went_on());
  EXPECT_EQ(events("end").size(), 1u);
}

TEST_F(MiseAJour, LocalDateUnreadable) {
  update_dir(kHour);
  platform::set_program_identity(host("C:\\app\\ghost.exe"), 1, 0, 0);
  store("N:\\maj\\");
  check();
  const auto boxes = events("msgbox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["text"], "Je ne peux pas obtenir la date du fichier \"C:\\app\\ghost.exe\" !");
  EXPECT_EQ(boxes[0]["title"], "Quelvo - Avertissement");
  EXPECT_TRUE(went_on());
}
