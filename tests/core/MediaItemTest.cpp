/*
 * Tests the binary form of one catalogue record for the audio, video and book types. PlnyZaznam
 * builds a record with every field set, and Zapsany turns a record into bytes; most tests start
 * from these two. The parameterised tests check several things. Writing, reading and writing again
 * must give the same bytes. Every cut of the data must be refused. Prevezmi must copy deeply. A
 * type part held as bytes must build on first use. On damaged bytes, the field read, the static
 * Prepis copy, the held part and the Preskoc skim must all agree. The remaining tests cover a
 * version-1 fixture, clamping of over-wide values, damaged sub-list headers, cast sorting and the
 * defaults from Vycisti and NastavTyp.
 */
#include <gtest/gtest.h>

#include "core/media/TNMediaItem.h"
#include "support/TestSupport.h"

namespace {

// Wraps the result of Cz in a TNString, so that Czech literals can be assigned to record fields
// and compared with them.
TNString T(std::string_view utf8) {
    return TNString(Cz(utf8));
}

// A record of the given type with every field and every sub-list away from its default.
TNMediaItem PlnyZaznam(int32_t typ) {
    TNMediaItem z;
    // The Id is offset by the type, so each of the three parameterised records has its own
    // identifier.
    z.Id = 40 + typ;
    z.Smazano = true;
    z.NaSeznamuPrani = true;
    z.Vytvoreno.Nastav(2, 3, 2004, 5, 6, 7);
    z.Zmeneno.Nastav(8, 9, 2010, 11, 12, 13);
    // NastavTyp must come before the type blocks below. It creates the one part that matches the
    // type and leaves the other two empty, so only one of the three if-blocks runs.
    z.NastavTyp(typ);
    z.MamShlednuto = true;
    z.Kod = "K-1";
    z.Barva.Nastav(10, 20, 30);
    z.Nazev = T("Žluťoučký kůň");
    z.PuvodniNazev = "Yellow horse";
    z.Interpret = T("Ďábel");
    z.DatumPorizeni.Nastav(1, 1, 2001);
    // 65535 is the largest purchase price that reads back unchanged; the clamping test shows that
    // 65536 comes back as 65535.
    z.PorizovaciCena = 65535;
    z.DatumVydani.Nastav(31, 12, 1999);
    z.Jazyk = "cz";
    z.ZemePuvodu = "CZ";
    z.Poznamka = TNString(std::string(1000, 'p'));
    z.Popis = T("Popis s \x01 bajty ÿ");
    z.EAN = "8590000000001";
    z.Original = 1;
    z.RezervaFlag = true;
    z.PovolitOdeslaniNaInternet = false;
    z.Hodnoceni = 90;
    z.RezervaCislo1 = 3;
    z.IDZaznamu = 12345;
    z.OdeslanoCas = 1700000000;
    z.RezervaCislo2 = -7;
    z.Kategorie = {1, 2, 3};
    z.Keywords = {9};
    z.Pujceno = true;
    z.IdPujcky = 77;
    z.Pujcovne = 1250;
    z.Obaly.Pridej();
    z.Obaly[0].Soubor = "obal_1.jpg";
    // The explicit length of 8 keeps the embedded zero byte, which a constructor taking a plain C
    // string would stop at.
    z.Obaly[0].Nahled = TNString(std::string("\xff\xd8\x00:]\\\xff\xd9", 8)); // raw bytes, not masked
    z.Obaly[0].Nazev = T("Přední strana");
    z.Obaly[0].Poznamka = "x";
    z.Homepage = "https://example.cz";
    z.FanClubHomepage = "https://fan.example.cz";
    z.Umisteni = T("Police č. 3");
    if (z.Audio) {
        auto& a = *z.Audio;
        a.Vydavatel = "Supraphon";
        a.WwwStrankyVydavatele = "w";
        a.OSA = "osa";
        a.OchranaProtiKopirovani = true;
        a.RezervaText1 = "r1";
        a.RezervaText2 = "r2";
        // Two media with three tracks each make Media[1].Stopy[2] exist; a later test edits that
        // track.
        for (int m = 0; m < 2; ++m) {
            a.Media.Pridej();
            auto& med = a.Media[m];
            med.Typ = 2;
            med.RezervaCislo1 = 1, med.RezervaCislo2 = 2, med.RezervaCislo3 = 3;
            med.Oznaceni = "CD";
            med.Nazev = "n";
            med.Obsah = "o";
            med.RezervaText = "rt";
            for (int s = 0; s < 3; ++s) {
                med.Stopy.Pridej();
                auto& st = med.Stopy[s];
                st.Typ = 1, st.Cislo = 300 + s, st.RezervaCislo = 4, st.DelkaMinuty = 3, st.DelkaSekundy = 59;
                st.Nazev = "Track", st.Interpret = "I", st.Text = "T", st.Hudba = "H", st.Popis = "P";
                st.DatovyTok = 320000, st.VelikostSouboru = 7000000, st.Komprese = "mp3";
            }
        }
    }
    if (z.Video) {
        auto& v = *z.Video;
        v.Distributor = "d", v.WwwStrankyDistributora = "w", v.Producent = "p", v.Namet = "n";
        v.Scenar = "s", v.Kamera = "k", v.Hudba = "h", v.Zvuk = "z", v.OSA = "o", v.WwwStrankyIMDB = "i";
        v.OchranaProtiKopirovani = true, v.Delka = 113, v.Barevny = false, v.ObsahujeMenu = false;
        v.NormaObrazu = 1, v.FormatObrazu = 2, v.KvalitaObrazu = 3;
        v.Regiony = {1, 2}, v.Zvuky = {3}, v.Titulky = {4, 5, 6};
        for (int p = 0; p < 2; ++p) {
            v.Postavy.Pridej();
            v.Postavy[p].HlavniRole = p == 0;
            v.Postavy[p].Herec = p ? "B" : "A";
            v.Postavy[p].Postava = p ? "x" : "y";
            v.Postavy[p].TypPostavy = 2;
        }
        v.Media.Pridej();
        auto& med = v.Media[0];
        med.Typ = 1, med.RezervaCislo1 = 1, med.Oznaceni = "DVD", med.Nazev = "n", med.Obsah = "o";
        med.Stopy.Pridej();
        auto& st = med.Stopy[0];
        st.Typ = 1, st.Delka = 200, st.Nazev = "Film", st.Popis = "P", st.Komprese = "h264";
        st.DatovyTok = 5000, st.KompreseZvuku = "ac3", st.DatovyTokZvuku = 448, st.VelikostSouboru = 1 << 30;
        st.FormatObrazu = 2, st.Rozliseni = "720x576";
    }
    if (z.Kniha) {
        auto& k = *z.Kniha;
        k.TypKnihy = 3, k.WwwStrankyAutora = "w", k.NarodnostAutora = T("česká");
        k.DatumNarozeniAutora.Nastav(1, 4, 1883);
        // 70000 characters is more than the 65535 this field keeps, so the round-trip test expects
        // the text to come back cut to 65535.
        k.MistoNarozeniAutora = "Praha", k.UdajeOAutorovi = TNString(std::string(70000, 'u'));
        k.Prekladatel = "p", k.Ilustrator = "i", k.Nakladatelstvi = "n", k.WwwStrankyNakladatelstvi = "wn";
        k.ISBN = "80-1", k.CisloVydani = 2;
        k.DatumVydaniOriginalu.Nastav(5, 6, 1921);
        k.FormatKnihy = "A5", k.PocetStran = 400, k.Desky = 1, k.Vazba = 2, k.Papir = 3;
        k.PapirovaObalka = true, k.Zalozka = true, k.VicesvazkovaKniha = true, k.PocetSvazku = 4;
        k.Obrazky = 2, k.Barevna = true, k.StavKnihy = 5;
        for (int c = 0; c < 2; ++c) {
            k.Kapitoly.Pridej();
            k.Kapitoly[c].Cislo = c + 1, k.Kapitoly[c].OdStranky = 10 * c, k.Kapitoly[c].PocetStran = 10;
            // The chapter descriptions of 100000 characters are not cut. The encoded-part test
            // compares the chapters read back with these.
            k.Kapitoly[c].Nazev = "Kapitola", k.Kapitoly[c].Popis = TNString(std::string(100000, 'k'));
        }
    }
    return z;
}

// Every test compares or feeds exactly these bytes, so each write goes through this one helper.
std::string Zapsany(const TNMediaItem& z) {
    ByteWriter w;
    z.Zapis(w);
    return w.Vezmi();
}

} // namespace

class MediaItemPerType : public ::testing::TestWithParam<int32_t> {};

TEST_P(MediaItemPerType, WriteReadWriteGivesIdenticalBytes) {
    const TNMediaItem z = PlnyZaznam(GetParam());
    const std::string prvni = Zapsany(z);
    ByteReader r(prvni);
    TNMediaItem cteny;
    // Records written by Zapis are read as version 2.
    ASSERT_TRUE(cteny.Nacti(r, 2));
    // The read must use up exactly the bytes that were written, no fewer.
    EXPECT_TRUE(r.NaKonci());
    // For a book, the first write has already cut UdajeOAutorovi, so the second write still gives
    // the same bytes, even though StejnaData against z would fail.
    EXPECT_EQ(Zapsany(cteny), prvni);
    EXPECT_EQ(cteny.Nazev, z.Nazev);
    EXPECT_EQ(cteny.IdPujcky, 77);
    EXPECT_EQ(cteny.Obaly[0].Nahled, z.Obaly[0].Nahled);
    // The text16 note is cut to its field when it is too long; the record stays readable.
    if (cteny.Kniha)
        EXPECT_EQ(cteny.Kniha->UdajeOAutorovi.Delka(), 65535);
    else
        EXPECT_TRUE(cteny.StejnaData(z));
}

TEST_P(MediaItemPerType, EveryCutFailsCleanly) {
    TNMediaItem z = PlnyZaznam(GetParam());
    if (z.Kniha) { // keep the book small: the cut loop is quadratic
        z.Kniha->UdajeOAutorovi = "u";
        for (auto& k : z.Kniha->Kapitoly)
            k->Popis = "k";
    }
    z.Poznamka = "p";
    const std::string data = Zapsany(z);
    // Every proper prefix is tried, from 0 bytes up to one byte short of the whole. The complete
    // data is left out, because it must read.
    for (size_t n = 0; n < data.size(); ++n) {
        ByteReader r(std::string_view(data).substr(0, n));
        TNMediaItem cteny;
        EXPECT_FALSE(cteny.Nacti(r, 2)) << "cut at " << n;
    }
}

TEST_P(MediaItemPerType, PrevezmiCopiesDeeplyWithOrWithoutIdentity) {
    const TNMediaItem z = PlnyZaznam(GetParam());
    TNMediaItem kopie;
    kopie.Id = 5;
    kopie.IdPujcky = 6;
    // With false, the data is copied but the target keeps its own Id and IdPujcky, so 5 and 6
    // remain.
    kopie.Prevezmi(z, false);
    EXPECT_EQ(kopie.Id, 5);
    EXPECT_EQ(kopie.IdPujcky, 6);
    // The identity is copied over by hand so that StejnaData compares only the remaining data.
    kopie.Id = z.Id;
    kopie.IdPujcky = z.IdPujcky;
    EXPECT_TRUE(kopie.StejnaData(z));
    // With true, the identity is copied as well.
    kopie.Prevezmi(z, true);
    EXPECT_EQ(kopie.Id, z.Id);
    // Changing the copy's sub-lists leaves the original alone.
    kopie.Obaly[0].Nazev = "jiny";
    EXPECT_NE(kopie.Obaly[0].Nazev, z.Obaly[0].Nazev);
    if (kopie.Video) {
        // The edit goes two lists deep (media, then tracks) to show that nested lists are copied
        // and not shared.
        kopie.Video->Media[0].Stopy[0].Nazev = "jiny";
        EXPECT_EQ(z.Video->Media[0].Stopy[0].Nazev.View(), "Film");
    }
}

// A record read from the file keeps its type part encoded: the first use builds the same values,
// copies stay independent, and an edit after the first use is what gets written.
TEST_P(MediaItemPerType, EncodedPartBuildsOnFirstUseAndEditsAreWritten) {
    const TNMediaItem z = PlnyZaznam(GetParam());
    const std::string data = Zapsany(z);
    ByteReader r(data);
    TNMediaItem cteny;
    ASSERT_TRUE(cteny.Nacti(r, 2));
    // Picks whichever type part the record has and asks whether it is still held as bytes.
    auto zakodovana = [](const TNMediaItem& x) {
        return x.Audio ? x.Audio.Zakodovana() : x.Video ? x.Video.Zakodovana() : x.Kniha.Zakodovana();
    };
    // A record that has just been read keeps its type part as bytes.
    EXPECT_TRUE(zakodovana(cteny));
    TNMediaItem kopie;
    kopie.Prevezmi(cteny, true);
    // A copy of an encoded record stays encoded and writes the same bytes.
    EXPECT_TRUE(zakodovana(kopie));
    EXPECT_EQ(Zapsany(kopie), data);

    // The built part holds the values that were written.
    if (z.Audio) {
        EXPECT_EQ(*cteny.Audio, *z.Audio);
        cteny.Audio->Media[1].Stopy[2].Nazev = "Nova";
    } else if (z.Video) {
        EXPECT_EQ(*cteny.Video, *z.Video);
        cteny.Video->Postavy[1].Postava = "Nova";
    } else {
        EXPECT_EQ(cteny.Kniha->Kapitoly, z.Kniha->Kapitoly);
        EXPECT_EQ(cteny.Kniha->ISBN, z.Kniha->ISBN);
        cteny.Kniha->Kapitoly[1].Nazev = "Nova";
    }
    // Once the part has been built and edited, it no longer reports itself as encoded, so the next
    // write encodes the edited fields.
    EXPECT_FALSE(zakodovana(cteny));
    const std::string upraveny = Zapsany(cteny);
    EXPECT_NE(upraveny, data);
    // The copy made before the edit still holds the old bytes; a copy made after it the new ones.
    EXPECT_EQ(Zapsany(kopie), data);
    // A copy made after the edit must carry the edited part, not the bytes originally read.
    TNMediaItem druha = cteny;
    EXPECT_EQ(Zapsany(druha), upraveny);
    // Reading the edited bytes back proves that the edit reached the file form.
    ByteReader r3(upraveny);
    TNMediaItem znovu;
    ASSERT_TRUE(znovu.Nacti(r3, 2));
    if (z.Audio) {
        EXPECT_EQ(znovu.Audio->Media[1].Stopy[2].Nazev.View(), "Nova");
    }
    if (z.Video) {
        EXPECT_EQ(znovu.Video->Postavy[1].Postava.View(), "Nova");
    }
    if (z.Kniha) {
        EXPECT_EQ(znovu.Kniha->Kapitoly[1].Nazev.View(), "Nova");
    }
}

// Keeping a part encoded must write exactly what reading and writing it field by field writes,
// and refuse exactly what that read refuses: every byte of each part is damaged in turn.
TEST_P(MediaItemPerType, EncodedCopyAgreesWithTheFieldReadOnDamagedBytes) {
    TNMediaItem z = PlnyZaznam(GetParam());
    // The book texts are shortened because the loop below runs five reads per byte for each of the
    // three methods.
    if (z.Kniha) {
        z.Kniha->UdajeOAutorovi = "u";
        for (auto& k : z.Kniha->Kapitoly)
            k->Popis = "k";
    }
    // Only the type part is written, without the record around it; this is the input for all three
    // methods.
    ByteWriter w;
    if (z.Audio) z.Audio->Zapis(w);
    if (z.Video) z.Video->Zapis(w);
    if (z.Kniha) z.Kniha->Zapis(w);
    const std::string cast = w.Vezmi();
    // The field-by-field path reads into a fresh part, writes it back, and reports success and
    // where the read stopped.
    auto pole = [&](std::string_view d, size_t& konec, bool& ok) {
        ByteReader r(d);
        ByteWriter v;
        if (z.Audio) {
            TNMediaAudio a;
            ok = a.Nacti(r);
            a.Zapis(v);
        } else if (z.Video) {
            TNMediaVideo a;
            ok = a.Nacti(r);
            a.Zapis(v);
        } else {
            TNMediaKniha a;
            ok = a.Nacti(r);
            a.Zapis(v);
        }
        konec = r.Pozice();
        return v.Vezmi();
    };
    // Prepis copies straight from the reader to the writer, with no part object in between.
    auto kopie = [&](std::string_view d, size_t& konec, bool& ok) {
        ByteReader r(d);
        ByteWriter v;
        ok = z.Audio   ? TNMediaAudio::Prepis(r, v)
             : z.Video ? TNMediaVideo::Prepis(r, v)
                       : TNMediaKniha::Prepis(r, v);
        konec = r.Pozice();
        return v.Vezmi();
    };
    // The part as a catalogue keeps it when it reads it (the bytes as read, or copied anew when a
    // flag is neither 0 nor 1), written back.
    auto drzena = [&](std::string_view d, size_t& konec, bool& ok) {
        ByteReader r(d);
        ByteWriter v;
        auto cti = [&](auto& c) {
            ok = c.Nacti(r);
            c.Zapis(v);
        };
        if (z.Audio) {
            TNTypovaCast<TNMediaAudio> c;
            cti(c);
        } else if (z.Video) {
            TNTypovaCast<TNMediaVideo> c;
            cti(c);
        } else {
            TNTypovaCast<TNMediaKniha> c;
            cti(c);
        }
        konec = r.Pozice();
        return v.Vezmi();
    };
    // Each byte is replaced in turn by five values. Success must agree across all three methods,
    // and on success so must the end position and the bytes written.
    for (size_t i = 0; i < cast.size(); ++i)
        for (const char b : {'\x00', '\x01', '\x02', '\x7f', '\xff'}) {
            std::string d = cast;
            d[i] = b;
            size_t k1 = 0, k2 = 0, k3 = 0;
            bool ok1 = false, ok2 = false, ok3 = false;
            const std::string a = pole(d, k1, ok1), c = kopie(d, k2, ok2), e = drzena(d, k3, ok3);
            ASSERT_EQ(ok1, ok2) << "byte " << i << " = " << int(uint8_t(b));
            ASSERT_EQ(ok1, ok3) << "byte " << i << " = " << int(uint8_t(b));
            // On failure, neither the partial output nor the position is compared; only the
            // refusal must match.
            if (!ok1) continue;
            ASSERT_EQ(k1, k2) << "byte " << i << " = " << int(uint8_t(b));
            ASSERT_EQ(k1, k3) << "byte " << i << " = " << int(uint8_t(b));
            ASSERT_EQ(a, c) << "byte " << i << " = " << int(uint8_t(b));
            ASSERT_EQ(a, e) << "byte " << i << " = " << int(uint8_t(b));
        }
}

// Opening finds where records begin by skimming them: the skim must accept, refuse and end exactly
// as a read does, whatever the bytes.
TEST_P(MediaItemPerType, SkimAgreesWithTheReadOnDamagedBytes) {
    TNMediaItem z = PlnyZaznam(GetParam());
    // Short texts keep the per-byte loop small.
    z.Poznamka = "p";
    if (z.Kniha) {
        z.Kniha->UdajeOAutorovi = "u";
        for (auto& k : z.Kniha->Kapitoly)
            k->Popis = "k";
    }
    // The trailing bytes force the skim to stop at the end of the record rather than at the end of
    // the buffer. Damage to them must affect neither method.
    const std::string zaznam = Zapsany(z) + "dalsi";
    for (size_t i = 0; i < zaznam.size(); ++i)
        for (const char b : {'\x00', '\x01', '\x02', '\x7f', '\xff'}) {
            std::string d = zaznam;
            d[i] = b;
            ByteReader r1(d), r2(d);
            TNMediaItem cteny;
            const bool ok1 = cteny.Nacti(r1, 2), ok2 = TNMediaItem::Preskoc(r2, 2);
            ASSERT_EQ(ok1, ok2) << "byte " << i << " = " << int(uint8_t(b));
            if (ok1) {
                // End positions are compared only when both methods accepted the data.
                ASSERT_EQ(r1.Pozice(), r2.Pozice()) << "byte " << i << " = " << int(uint8_t(b));
            }
        }
}

// Each TEST_P runs once for the audio, video and book types.
INSTANTIATE_TEST_SUITE_P(Types, MediaItemPerType, ::testing::Values(TypAudio, TypVideo, TypKniha));

TEST(MediaItem, Version1FixtureReadsWithDefaultsOfMissingFields) {
    const std::string data = HexFixture("zaznam-v1-video.hex");
    {
        // For version 1 as well, the skim must end where the read ends.
        ByteReader r1(data), r2(data);
        TNMediaItem z;
        ASSERT_TRUE(z.Nacti(r1, 1));
        ASSERT_TRUE(TNMediaItem::Preskoc(r2, 1));
        EXPECT_EQ(r1.Pozice(), r2.Pozice());
    }
    ByteReader r(data);
    TNMediaItem z;
    // A value is set before reading so that the test shows the read resets fields that version 1
    // does not hold; Umisteni must then come back empty.
    z.Umisteni = "stale";
    ASSERT_TRUE(z.Nacti(r, 1));
    EXPECT_TRUE(r.NaKonci());
    EXPECT_EQ(z.Id, 7);
    EXPECT_TRUE(z.NaSeznamuPrani);
    EXPECT_EQ(z.Typ, TypVideo);
    EXPECT_EQ(z.Nazev, T("Pelíšky"));
    EXPECT_EQ(z.Interpret, T("Jan Hřebejk"));
    EXPECT_EQ(z.Poznamka, T("Vánoce"));
    EXPECT_EQ(z.DatumVydani.Rok, 0);
    EXPECT_EQ(z.Hodnoceni, 80);
    EXPECT_FALSE(z.PovolitOdeslaniNaInternet);
    EXPECT_EQ(z.Kategorie, (std::vector<int32_t>{3, 5}));
    EXPECT_TRUE(z.Pujceno);
    EXPECT_EQ(z.IdPujcky, 9);
    EXPECT_EQ(z.Pujcovne, 1000);
    // Fields that version 1 lacks keep the defaults of a new record.
    EXPECT_FALSE(z.MamShlednuto);
    EXPECT_EQ(z.PorizovaciCena, 0);
    EXPECT_TRUE(z.Popis.Prazdny());
    EXPECT_TRUE(z.Umisteni.Prazdny());
    EXPECT_EQ(z.Obaly.Pocet(), 0);
    // 1 is the default send time, the same value that Vycisti gives.
    EXPECT_EQ(z.OdeslanoCas, 1);
    ASSERT_TRUE(z.Video);
    EXPECT_TRUE(z.Video->Barevny);
    EXPECT_TRUE(z.Video->ObsahujeMenu);
    EXPECT_EQ(z.Video->Postavy.Pocet(), 0);

    // Written again it becomes version 2 and reads back the same.
    const std::string v2 = Zapsany(z);
    ByteReader r2(v2);
    TNMediaItem z2;
    ASSERT_TRUE(z2.Nacti(r2, 2));
    EXPECT_TRUE(z2.StejnaData(z));
}

TEST(MediaItem, LoanIdOnlyAfterASetFlag) {
    TNMediaItem z;
    // This record is not lent, so its loan identifier is dropped on write.
    z.IdPujcky = 33; // kept after the loan ended, but not stored without the flag
    TNMediaItem cteny;
    const std::string d = Zapsany(z);
    ByteReader r(d);
    ASSERT_TRUE(cteny.Nacti(r, 2));
    // -1 is what a record without the lent flag reads back with.
    EXPECT_EQ(cteny.IdPujcky, -1);
}

TEST(MediaItem, ValuesWiderThanTheirFieldsStayReadable) {
    TNMediaItem z;
    z.NastavTyp(TypVideo);
    z.PorizovaciCena = 65536; // 655.36 Kč no longer fits
    // Values outside their field are clamped when written. As the checks below expect, 65536
    // becomes 65535, -5 becomes 0, 300 becomes 255, and a track length of 1000 becomes 255.
    z.Pujcovne = -5;
    z.Hodnoceni = 300;
    z.Video->Media.Pridej();
    z.Video->Media[0].Stopy.Pridej();
    z.Video->Media[0].Stopy[0].Delka = 1000; // one byte in the file
    const std::string d = Zapsany(z);
    ByteReader r(d);
    TNMediaItem cteny;
    ASSERT_TRUE(cteny.Nacti(r, 2));
    // The clamped values still fill exactly their fields, so the read ends at the end of the data.
    EXPECT_TRUE(r.NaKonci());
    EXPECT_EQ(cteny.PorizovaciCena, 65535);
    EXPECT_EQ(cteny.Pujcovne, 0);
    EXPECT_EQ(cteny.Hodnoceni, 255);
    EXPECT_EQ(cteny.Video->Media[0].Stopy[0].Delka, 255);
}

TEST(MediaItem, DamagedSubListsAndCountsFail) {
    TNMediaItem z = PlnyZaznam(TypAudio);
    std::string d = Zapsany(z);
    // The cover list's version sits right after the loan fee; make it 2.
    ByteWriter hlava;
    // A copy without covers matches d byte for byte up to the cover count. The first difference
    // therefore finds that count.
    TNMediaItem bezObalu = z;
    bezObalu.Obaly.Vymaz();
    const std::string bez = Zapsany(bezObalu);
    size_t pos = 0;
    while (pos < bez.size() && bez[pos] == d[pos])
        ++pos; // first byte that differs: the cover count
    ASSERT_GE(pos, 2u);
    std::string spatnaVerze = d;
    // The list version lies two bytes before the count. Setting it to 2 must make the read fail.
    spatnaVerze[pos - 2] = 2;
    ByteReader r1(spatnaVerze);
    TNMediaItem c1;
    EXPECT_FALSE(c1.Nacti(r1, 2));

    std::string obrovsky = d;
    // Four bytes of a huge count, which the rest of the data cannot hold, must make the read fail.
    obrovsky[pos] = '\xff', obrovsky[pos + 1] = '\xff', obrovsky[pos + 2] = '\xff',
    obrovsky[pos + 3] = '\x7f';
    ByteReader r2(obrovsky);
    TNMediaItem c2;
    EXPECT_FALSE(c2.Nacti(r2, 2));

    ByteReader r3(d);
    TNMediaItem c3;
    EXPECT_FALSE(c3.Nacti(r3, 3)); // unknown record version
}

TEST(MediaItem, CastSortsByActorOrCharacter) {
    TNMediaVideoPostavy p;
    const char* herci[] = {"Zdeněk", "Adam", "Čestmír", "Cyril"};
    const char* postavy[] = {"b", "d", "a", "c"};
    for (int i = 0; i < 4; ++i) {
        p.Pridej();
        p[i].Herec = T(herci[i]);
        p[i].Postava = postavy[i];
    }
    // The sort follows the global collation table, so the table is loaded first. With it, Čestmír
    // sorts after Cyril and before Zdeněk.
    TNKolace::Globalni().Nacti(std::string(KATALIX_PROGRAM_DIR) + "/znaky.dat");
    p.SeradPodleHercu();
    EXPECT_EQ(p[0].Herec, T("Adam"));
    EXPECT_EQ(p[1].Herec, T("Cyril"));
    EXPECT_EQ(p[2].Herec, T("Čestmír"));
    EXPECT_EQ(p[3].Herec, T("Zdeněk"));
    // Sorting by character puts a first and d last.
    p.SeradPodlePostav();
    EXPECT_EQ(p[0].Postava.View(), "a");
    EXPECT_EQ(p[3].Postava.View(), "d");
}

TEST(MediaItem, VycistiAndNastavTypGiveTheDefaults) {
    TNMediaItem z = PlnyZaznam(TypKniha);
    // Vycisti drops the type part and restores the defaults checked below: IDZaznamu -1, send time
    // 1, sending allowed, and a white colour.
    z.Vycisti();
    EXPECT_EQ(z.Typ, TypNenastaven);
    EXPECT_FALSE(z.Kniha);
    EXPECT_EQ(z.IDZaznamu, -1);
    EXPECT_EQ(z.OdeslanoCas, 1);
    EXPECT_TRUE(z.PovolitOdeslaniNaInternet);
    EXPECT_EQ(z.Barva, (TNBarva{255, 255, 255}));
    EXPECT_EQ(z.DatumVydani.Rok, 0);
    // A fresh book part starts with CisloVydani and PocetSvazku set to 1.
    z.NastavTyp(TypKniha);
    EXPECT_EQ(z.Kniha->CisloVydani, 1);
    EXPECT_EQ(z.Kniha->PocetSvazku, 1);
    // Changing the type replaces the part: the book is gone and an audio part exists.
    z.NastavTyp(TypAudio);
    EXPECT_FALSE(z.Kniha);
    EXPECT_TRUE(z.Audio);
}
