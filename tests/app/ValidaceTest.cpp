/*
 * Tests the e-mail, user-name and password validators of TNCommon, checking each result together
 * with what a Recorder captured from the same call: the message boxes shown and the edit fields
 * given focus. Each case builds its own Recorder, so the size checks count only that case's
 * messages. For e-mail, ZkontrolujEmail with false returns a numeric code and shows nothing, while
 * ZkontrolujEmailPole turns that code into a bool, one error box and focus on the named field. The
 * name and password checks return a bool directly and follow the same pattern with their own
 * titles and icons.
 */
#include <gtest/gtest.h>

#include "app/TNCommon.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace {
// The e-mail field check appends this sample-address line to every error text, so the expected
// texts below omit it and the comparison adds it back.
const std::string kVzor = "\nVzor e-mailové adresy: jan.novak@example.cz";
}

TEST(Validace, EmailCodesAndMessages) {
    // One e-mail case: the address, the code ZkontrolujEmail must return, and the expected
    // message, where nullptr means the text is not compared.
    struct Pripad {
        const char* adresa;
        int kod;
        const char* zprava; // without the example line
    };
    // Codes run from -1 to -7 in the order of the checks. Both a non-ASCII letter and a space give
    // -6. The last case shows that only the count and place of the "@" and a dot somewhere after
    // it are checked, so stray dots still give 1.
    const Pripad pripady[] = {
        {"", -1, "E-mailová adresa není zadána!"},
        {"jannovak.cz", -2,
         "E-mailová adresa neobsahuje žádný zavináč (znak \"@\").\nKaždá e-mailová adresa musí obsahovat "
         "právě jeden zavináč."},
        {"jan@novak@x.cz", -3,
         "E-mailová adresa obsahuje příliš mnoho zavináčů (znak \"@\").\nKaždá e-mailová adresa musí "
         "obsahovat právě jeden zavináč."},
        {"@novak.cz", -4, "Zavináč (znak \"@\") nesmí být na začátku e-mailové adresy!"},
        {"jan.novak@", -5, "Zavináč (znak \"@\") nesmí být na konci e-mailové adresy!"},
        {"jan@nov\xc3\xa1k.cz", -6,
         "E-mailová adresa obsahuje nepovolené znaky!\n\nPovolené znaky jsou:\nabcdefghijklmnopqrstuvwxyz\n"
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n0123456789\n@ _ . -\n"},
        {"jan novak@x.cz", -6, nullptr},
        {"jan@novak", -7,
         "Za zavináčem (znak \"@\") není žádná tečka!\nKaždá e-mailová adresa musí za zavináčem obsahovat "
         "alespoň jednu tečku."},
        {"jan@novak.cz", 1, nullptr},
        {".jan..x@novak.", 1, nullptr}, // dots are not checked further
    };
    // For each address, the silent check runs first and then the field check, so that the message
    // count at 50 belongs to the field check alone.
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.adresa);
        Recorder rec;
        TNString t(Cz(p.adresa));
        EXPECT_EQ(TNCommon::ZkontrolujEmail(t, false), p.kod);
        EXPECT_TRUE(rec.zpravy.empty());
        // The field variant reports success only for code 1. Every negative code counts as
        // failure.
        EXPECT_EQ(TNCommon::ZkontrolujEmailPole(t, "edit1Email"), p.kod == 1);
        if (p.kod == 1) {
            EXPECT_TRUE(rec.zpravy.empty());
            EXPECT_TRUE(rec.fokus.empty());
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below read zpravy[0] and would overrun an
        // empty vector.
        ASSERT_EQ(rec.zpravy.size(), 1u);
        if (p.zprava) {
            EXPECT_EQ(rec.zpravy[0].TextUtf8(), p.zprava + kVzor);
        }
        // E-mail errors use the upper-case title "CHYBA" and no icon. The name and password checks
        // below use "Chyba" with the error icon.
        EXPECT_EQ(rec.zpravy[0].titulek, "CHYBA");
        EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Zadna);
        EXPECT_EQ(rec.zpravy[0].tlacitka, seam::Tlacitka::Ok);
        EXPECT_EQ(rec.fokus, std::vector<std::string>{"edit1Email"});
    }
    // A default-constructed TNString gives 0. An empty literal gives -1, so the two empty inputs
    // are told apart.
    EXPECT_EQ(TNCommon::ZkontrolujEmail(TNString(), false), 0); // no text at all
}

// Tests the user-name rule: the length must be between 3 and 128, and only unaccented letters,
// digits, underscore, hyphen and dot are allowed. On failure there is one error box and focus
// returns to the given field.
TEST(Validace, UserNameLengthsAndCharacters) {
    const std::string kratke =
        "Uživatelské jméno je příliš krátké!\nMinimální délka Uživatelského jména jsou 3 znaky.";
    const std::string dlouhe =
        "Uživatelské jméno je příliš dlouhé!\nMaximální délka Uživatelského jména je 128 znaků.";
    const std::string znaky =
        "Uživatelské jméno obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a "
        "čárek, čísla, podtržítko, pomlčka a tečka.";
    // Boundary cases: 2 is too short, 3 and 128 pass, 129 is too long. An empty expected message
    // means the name must be accepted.
    const std::pair<std::string, std::string> pripady[] = {
        {"ab", kratke},
        {"abc", ""},
        {std::string(128, 'a'), ""},
        {std::string(129, 'a'), dlouhe},
        {"jan_novak-1.x", ""},
        {"jan novak", znaky},
        {"jiří", znaky},
    };
    for (const auto& [jmeno, zprava] : pripady) {
        SCOPED_TRACE(jmeno);
        Recorder rec;
        // The bool result must be true exactly when no message is expected.
        EXPECT_EQ(TNCommon::ZkontrolujUzivatelskeJmeno(TNString(Cz(jmeno)), "edit20Jmeno"), zprava.empty());
        if (zprava.empty()) {
            EXPECT_TRUE(rec.zpravy.empty());
            continue;
        }
        ASSERT_EQ(rec.zpravy.size(), 1u);
        EXPECT_EQ(rec.zpravy[0].TextUtf8(), zprava);
        EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
        EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Chyba);
        EXPECT_EQ(rec.fokus, std::vector<std::string>{"edit20Jmeno"});
    }
}

// Runs one table of cases through the three password checks. All three share the length range 3 to
// 35 and the letters-and-digits rule. Only the two-field checks also compare the repeated entry,
// and they put focus on the second field when the two differ.
TEST(Validace, PasswordChecksOfTheThreePages) {
    struct Texty {
        std::string kratke, dlouhe, znaky, rozdilne;
    };
    // The single-field check has its own wording, with a capital "Hesla", and no mismatch text
    // because it has no second field.
    const Texty heslo{
        "Heslo je příliš krátké!\nMinimální délka Hesla jsou 3 znaky.",
        "Heslo je příliš dlouhé!\nMaximální délka Hesla je 35 znaků.",
        "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.", ""};
    const Texty nove{
        "Nové heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
        "Nové heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
        "Nové heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.",
        "Nové heslo a Nové heslo (znovu) nejsou stejná!\nObsah polí \"Nové heslo\" a \"Nové heslo (znovu)\" "
        "musí být shodný!"};
    const Texty opakovani{
        "Heslo je příliš krátké!\nMinimální délka hesla jsou 3 znaky.",
        "Heslo je příliš dlouhé!\nMaximální délka hesla je 35 znaků.",
        "Heslo obsahuje nepovolené znaky!\nPovolené znaky jsou: písmena bez háčků a čárek a čísla.",
        "Heslo a Heslo (znovu) nejsou stejná!\nObsah polí \"Heslo\" a \"Heslo (znovu)\" musí být shodný!"};
    // Selects which of the three check functions a pass of the loop calls and which message set it
    // expects.
    enum Kontrola { Jedno, Nove, Opakovani };
    for (Kontrola k : {Jedno, Nove, Opakovani}) {
        const Texty& t = k == Jedno ? heslo : k == Nove ? nove : opakovani;
        struct Pripad {
            std::string heslo, znovu, zprava, fokus;
        };
        // 35 and 36 characters bracket the upper limit. "Heslo1" against "heslo1" differ only in
        // case, so the comparison must be case-sensitive.
        const Pripad pripady[] = {
            {"ab", "ab", t.kratke, "edit1"},
            {"abc", "abc", "", ""},
            {std::string(35, 'x'), std::string(35, 'x'), "", ""},
            {std::string(36, 'x'), std::string(36, 'x'), t.dlouhe, "edit1"},
            {"abc def", "abc def", t.znaky, "edit1"},
            {"Heslo1", "heslo1", t.rozdilne, "edit2"},
        };
        for (const auto& p : pripady) {
            // The mismatch case needs a second field, so the single-field check skips it.
            if (k == Jedno && p.fokus == "edit2") continue; // one edit only
            SCOPED_TRACE(std::to_string(int(k)) + " " + p.heslo);
            Recorder rec;
            const TNString a(p.heslo), b(p.znovu);
            // All three functions take the first text and field name, and the two-field ones also
            // take the repeated text and its field name.
            const bool ok = k == Jedno  ? TNCommon::ZkontrolujHeslo(a, "edit1")
                            : k == Nove ? TNCommon::ZkontrolujNoveHeslo(a, "edit1", b, "edit2")
                                        : TNCommon::ZkontrolujHesloAOpakovani(a, "edit1", b, "edit2");
            EXPECT_EQ(ok, p.zprava.empty());
            if (p.zprava.empty()) {
                EXPECT_TRUE(rec.zpravy.empty());
                continue;
            }
            ASSERT_EQ(rec.zpravy.size(), 1u);
            EXPECT_EQ(rec.zpravy[0].TextUtf8(), p.zprava);
            EXPECT_EQ(rec.zpravy[0].titulek, "Chyba");
            EXPECT_EQ(rec.zpravy[0].ikona, seam::Ikona::Chyba);
            // Length and character errors put focus on the first field, and a mismatch puts it on
            // the second.
            EXPECT_EQ(rec.fokus, std::vector<std::string>{p.fokus});
        }
    }
}
