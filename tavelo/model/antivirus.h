#pragma once
// The anti-virus update tools the assistant knows.

namespace tavelo {

// The update tools, in the order they are tried; the last five are on drive D.
inline constexpr int kOutilsAntivirusC = 5;
inline constexpr const char* kOutilsAntivirus[] = {
    "c:\\Program Files\\Symantec AntiVirus\\VPDN_LU.exe",
    "c:\\Program Files\\Symantec_Client_Security\\Symantec AntiVirus\\VPDN_LU.exe",
    "C:\\Program Files\\SAV\\Symantec AntiVirus\\VPDN_LU.exe",
    "c:\\Program Files\\Symantec Client Security\\Symantec AntiVirus\\VPDN_LU.exe",
    "C:\\Program Files\\Symantec\\LiveUpdate\\LUALL.EXE",
    "d:\\Program Files\\Symantec AntiVirus\\VPDN_LU.exe",
    "d:\\Program Files\\Symantec_Client_Security\\Symantec AntiVirus\\VPDN_LU.exe",
    "d:\\Program Files\\SAV\\Symantec AntiVirus\\VPDN_LU.exe",
    "d:\\Program Files\\Symantec Client Security\\Symantec AntiVirus\\VPDN_LU.exe",
    "d:\\Program Files\\Symantec\\LiveUpdate\\LUALL.EXE",
};

}  // namespace tavelo
