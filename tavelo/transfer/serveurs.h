#pragma once
// The servers' base addresses: a build setting that machine.ini may override per server.
#include <string>
#include <string_view>

namespace tavelo {

// A server's base address from the build or machine.ini followed by `chemin`.
std::string ServeurAdresse(std::string_view serveur, std::string_view chemin = {});
// The host name of a server's address, without user or port ("www.quelvo.ch" of
// "http://www.quelvo.ch:8080/").
std::string ServeurHote(std::string_view serveur);

}  // namespace tavelo
