#include "core/users/TNUzivatele.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/io/Kodovani.h"
#include "core/io/Soubor.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"
#include "core/setup/Heslo.h"

namespace fs = std::filesystem;

TNUzivatele& TNUzivatele::Globalni() {
    static TNUzivatele u;
    return u;
}

std::string TNUzivatele::MalymiPismeny(std::string_view jmeno) {
    std::string s(jmeno);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool TNUzivatele::PlatneJmeno(std::string_view jmeno) {
    if (jmeno.empty() || jmeno.size() > size_t(kMaxDelkaJmena)) return false;
    return jmeno.find_first_not_of(kZnakyJmena) == std::string_view::npos && jmeno != "." && jmeno != "..";
}

bool TNUzivatele::NactiSoubor(const std::string& cesta) {
    poskozeny_ = false;
    // A file that is there but cannot be read whole (cut, another kind or version, a folder) is
    // never written over: the next save keeps it beside.
    auto poskozeny = [&] {
        poskozeny_ = true;
        poskozenaCesta_ = cesta;
        return false;
    };
    std::string data;
    if (NactiCelySoubor(cesta, data) != VysledekCteni::Ok) {
        std::error_code ec;
        return fs::symlink_status(cesta, ec).type() == fs::file_type::not_found ? false : poskozeny();
    }
    ByteReader r(data);
    if (r.Hlavicka(kMagic) != kVerze) return poskozeny();

    // A scratch list first: a damaged file changes nothing.
    int32_t aktualni = -1, n = 0, instalace = -1;
    std::vector<TNUzivatel> ucty;
    bool ok = r.Num32(aktualni) && r.Pocet(n, 6);
    for (int32_t i = 0; ok && i < n; ++i) {
        TNUzivatel u;
        ok = r.Text8(u.Nazev) && r.Text8(u.Jmeno) && r.Text8(u.Heslo) && r.Text8(u.NavodnyText) &&
             r.Flag(u.PamatovatHeslo) && r.Flag(u.Autologin) && PlatneJmeno(u.Nazev.View());
        if (ok) ucty.push_back(std::move(u));
    }
    ok = ok && r.Num32(instalace) && aktualni >= -1 && aktualni < n;
    if (!ok) return poskozeny();
    Vymaz();
    if (!Zmen(n)) return false;
    for (int32_t i = 0; i < n; ++i)
        (*this)[i] = std::move(ucty[size_t(i)]);
    Aktualni = aktualni;
    CisloInstalace = instalace;
    Nacteno = true;
    return true;
}

bool TNUzivatele::UlozSoubor(const std::string& cesta) {
    for (auto& u : *this)
        if (!u->Heslo.Prazdny() && !heslo::JeOverovac(u->Heslo.View())) {
            // A password that could not be hashed is never written empty: nothing is written.
            const std::string v = heslo::VytvorOverovac(u->Heslo.View());
            if (v.empty()) return false;
            u->Heslo.Nastav(v);
        }
    ByteWriter w;
    w.Hlavicka(kMagic, kVerze);
    w.Num32(Aktualni);
    w.Num32(Pocet());
    for (const auto& u : *this) {
        w.Text8(u->Nazev);
        w.Text8(u->Jmeno);
        w.Text8(u->Heslo);
        w.Text8(u->NavodnyText);
        w.Flag(u->PamatovatHeslo);
        w.Flag(u->Autologin);
    }
    w.Num32(CisloInstalace);
    if (poskozeny_ && poskozenaCesta_ == cesta) {
        // Keep the damaged file beside the new one; if that is impossible, write nothing.
        if (!LzeZapsat(cesta) || std::rename(cesta.c_str(), (cesta + ".poskozeny").c_str()) != 0)
            return false;
        poskozeny_ = false;
    }
    return ZapisAtomicky(cesta, w.Data()) == VysledekZapisu::Ok;
}

void TNUzivatele::ZajistiVychoziUcet() {
    if (Nacteno && Pocet() > 0) return;
    Vymaz();
    const int32_t i = Pridej();
    if (i < 0) return;
    TNUzivatel& u = (*this)[i];
    u.Nazev.Nastav("admin");
    u.Jmeno.Nastav("Admin");
    u.PamatovatHeslo = true;
    u.Autologin = true;
    Aktualni = i;
    Nacteno = true;
}

int32_t TNUzivatele::PridejUzivatele(std::string_view jmeno, std::string_view celeJmeno,
                                     std::string_view heslo_, std::string_view navod, bool pamatovat,
                                     bool autologin) {
    if (IndexUzivatele(jmeno) >= 0) return -2;
    // Argon2id needs its memory: without a verifier the account would have no password.
    const std::string overovac = heslo::VytvorOverovac(heslo_);
    if (!heslo_.empty() && overovac.empty()) return -1;
    const int32_t i = Pridej();
    if (i < 0) return -1;
    TNUzivatel& u = (*this)[i];
    u.Nazev.Nastav(MalymiPismeny(jmeno.substr(0, size_t(kMaxDelkaJmena))));
    u.Jmeno.Nastav(celeJmeno);
    u.Heslo.Nastav(overovac);
    u.NavodnyText.Nastav(navod);
    u.PamatovatHeslo = pamatovat;
    u.Autologin = autologin;
    return i;
}

int32_t TNUzivatele::IndexUzivatele(std::string_view jmeno) const {
    const std::string hledane =
        MalymiPismeny(jmeno.substr(0, std::min(jmeno.size(), size_t(kMaxDelkaJmena))));
    for (int32_t i = 0; i < Pocet(); ++i)
        if ((*this)[i].Nazev == hledane) return i;
    return -1;
}

bool TNUzivatele::OverHesloUzivatele(int32_t index, std::string_view zadane) const {
    if (!PlatnyIndex(index)) return false;
    return heslo::Over((*this)[index].Heslo.View(), zadane);
}

namespace {
// Removes what it can and goes on past what it cannot; a link is removed, never what it points to.
void OdstranCoLze(const fs::path& cesta) {
    std::error_code ec;
    if (fs::symlink_status(cesta, ec).type() == fs::file_type::directory) {
        std::vector<fs::path> polozky;
        for (fs::directory_iterator it(cesta, ec), konec; !ec && it != konec; it.increment(ec))
            polozky.push_back(it->path());
        for (const fs::path& p : polozky)
            OdstranCoLze(p);
    }
    fs::remove(cesta, ec);
}
} // namespace

bool TNUzivatele::SmazUzivatele(int32_t index, const std::string& slozkaUsers, std::string_view prefix,
                                std::string* zbytek) {
    if (zbytek) zbytek->clear();
    if (!PlatnyIndex(index)) {
        seam::Chyba(ZUtf8("Lokální uživatelský účet nemohl být vymazán, protože ID účtu nebylo nalezeno!\n"));
        return false;
    }
    const std::string jmeno = (*this)[index].Nazev.Str();
    std::string slozka = slozkaUsers;
    if (!slozka.empty() && slozka.back() != '/') slozka += '/';
    slozka += std::string(prefix) + "_" + jmeno;
    // Anything but "not there" counts as there, an unreadable entry too.
    auto existuje = [](const std::string& cesta) {
        std::error_code ec;
        return fs::symlink_status(cesta, ec).type() != fs::file_type::not_found;
    };
    // Only a valid name may name a folder we delete.
    if (PlatneJmeno(jmeno) && existuje(slozka)) {
        // Moved aside first: whatever cannot be removed never reaches the next account of this name.
        std::string stranou = slozka + std::string(kPriponaVymazaneho);
        for (int i = 2; existuje(stranou); ++i) {
            if (i > 1000) return false;
            stranou = slozka + std::string(kPriponaVymazaneho) + "-" + std::to_string(i);
        }
        if (std::rename(slozka.c_str(), stranou.c_str()) != 0) return false;
        OdstranCoLze(stranou);
        if (existuje(stranou) && zbytek) *zbytek = stranou;
    }
    Smaz(index);
    return true;
}

std::string TNUzivatele::JmenoAktualniho() const {
    return PlatnyIndex(Aktualni) ? (*this)[Aktualni].Nazev.Str() : std::string();
}
