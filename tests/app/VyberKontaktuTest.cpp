// The program's contact group selection and its filtered lists across a change of contacts file.
#include <gtest/gtest.h>

#include "AplikaceSupport.h"
#include "core/text/Cp1250.h"
#include "support/Recorder.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> Jmena(const TNKontakty& k, const TNIndexyKontaktu& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Pocet; ++i)
        v.push_back(DoUtf8(k[l.Polozky[size_t(i)]].CeleJmeno.View()));
    return v;
}

} // namespace

TEST(VyberKontaktu, FollowsTheGroupsOfAnotherContactsFileAndForgetsRemovedContacts) {
    IsolatedHome home;
    TempDir program;
    Recorder rec;
    Beh beh(program.path());
    TNKontakty& k = beh.kontakty;
    TNVyberKontaktu& v = beh.g.VyberKontaktu;
    const std::string jiny = home.dir() / "jine.dat";

    // Another address book with five groups of other identifiers, saved to its own file.
    {
        TNKontakty druhy;
        druhy.Skupiny.Vymaz();
        for (int g = 0; g < 5; ++g)
            druhy.Skupiny.NovaSkupina(0xFFFFFF, "", "G" + std::to_string(g));
        for (auto& s : druhy.Skupiny)
            s->Id += 10;
        druhy[druhy.Pridej("Oto")].Skupiny = {10};
        druhy.Pridej("Pavel");
        ASSERT_TRUE(druhy.UlozKontakty(jiny, false));
    }

    k[k.Pridej("Alena")].Skupiny = {k.Skupiny[0].Id};
    k.Pridej("Bohus");
    // Only the first group, in the running program's selection.
    v.Prestav(k, v.Adresar, false);
    VyberVse(v.Skupiny, false);
    v.Skupiny[0].Vybrano = true;
    v.Prestav(k, v.Adresar, false);
    EXPECT_EQ(Jmena(k, v.Adresar), std::vector<std::string>{"Alena"});
    v.VybranyKontakt = 1;

    // Same number of groups, other identifiers: the selection starts again from "all".
    ASSERT_TRUE(k.NactiKontakty(jiny, true));
    EXPECT_TRUE(v.Prestav(k, v.Adresar, true));
    EXPECT_EQ(v.Skupiny[0].IdSkupiny, 10);
    EXPECT_EQ(Jmena(k, v.Adresar), (std::vector<std::string>{"Oto", "Pavel"}));

    // A removal: the picked index and the rows would name someone else now.
    k.SmazKontakt(0);
    v.KontaktOdebran();
    EXPECT_EQ(v.VybranyKontakt, -1);
    EXPECT_EQ(v.Adresar.VybranyRadek, -1);
    EXPECT_TRUE(v.Prestav(k, v.Adresar, false));
    EXPECT_EQ(Jmena(k, v.Adresar), std::vector<std::string>{"Pavel"});
}
