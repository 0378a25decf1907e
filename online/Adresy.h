#pragma once
// Where the program's requests go: the server's base address (a build setting; tests point it at
// their own server) and the proxy test script on the same host.

#include <string>

std::string AdresaServeru();
void NastavAdresuServeru(std::string adresa);
// "scheme://host[:port]/system/funkce/test-proxy.php" of the server's host.
std::string AdresaTestuProxy();
