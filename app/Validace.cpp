// Checks of e-mail addresses, user names and passwords typed by the user.

#include <string>

#include "app/TNCommon.h"
#include "core/seam/Seam.h"
#include "core/text/Cp1250.h"

namespace {
// E-mail addresses allow ASCII letters, digits and _ . @ -. Any other character, accented letters
// included, gives code -6.
constexpr std::string_view kZnakyEmailu =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.@-";
// Same set as for e-mail, without the @.
constexpr std::string_view kZnakyJmena = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.";
// Passwords take only ASCII letters and digits.
constexpr std::string_view kZnakyHesla = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Appended to every e-mail error message.
constexpr std::string_view kVzor = "\nVzor e-mailové adresy: jan.novak@example.cz";

// The three tests shared by every password check: too short, too long, characters.
struct TextyHesla {
    const char* kratke;
    const char* dlouhe;
    const char* znaky;
};

// Shows the error against the control ovladac and returns false, so callers can return its result
// directly.
bool ChybaPole(const char* textUtf8, std::string_view ovladac) {
    seam::Chyba(ZUtf8(textUtf8), ovladac);
    return false;
}

// Accepts lengths 3 to 35: Delka 2 is too short and 36 too long. Length is tested before
// characters, so a 2-character text with bad characters reports only the length.
bool ZkontrolujDelkuAZnaky(const TNString& t, std::string_view ovladac, const TextyHesla& texty) {
    if (t.Delka() <= 2) return ChybaPole(texty.kratke, ovladac);
    if (t.Delka() >= 36) return ChybaPole(texty.dlouhe, ovladac);
    if (TNCommon::ObsahujeNepovoleneZnaky(t.View(), kZnakyHesla)) return ChybaPole(texty.znaky, ovladac);
    return true;
}
} // namespace

// True as soon as one character lies outside povolene; an empty text gives false.
bool TNCommon::ObsahujeNepovoleneZnaky(std::string_view text, std::string_view povolene) {
    return text.find_first_not_of(povolene) != std::string_view::npos;
}

// Returns 1 when valid, otherwise the code of the first failing check in this order (0 when there
// is no buffer). "@a.cz" passes the single-@ checks and stops at -4; "a@b" passes everything up to
// the dot check and gives -7.
int TNCommon::ZkontrolujEmail(const TNString& text, bool zprava) {
    const std::string_view t = text.View();
    const size_t zavinac = t.find('@');
    int kod = 1;
    const char* zpravaUtf8 = nullptr;
    if (!text.MaBuffer()) {
        kod = 0;
        zpravaUtf8 = "E-mailová adresa není zadána!";
    } else if (t.empty()) {
        kod = -1;
        zpravaUtf8 = "E-mailová adresa není zadána!";
    } else if (zavinac == std::string_view::npos) {
        kod = -2;
        zpravaUtf8 = "E-mailová adresa neobsahuje žádný zavináč (znak \"@\").\nKaždá e-mailová adresa musí "
                     "obsahovat právě jeden zavináč.";
    } else if (t.find('@', zavinac + 1) != std::string_view::npos) {
        kod = -3;
        zpravaUtf8 = "E-mailová adresa obsahuje příliš mnoho zavináčů (znak \"@\").\nKaždá e-mailová adresa "
                     "musí obsahovat právě jeden zavináč.";
    } else if (zavinac == 0) {
        kod = -4;
        zpravaUtf8 = "Zavináč (znak \"@\") nesmí být na začátku e-mailové adresy!";
    } else if (zavinac == t.size() - 1) {
        kod = -5;
        zpravaUtf8 = "Zavináč (znak \"@\") nesmí být na konci e-mailové adresy!";
    } else if (ObsahujeNepovoleneZnaky(t, kZnakyEmailu)) {
        kod = -6;
        zpravaUtf8 = "E-mailová adresa obsahuje nepovolené znaky!\n\nPovolené znaky "
                     "jsou:\nabcdefghijklmnopqrstuvwxyz\n"
                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n0123456789\n@ _ . -\n";
    } else if (t.find('.', zavinac + 1) == std::string_view::npos) {
        kod = -7;
        zpravaUtf8 = "Za zavináčem (znak \"@\") není žádná tečka!\nKaždá e-mailová adresa musí za zavináčem "
                     "obsahovat alespoň jednu tečku.";
    }
    // zpravaUtf8 is set in every branch that changes kod from 1, so it is never null when used
    // here.
    if (kod != 1 && zprava)
        seam::Okna().Zprava(ZUtf8(std::string(zpravaUtf8) + std::string(kVzor)), "CHYBA", seam::Ikona::Zadna,
                            seam::Tlacitka::Ok);
    return kod;
}

// ZkontrolujEmail has already shown the message; this only moves focus to the control.
bool TNCommon::ZkontrolujEmailPole(const TNString& text, std::string_view ovladac) {
    if (ZkontrolujEmail(text, true) == 1) return true;
    seam::Okna().Zamer(ovladac);
    return false;
}

// User names accept 3 to 128 characters: Delka 129 is too long, unlike the 35-character limit for
// passwords.
bool TNCommon::ZkontrolujUzivatelskeJmeno(const TNString& t, std::string_view ovladac) {
    if (t.Delka() <= 2)
        return ChybaPole(
            "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 znaky.",
            ovladac);
    if (t.Delka() > 128)
        return ChybaPole(
            "Uživatelské jméno je příliš dlouhé!\nMaximální délka Uživatelského jména je 128 znaků.",
            ovladac);
    if (ObsahujeNepovoleneZnaky(t.View(), kZnakyJmena))
        return ChybaPole(
            "Uživatelské jméno obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a "
            "čárek, čísla, podtržítko, pomlčka a tečka.",
            ovladac);
    return true;
}

bool TNCommon::ZkontrolujHeslo(const TNString& t, std::string_view ovladac) {
    return ZkontrolujDelkuAZnaky(
        t, ovladac,
        {"Heslo je příliš krátké!\nMinimální délka Hesla jsou 3 znaky.",
         "Heslo je příliš dlouhé!\nMaximální délka Hesla je 35 znaků.",
         "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla."});
}

// The repetition is compared only after the password itself passes, and its error is reported on
// the repetition's control.
bool TNCommon::ZkontrolujNoveHeslo(const TNString& t, std::string_view ovladac, const TNString& opakovani,
                                   std::string_view ovladacOpakovani) {
    if (!ZkontrolujDelkuAZnaky(t, ovladac,
                               {"Nové heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
                                "Nové heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
                                "Nové heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez "
                                "háčků a čárek a čísla."}))
        return false;
    if (!(t == opakovani))
        return ChybaPole(
            "Nové heslo a Nové heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Nové heslo "
            "(znovu)\" musí být shodný!",
            ovladacOpakovani);
    return true;
}

// Same steps as ZkontrolujNoveHeslo, with texts that do not say "new".
bool TNCommon::ZkontrolujHesloAOpakovani(const TNString& t, std::string_view ovladac,
                                         const TNString& opakovani, std::string_view ovladacOpakovani) {
    if (!ZkontrolujDelkuAZnaky(
            t, ovladac,
            {"Heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
             "Heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
             "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla."}))
        return false;
    if (!(t == opakovani))
        return ChybaPole(
            "Heslo a Heslo (znovu) nejsou stejná!\nObsah polí \"Heslo\" a \"Heslo (znovu)\" musí být "
            "shodný!",
            ovladacOpakovani);
    return true;
}
