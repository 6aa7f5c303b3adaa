// The built assistant on a throw-away machine: the safe-mode entry made from the menu, then
// taken back, and what the boot file looks like after each.
#include <platform/fs.h>

#include "programme.h"

namespace {

using programme::json;
using programme::Programme;

const std::string kArc = "multi(0)disk(0)rdisk(0)partition(1)\\WINDOWS";
const std::string kBoot = "[boot loader]\r\ntimeout=30\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc +
                          "=\"Microsoft Windows XP Professional\" /fastdetect\r\n";

TEST_F(Programme, TheSafeModeEntryIsMadeFromTheMenuAndTakenBack) {
  Installe({{"Semaine", "9"}});
  write(drive_c() / "boot.ini", kBoot);
  constexpr uint32_t kSHR = platform::kAttrSystem | platform::kAttrHidden | platform::kAttrReadOnly;
  ASSERT_TRUE(platform::set_attributes("C:\\boot.ini", kSHR));

  ASSERT_EQ(Lance("2024-03-06", "",
                  "click Command19\nclick BtnSafeMode\ndump\nclick Faire\ndump\n"
                  "# what the edit made, before the restore\n"),
            0);
  std::vector<json> dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["vars"]["CodeModule"], "20");
  EXPECT_EQ(dumps[0]["controls"]["NomProg"]["caption"], "Redémarrer Windows en mode sans échec");
  EXPECT_TRUE(dumps[0]["controls"]["Faire"]["visible"].get<bool>());
  const json& active = dumps[1]["controls"];
  EXPECT_FALSE(active["Faire"]["visible"].get<bool>());
  EXPECT_TRUE(active["QuelvoInternet"]["visible"].get<bool>());
  EXPECT_TRUE(active["QuelvoInternet"]["enabled"].get<bool>());
  EXPECT_EQ(active["message"]["caption"],
            "Séquence de démarrage activée. Vous pouvez maintenant sélectionner le mode sans échec au démarrage de "
            "votre ordinateur !");
  EXPECT_TRUE(Evenements("msgbox").empty());
  const std::string prepare = read(drive_c() / "boot.ini");
  EXPECT_EQ(prepare, "[boot loader]\r\ntimeout=8\r\ndefault=" + kArc + "\r\n[operating systems]\r\n" + kArc +
                         "=\"Microsoft Windows XP Professional\" /fastdetect\r\n" + kArc +
                         "=\"(Mode sans \x90" "chec avec support r\x90" "seau) Microsoft Windows XP Professional\" "
                         "/fastdetect /safeboot:network\r\n");
  EXPECT_EQ(platform::get_attributes("C:\\boot.ini") & kSHR, kSHR);
  EXPECT_EQ(read(drive_c() / "tavelo" / "boot.tavelo"), kBoot);
  EXPECT_EQ(read(drive_c() / "Boot.tavelo"), kBoot);
  EXPECT_EQ(Ini("Backup"), "1");
  EXPECT_EQ(Ini("OS"), kArc);

  // Another day, the page offers the restore.
  ASSERT_EQ(Lance("2024-03-07", "", "click Command19\nclick BtnSafeMode\ndump\nclick QuelvoInternet\ndump\n"), 0);
  dumps = Evenements("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_FALSE(dumps[0]["controls"]["Faire"]["visible"].get<bool>());
  EXPECT_EQ(dumps[0]["controls"]["QuelvoInternet"]["caption"], "Restaurer le démarrage");
  EXPECT_EQ(dumps[1]["controls"]["message"]["caption"], "Restauration du fichier boot.ini terminée");
  EXPECT_FALSE(dumps[1]["controls"]["QuelvoInternet"]["visible"].get<bool>());
  EXPECT_TRUE(Evenements("msgbox").empty());
  EXPECT_EQ(read(drive_c() / "boot.ini"), kBoot);
  EXPECT_EQ(platform::get_attributes("C:\\boot.ini") & kSHR, platform::kAttrSystem | platform::kAttrHidden);
  EXPECT_EQ(Ini("Backup"), "0");
}

}  // namespace
