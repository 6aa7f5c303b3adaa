// The reg command run as a user runs it: arguments in, text and exit code out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "scripted_run.h"
#include "platform/registry.h"

using namespace platform;

namespace {

struct Outcome {
  int rc = -1;
  std::string out, err;
};

class RegTool : public MachineTest {
 protected:
  Outcome reg(const std::vector<std::string>& args, const std::string& input = "") {
    test_host::ProgramRun run;
    run.program = std::string(QUELVO_BIN_DIR) + "/reg";
    run.args = args;
    const ToolRun tool = run_tool(*machine_, run, input);
    return {tool.code, tool.out, tool.err};
  }
  static constexpr const char* kOk = "The operation completed successfully.\n";
  static constexpr const char* kMissing =
      "ERROR: The system was unable to find the specified registry key or value.\n";
};

TEST_F(RegTool, AddThenQuery) {
  EXPECT_EQ(reg({"add", "HKLM\\Software\\Quelvo\\Quelvo", "/v", "RépertoireMiseAJour", "/t", "REG_SZ", "/d",
                 "c:\\tavelo\\import", "/f"})
                .out,
            kOk);
  const Outcome q = reg({"query", "hklm\\software\\quelvo\\quelvo", "/v", "répertoiremiseajour"});
  EXPECT_EQ(q.rc, 0);
  EXPECT_EQ(q.out,
            "\nHKEY_LOCAL_MACHINE\\Software\\Quelvo\\Quelvo\n"
            "    RépertoireMiseAJour    REG_SZ    c:\\tavelo\\import\n\n");
  // What the tool wrote, the library reads.
  RegKey key;
  ASSERT_EQ(reg_open_key(RegRoot::LocalMachine, "Software\\Quelvo\\Quelvo", kKeyRead, key), 0);
  uint32_t type = 0, size = 0;
  std::string data;
  ASSERT_EQ(key.query_info("RépertoireMiseAJour", type, size), 0);
  ASSERT_EQ(key.query("RépertoireMiseAJour", type, data, size), 0);
  EXPECT_EQ(reg_sz_text(data), "c:\\tavelo\\import");
}

TEST_F(RegTool, TypesAsRegShowsThem) {
  struct Case {
    std::vector<std::string> add;
    const char* shown;
  };
  const Case cases[] = {
      {{"/v", "Dword", "/t", "REG_DWORD", "/d", "26"}, "    Dword    REG_DWORD    0x1a\n"},
      {{"/v", "Hex", "/t", "reg_dword", "/d", "0xFF"}, "    Hex    REG_DWORD    0xff\n"},
      {{"/v", "Q", "/t", "REG_QWORD", "/d", "4294967296"}, "    Q    REG_QWORD    0x100000000\n"},
      {{"/v", "Bin", "/t", "REG_BINARY", "/d", "00ff10"}, "    Bin    REG_BINARY    00FF10\n"},
      {{"/v", "Multi", "/t", "REG_MULTI_SZ", "/d", "un\\0deux"}, "    Multi    REG_MULTI_SZ    un\\0deux\n"},
      {{"/v", "Exp", "/t", "REG_EXPAND_SZ", "/d", "%TEMP%"}, "    Exp    REG_EXPAND_SZ    %TEMP%\n"},
      {{"/v", "Empty"}, "    Empty    REG_SZ    \n"},
      {{"/ve", "/d", "défaut"}, "    (Default)    REG_SZ    défaut\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"add", "HKCU\\Software\\T"};
    args.insert(args.end(), c.add.begin(), c.add.end());
    args.push_back("/f");
    ASSERT_EQ(reg(args).rc, 0) << c.shown;
    const std::string name = c.add[0] == "/ve" ? "" : c.add[1];
    std::vector<std::string> query = {"query", "HKCU\\Software\\T"};
    if (name.empty()) query.push_back("/ve");
    else query.insert(query.end(), {"/v", name});
    EXPECT_EQ(reg(query).out, std::string("\nHKEY_CURRENT_USER\\Software\\T\n") + c.shown + "\n");
  }
  const Outcome bad = reg({"add", "HKCU\\Software\\T", "/v", "D", "/t", "REG_DWORD", "/d", "douze", "/f"});
  EXPECT_EQ(bad.rc, 1);
  EXPECT_EQ(reg({"add", "HKCU\\Software\\T", "/v", "D", "/t", "REG_NOPE", "/f"}).rc, 1);
}

TEST_F(RegTool, QueryListsValuesAndSubkeys) {
  reg({"add", "HKCU\\Software\\Q", "/v", "a", "/d", "1", "/f"});
  reg({"add", "HKCU\\Software\\Q\\Zed", "/f"});
  reg({"add", "HKCU\\Software\\Q\\alpha", "/v", "b", "/d", "2", "/f"});
  EXPECT_EQ(reg({"query", "HKCU\\Software\\Q"}).out,
            "\nHKEY_CURRENT_USER\\Software\\Q\n    a    REG_SZ    1\n\n"
            "HKEY_CURRENT_USER\\Software\\Q\\alpha\nHKEY_CURRENT_USER\\Software\\Q\\Zed\n\n");
  EXPECT_EQ(reg({"query", "HKEY_CURRENT_USER\\Software\\Q", "/s"}).out,
            "\nHKEY_CURRENT_USER\\Software\\Q\n    a    REG_SZ    1\n\n"
            "HKEY_CURRENT_USER\\Software\\Q\\alpha\n    b    REG_SZ    2\n\n"
            "HKEY_CURRENT_USER\\Software\\Q\\Zed\n\n");
}

TEST_F(RegTool, ErrorsAndExitCodes) {
  struct Case {
    std::vector<std::string> args;
    int rc;
    const char* err;
  };
  reg({"add", "HKCU\\Software\\E", "/v", "x", "/d", "1", "/f"});
  const Case cases[] = {
      {{"query", "HKCU\\Software\\Absent"}, 1, kMissing},
      {{"query", "HKCU\\Software\\E", "/v", "absent"}, 1, kMissing},
      {{"delete", "HKCU\\Software\\Absent", "/f"}, 1, kMissing},
      {{"delete", "HKCU\\Software\\E", "/v", "absent", "/f"}, 1, kMissing},
      {{"export", "HKCU\\Software\\Absent", "/tmp/never.reg", "/y"}, 1, kMissing},
      {{"query", "HKCR\\Software"}, 1, "ERROR: Invalid key name.\nType \"REG QUERY /?\" for usage.\n"},
      {{"query"}, 1, "ERROR: Invalid syntax.\nType \"REG QUERY /?\" for usage.\n"},
      {{"frobnicate"}, 1, "ERROR: Invalid syntax.\nType \"REG /?\" for usage.\n"},
      {{"add", "HKCU\\Software\\" + std::string(256, 'n'), "/f"}, 1, "ERROR: The parameter is incorrect.\n"},
  };
  for (const auto& c : cases) {
    const Outcome r = reg(c.args);
    EXPECT_EQ(r.rc, c.rc) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
}

TEST_F(RegTool, DeepestKeysQueryAndExportWhole) {
  // 512 levels, each with a value; a deeper line that Windows could not hold is left out.
  std::string text = "QUELVO REGISTRY 1\n", path = "Software\\Deep", listing = "\n", exported;
  for (int level = 2; level <= 512; ++level) {
    if (level > 2) path += "\\k";
    text += "[" + path + "]\n\"v\"=1:" + std::to_string(level) + "%00\n";
    listing += "HKEY_CURRENT_USER\\" + path + "\n    v    REG_SZ    " + std::to_string(level) + "\n\n";
    exported += "[HKEY_CURRENT_USER\\" + path + "]\r\n\"v\"=\"" + std::to_string(level) + "\"\r\n\r\n";
  }
  text += "[" + path + "\\k]\n\"v\"=1:513%00\n";
  write(root_ / "registry" / "HKCU.reg", text);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\Deep", "/s"}).out, listing);
  const std::string file = (root_ / "deep.reg").string();
  ASSERT_EQ(reg({"export", "HKCU\\Software\\Deep", file}).out, kOk);
  const std::string wide = read(file);
  std::string narrow;  // the export is UTF-16 and here all ASCII
  for (size_t i = 2; i + 1 < wide.size(); i += 2) narrow += wide[i];
  EXPECT_EQ(narrow, "Windows Registry Editor Version 5.00\r\n\r\n" + exported);
}

TEST_F(RegTool, DeleteValuesAndKeys) {
  reg({"add", "HKCU\\Software\\D\\Sub", "/v", "x", "/d", "1", "/f"});
  reg({"add", "HKCU\\Software\\D", "/v", "y", "/d", "2", "/f"});
  reg({"add", "HKCU\\Software\\D", "/v", "z", "/d", "3", "/f"});
  EXPECT_EQ(reg({"delete", "HKCU\\Software\\D", "/v", "Y", "/f"}).out, kOk);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\D", "/v", "y"}).rc, 1);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\D", "/v", "z"}).rc, 0);
  // Without /f the user is asked; "No" keeps the value.
  EXPECT_EQ(reg({"delete", "HKCU\\Software\\D", "/v", "z"}, "n\n").rc, 0);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\D", "/v", "z"}).rc, 0);
  EXPECT_EQ(reg({"delete", "HKCU\\Software\\D", "/v", "z"}, "y\n").rc, 0);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\D", "/v", "z"}).rc, 1);
  EXPECT_EQ(reg({"delete", "HKCU\\Software\\D", "/f"}).out, kOk);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\D\\Sub"}).rc, 1);
}

TEST_F(RegTool, NotAdministratorCannotWriteMachineKeys) {
  use_machine_ini("[system]\nplatform=nt\nversion=5.1\nwindows=C:\\WINDOWS\nadmin=0\n[drives]\nC=3\n");
  const Outcome r = reg({"add", "HKLM\\Software\\Quelvo", "/v", "x", "/d", "1", "/f"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.err, "ERROR: Access is denied.\n");
  EXPECT_EQ(reg({"add", "HKCU\\Software\\Quelvo", "/v", "x", "/d", "1", "/f"}).rc, 0);
}

TEST_F(RegTool, ExportThenImportRoundTrip) {
  reg({"add", "HKCU\\Software\\Quelvo\\clean", "/v", "Nettoyés", "/t", "REG_DWORD", "/d", "7", "/f"});
  reg({"add", "HKCU\\Software\\Quelvo\\clean", "/v", "Dossier", "/d", "c:\\\"temp\"", "/f"});
  reg({"add", "HKCU\\Software\\Quelvo\\clean", "/v", "Liste", "/t", "REG_MULTI_SZ", "/d", "é\\0€", "/f"});
  reg({"add", "HKCU\\Software\\Quelvo\\clean\\Sub", "/ve", "/d", "x", "/f"});
  const std::string file = (root_ / "out.reg").string();
  EXPECT_EQ(reg({"export", "HKCU\\Software\\Quelvo", file}).out, kOk);
  const std::string exported = read(file);
  ASSERT_TRUE(exported.starts_with("\xFF\xFE" "W\0i\0n\0"));
  const auto before = reg({"query", "HKCU\\Software\\Quelvo", "/s"}).out;
  // Exporting over an existing file needs /y, or the user's yes.
  EXPECT_EQ(reg({"export", "HKCU\\Software\\Quelvo", file}, "n\n").rc, 0);
  EXPECT_EQ(reg({"export", "HKCU\\Software\\Quelvo", file, "/y"}).out, kOk);

  EXPECT_EQ(reg({"delete", "HKCU\\Software\\Quelvo", "/f"}).rc, 0);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\Quelvo"}).rc, 1);
  EXPECT_EQ(reg({"import", file}).out, kOk);
  EXPECT_EQ(reg({"query", "HKCU\\Software\\Quelvo", "/s"}).out, before);
}

TEST_F(RegTool, ImportsRegedit4Files) {
  const std::string file = (root_ / "in.reg").string();
  write(file,
        "REGEDIT4\r\n\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Quelvo\\Quelvo]\r\n"
        "\"R\xE9pertoireMiseAJour\"=\"c:\\\\tavelo\\\\import\"\r\n"
        "\"Compteur\"=dword:0000000c\r\n"
        "\"Bin\"=hex:01,02,\\\r\n"
        "  03\r\n"
        "@=\"d\xE9\"\r\n"
        "; a comment\r\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\Old]\r\n");
  reg({"add", "HKLM\\Software\\Old", "/f"});
  const Outcome r = reg({"import", file});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(reg({"query", "HKLM\\Software\\Quelvo\\Quelvo"}).out,
            "\nHKEY_LOCAL_MACHINE\\Software\\Quelvo\\Quelvo\n"
            "    RépertoireMiseAJour    REG_SZ    c:\\tavelo\\import\n"
            "    Compteur    REG_DWORD    0xc\n"
            "    Bin    REG_BINARY    010203\n"
            "    (Default)    REG_SZ    dé\n\n");
  EXPECT_EQ(reg({"query", "HKLM\\Software\\Old"}).rc, 1);
  write(file, "not a registry file\r\n");
  EXPECT_EQ(reg({"import", file}).rc, 1);
  EXPECT_EQ(reg({"import", (root_ / "absent.reg").string()}).rc, 1);
}

}  // namespace
