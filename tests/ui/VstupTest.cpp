// What the user types is stored exactly, and what is stored stays as it was: the editors driven
// by real key events (typing, pasting, Tab, Escape) over records, loans, contacts and code lists.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "EditorSupport.h"
#include "StrankySupport.h"
#include "core/media/Ciselniky.h"
#include "ui/TextovePrikazy.h"

using namespace editor;
namespace fs = std::filesystem;

namespace {

// Bytes as the file keeps them.
TNString B(std::string_view s) {
    // Wraps the given string in a TNString; callers pass byte strings, such as those from Radek
    // and Memo, in the form the file fields store.
    return TNString(s);
}
// Serialises one loan by its own Zapis into a ByteWriter and returns the written bytes. The memo
// test takes this snapshot before the loan editor opens and compares it after Uložit, so any field
// the editor rewrote shows up as a difference.
std::string Bajty(const TNMediaPujcka& l) {
    ByteWriter w;
    l.Zapis(w);
    return w.Data();
}

// A text of exactly n bytes made of every byte a line of text may hold (windows-1250 letters,
// the non-breaking space, the soft hyphen, the five unassigned bytes).
std::string Radek(size_t n, int posun = 0) {
    std::string s;
    // Adds one byte per step until the text holds exactly n bytes. Each byte is 0x20 plus (i*7 +
    // posun) mod 0xE0, so it stays in 0x20..0xFF and is never a control byte such as CR, LF or
    // tab. With posun 0 the bytes run 0x20, 0x27, 0x2E and so on. Since 32*7 = 224 = 0xE0, the
    // pattern repeats every 32 bytes, and a different posun gives a different text.
    for (size_t i = 0; s.size() < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(0x20 + (i * 7 + size_t(posun)) % 0xE0);
        s += char(c);
    }
    return s;
}
// Lines of a memo: CR LF breaks, a non-breaking space and a tab in each line.
std::string Memo(size_t n, const char* zlom = "\r\n") {
    // Appends whole lines until the text reaches n bytes. Each line is the prefix, its number,
    // 0xA0, a tab, then 40 bytes of Radek shifted by the line number, then zlom.
    std::string s;
    for (int i = 0; s.size() < n; ++i)
        s += Cp("Řádek ") + std::to_string(i) + "\xA0\t" + Radek(40, i) + zlom;
    // Cuts to exactly n bytes, so the last line may end anywhere, even between the CR and LF of a
    // break. Callers pick CR LF, a lone CR or a lone LF as zlom to store each kind of break.
    s.resize(n);
    return s;
}

// Types without selecting first, so whatever the box already holds stays and the text is added at
// the caret.
void PisDo(QWidget* w, const QString& text) {
    w->setFocus();
    stranky::Pis(w, text);
}

// Keys that select everything in the control, then the text typed over it.
void PrepisKlavesami(QWidget* w, const QString& text) {
    // Ctrl+A selects the whole content first, so the typed text replaces it. The amount and date
    // tests overwrite a stored value this way, as a user would.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    stranky::Pis(w, text);
}

// A real key event that moves the focus on within the page; this is how the tests below make the
// leaving checks run.
void Tab(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Tab);
}

// The record editor's page control. NaZalozku switches its current page directly, without a click,
// so a box on another page becomes visible before it is typed into.
QTabWidget* Zalozky(QWidget* d) {
    return Ov<QTabWidget>(d, "pagec15Vlastnosti");
}
void NaZalozku(QWidget* d, const char* jmeno) {
    Zalozky(d)->setCurrentWidget(Ov<QWidget>(d, jmeno));
}

// Fixture for the editors' input tests. Each test starts from a window opened over empty loans and
// contacts, and Zpravy reads back the messages that rec collected.
class VstupTest : public OknoTest {
  protected:
    // Loans, contacts and the contact selection are reset before Otevri, so the window opens over
    // the cleared lists and no test sees another's data.
    void SetUp() override {
        OknoTest::SetUp();
        Databaze().Pujcky.Reset();
        G().Data().kontakty->Reset();
        G().VyberKontaktu = TNVyberKontaktu();
        Otevri();
    }
    // Returns the collected messages as UTF-8 strings so they compare with literals. The tests
    // stream Zpravy()[0] after EXPECT_TRUE(rec.zpravy.empty()); gtest evaluates that only when the
    // expectation fails, that is, when at least one message exists.
    std::vector<std::string> Zpravy() const {
        std::vector<std::string> v;
        for (const auto& z : rec.zpravy)
            v.push_back(z.TextUtf8());
        return v;
    }
    // Every text field of a record at the longest its file field keeps, the memos beyond what the
    // editor lets the user type, numbers beyond what the boxes take.
    int NejdelsiZaznam(int typ) {
        // Adds a record of the given type, fills it to the extremes and returns its index. The
        // audio, video and book blocks below are filled only where the record's pointer for that
        // part is set.
        TNMediaList& db = Databaze();
        const int j = db.Pridej(typ);
        TNMediaItem& z = db.Zaznamy[j];
        // n starts at 100*j and r increments it before each use, so every field gets its own Radek
        // offset. For j = 2 the first field uses posun 201, the next 202, and so on. Because the
        // texts differ, two fields swapped by the editor would change the file's bytes.
        int n = 100 * j;
        auto r = [&n] { return B(Radek(255, ++n)); };
        z.Kod = r(), z.Nazev = r(), z.PuvodniNazev = r(), z.Interpret = r(), z.Jazyk = r();
        z.ZemePuvodu = r(), z.EAN = r(), z.Homepage = r(), z.FanClubHomepage = r(), z.Umisteni = r();
        // Memos of 3000 and 40000 bytes with CR LF breaks. The typing test relies on 3000 being
        // above the note's 2048-character typing limit.
        z.Poznamka = B(Memo(3000));
        z.Popis = B(Memo(40000));
        // 65535 is the largest amount the amount test accepts (655,35 Kč), and 100 is the top of
        // the rating's range named in the leaving-check message.
        z.PorizovaciCena = 65535;
        z.Pujcovne = 65535;
        z.Hodnoceni = 100;
        // Two dates at the edges: the last day of year 9999, and 29 February of a leap year.
        z.DatumVydani.Nastav(31, 12, 9999);
        z.DatumPorizeni.Nastav(29, 2, 2024);
        z.Original = 2;
        const int o = z.Obaly.Pridej();
        // A cover name of 300 bytes, longer than the 255 bytes of the other single-line fields.
        z.Obaly[o].Nazev = B(Radek(300));
        z.Obaly[o].Poznamka = B(Memo(5000));
        if (z.Audio) {
            TNMediaAudio& a = *z.Audio;
            a.Vydavatel = r(), a.WwwStrankyVydavatele = r(), a.OSA = r();
            const int m = a.Media.Pridej();
            a.Media[m].Oznaceni = r(), a.Media[m].Nazev = r(), a.Media[m].Obsah = B(Memo(255));
            const int s = a.Media[m].Stopy.Pridej();
            TNMediaAudioStopa& t = a.Media[m].Stopy[s];
            t.Nazev = r(), t.Interpret = r(), t.Text = r(), t.Hudba = r(), t.Komprese = r();
            // The audio track's description uses lone CR breaks and the video medium's content
            // uses lone LF breaks, so each kind of break a stored file may hold passes through the
            // editor.
            t.Popis = B(Memo(40000, "\r"));
            t.Cislo = 65535, t.DelkaMinuty = 255, t.DelkaSekundy = 59;
            t.DatovyTok = 2000000000, t.VelikostSouboru = 1234567;
        }
        if (z.Video) {
            TNMediaVideo& v = *z.Video;
            // The list of pointers lets one loop give every listed string field of the video part
            // its own r() text.
            for (TNString* t : {&v.Distributor, &v.WwwStrankyDistributora, &v.Producent, &v.Namet, &v.Scenar,
                                &v.Kamera, &v.Hudba, &v.Zvuk, &v.OSA, &v.WwwStrankyIMDB})
                *t = r();
            v.Delka = 123456;
            const int p = v.Postavy.Pridej();
            v.Postavy[p].Herec = r(), v.Postavy[p].Postava = r(), v.Postavy[p].TypPostavy = 3;
            const int m = v.Media.Pridej();
            v.Media[m].Oznaceni = r(), v.Media[m].Nazev = r(), v.Media[m].Obsah = B(Memo(255, "\n"));
            const int s = v.Media[m].Stopy.Pridej();
            TNMediaVideoStopa& t = v.Media[m].Stopy[s];
            t.Nazev = r(), t.Komprese = r(), t.KompreseZvuku = r(), t.Rozliseni = r();
            t.Popis = B(Memo(40000));
            t.Delka = 255, t.DatovyTok = 2000000000, t.VelikostSouboru = 9999999;
        }
        if (z.Kniha) {
            TNMediaKniha& k = *z.Kniha;
            for (TNString* t : {&k.WwwStrankyAutora, &k.NarodnostAutora, &k.MistoNarozeniAutora,
                                &k.Prekladatel, &k.Ilustrator, &k.Nakladatelstvi, &k.ISBN, &k.FormatKnihy})
                *t = r();
            // A publisher page of 3000 bytes and, below, a chapter description of 70000 bytes,
            // both far beyond the 255-byte fields.
            k.WwwStrankyNakladatelstvi = B(Radek(3000));
            k.UdajeOAutorovi = B(Memo(9000));
            k.CisloVydani = 65535, k.PocetStran = 65535, k.PocetSvazku = 65535;
            k.DatumNarozeniAutora.Nastav(1, 1, 1900);
            const int c = k.Kapitoly.Pridej();
            k.Kapitoly[c].Nazev = r(), k.Kapitoly[c].Popis = B(Memo(70000));
            k.Kapitoly[c].Cislo = 65535;
        }
        return j;
    }
};

} // namespace

// Saving every record unchanged must give back the same file bytes, apart from the modification
// times, for the sample data and for the over-long records alike.
TEST_F(VstupTest, OpeningEveryRecordAndSavingItUnchangedLeavesTheFileAsItWas) {
    TNMediaList& db = Databaze();
    // The sample records come first, then one longest record per type, so both ordinary and
    // extreme values pass through the editors.
    db.VlozUkazkoveZaznamy();
    for (int typ : {TypAudio, TypVideo, TypKniha})
        NejdelsiZaznam(typ);
    // A category name longer than the page's box, from automatic filling.
    db.Kategorie.Pridej(Radek(200));
    TNDatumCas ulozeno;
    ulozeno.Nastav(1, 2, 2020);
    // Both serialisations use the same fixed ulozeno time, so the written save time itself cannot
    // differ between pred and po.
    const std::string pred = db.ZapisData(ulozeno);
    std::vector<TNDatumCas> zmeneno;
    for (int j = 0; j < db.Zaznamy.Pocet(); ++j) {
        SCOPED_TRACE(j);
        // Each record's modification time is kept before its editor saves it, so the check below
        // can confirm the save stamped a new one.
        zmeneno.push_back(db.Zaznamy[j].Zmeneno);
        EXPECT_TRUE(Editor(j, db.Zaznamy[j].Typ,
                           [](TfrmUnidlg* d) { QTest::mouseClick(d->btnUlozit, Qt::LeftButton); }));
    }
    // The category page is saved as well, holding a category name of 200 bytes that is longer than
    // the page's box.
    EXPECT_TRUE(
        VDialogu("Kategorie", 0, 0, [](TfrmUnidlg* d) { QTest::mouseClick(d->btnUlozit, Qt::LeftButton); }));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
    // Only the modification time of each record is new.
    for (int j = 0; j < db.Zaznamy.Pocet(); ++j) {
        // The save must have changed Zmeneno. Putting the old value back removes the one expected
        // difference before the whole file is compared.
        EXPECT_FALSE(db.Zaznamy[j].Zmeneno == zmeneno[size_t(j)]);
        db.Zaznamy[j].Zmeneno = zmeneno[size_t(j)];
    }
    const std::string po = db.ZapisData(ulozeno);
    // Equal sizes are asserted first because std::mismatch with three iterators reads pred as far
    // as po reaches, which is only valid when pred is at least as long.
    ASSERT_EQ(po.size(), pred.size());
    // On a difference, the message gives the offset of the first differing byte from the start of
    // the written data.
    EXPECT_TRUE(po == pred) << "first difference at byte "
                            << std::mismatch(po.begin(), po.end(), pred.begin()).first - po.begin();
}

TEST_F(VstupTest, MemosOfContactAndLoanKeepTheirBytesAndAnEditKeepsTheLineBreaks) {
    TNKontakty& k = *G().Data().kontakty;
    const int c = k.Pridej("Jana");
    // A stored note with a CR LF break and a non-breaking space inside a line.
    k[c].Poznamka = B(Cp("první řádek\r\ndruhý\xA0řádek"));
    TNMediaPujcky& p = Databaze().Pujcky;
    const int l = p.Pridej();
    p[l].Nazev = B("Kniha");
    p[l].CeleJmeno = B("Jan");
    p[l].Poznamka = B("vrátí\r\nv pondělí");
    p[l].PujcenoDne.Nastav(1, 3, 2026);
    p[l].MaVratitDne.Nastav(15, 3, 2026);
    // The loan's full bytes are taken before its editor opens; after a save without changes they
    // must match exactly.
    const std::string pred = Bajty(p[l]);
    EXPECT_TRUE(VDialogu("NovyKontakt", c, 0,
                         [](TfrmUnidlg* d) { QTest::mouseClick(d->btnUlozit, Qt::LeftButton); }));
    EXPECT_EQ(k[c].Poznamka.Str(), Cp("první řádek\r\ndruhý\xA0řádek"));
    // An existing loan is opened by its Id with argument -1. The new-loan dialog further down
    // passes index -1 and the record index instead.
    EXPECT_TRUE(VDialogu("Pujcka", p[l].Id, -1,
                         [](TfrmUnidlg* d) { QTest::mouseClick(d->btnUlozit, Qt::LeftButton); }));
    EXPECT_EQ(Bajty(p[l]), pred);
    // Typing at the end keeps the stored CR LF and the non-breaking space.
    EXPECT_TRUE(VDialogu("NovyKontakt", c, 0, [](TfrmUnidlg* d) {
        auto* m = Ov<QPlainTextEdit>(d, "memo7Poznamka");
        m->setFocus();
        // Ctrl+End puts the caret after the last character, so Return starts a new line after the
        // stored ones. The stored break must stay CR LF, and the new break is stored as CR LF too.
        QTest::keyClick(m, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m, Qt::Key_Return);
        stranky::Pis(m, QStringLiteral("x"));
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    EXPECT_EQ(k[c].Poznamka.Str(), Cp("první řádek\r\ndruhý\xA0řádek\r\nx"));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
}

TEST_F(VstupTest, StoredValuesLongerThanTheBoxesStayAndTypingKeepsTheLimits) {
    TNMediaList& db = Databaze();
    const int j = NejdelsiZaznam(TypVideo);
    // A full copy of the record as stored, for comparing fields after the editor saves.
    const TNMediaItem pred = db.Zaznamy[j];
    QString kod, poznamka;
    EXPECT_TRUE(Editor(j, TypVideo, [&](TfrmUnidlg* d) {
        // The code box must show all 255 stored bytes, even though typing stops at 128 (checked
        // for a new record below).
        kod = Ov<QLineEdit>(d, "edit15Kod")->text();
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15VideoDelka")->text(), QStringLiteral("123456"));
        // A key pressed in the note beyond its limit is refused: the stored note stays whole.
        auto* m = Ov<QPlainTextEdit>(d, "memo15Poznamka");
        m->setFocus();
        // The stored note has 3000 bytes, above the 2048 the note box lets a user type. This
        // keystroke is therefore refused, and the longer stored note stays whole.
        stranky::Pis(m, QStringLiteral("x"));
        poznamka = m->toPlainText();
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    EXPECT_EQ(kod.size(), 255);
    // The box shows each CR LF as one line break, so its length is the stored note's length with
    // every CR LF counted as one character.
    EXPECT_EQ(poznamka.size(), Q(pred.Poznamka).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).size());
    const TNMediaItem& z = db.Zaznamy[j];
    EXPECT_TRUE(z.Kod == pred.Kod);
    EXPECT_TRUE(z.EAN == pred.EAN);
    EXPECT_TRUE(z.Poznamka == pred.Poznamka);
    EXPECT_EQ(z.Video->Delka, 123456);

    // Typed text keeps to the boxes' limits: 128 for the code, 2048 for the note.
    EXPECT_TRUE(Editor(-1, TypAudio, [&](TfrmUnidlg* d) {
        PisDo(Ov<QLineEdit>(d, "edit15Nazev"), QStringLiteral("Nový"));
        // 130 characters are typed; the box keeps the first 128 and drops the last two keystrokes.
        PisDo(Ov<QLineEdit>(d, "edit15Kod"), QString(130, QLatin1Char('k')));
        auto* m = Ov<QPlainTextEdit>(d, "memo15Poznamka");
        // A 3000-character paste is cut to the note's 2048 characters. The 'q' typed after it
        // finds the note full and is dropped, so the stored note ends with 'p'.
        QApplication::clipboard()->setText(QString(3000, QLatin1Char('p')));
        m->setFocus();
        QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
        stranky::Pis(m, QStringLiteral("q"));
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    // Index -1 opened the editor for a new record, which is appended, so it is read back as the
    // last one.
    const TNMediaItem& novy = db.Zaznamy[db.Zaznamy.Pocet() - 1];
    EXPECT_EQ(novy.Kod.Str(), std::string(128, 'k'));
    EXPECT_EQ(novy.Poznamka.Str(), std::string(2048, 'p'));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
}

TEST_F(VstupTest, ContactAndLoanBoxesTakeNoMoreThanTheirFileFieldsHold) {
    TNKontakty& k = *G().Data().kontakty;
    // 300 characters, more than the 255 that a contact's or a loan's file field holds.
    const QString dlouhy(300, QLatin1Char('s'));
    EXPECT_TRUE(VDialogu("NovyKontakt", -1, -1, [&](TfrmUnidlg* d) {
        PisDo(Ov<QLineEdit>(d, "edit7CeleJmeno"), QStringLiteral("Jana"));
        for (const char* e : {"edit7Skype", "edit7Pomocne1", "edit7Pomocne2", "edit7Pomocne3"})
            PisDo(Ov<QLineEdit>(d, e), dlouhy);
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    ASSERT_EQ(k.Pocet(), 1);
    // Each of the four boxes was given 300 characters and must keep 255.
    for (const TNString* t : {&k[0].Skype, &k[0].Pomocne1, &k[0].Pomocne2, &k[0].Pomocne3})
        EXPECT_EQ(t->Str(), std::string(255, 's'));

    // Here the dialog's argument is the record index, and the new loan is made for that record.
    const int film = Pridej(TypKniha, "Babička");
    EXPECT_TRUE(VDialogu("Pujcka", -1, film, [&](TfrmUnidlg* d) {
        PisDo(Ov<QLineEdit>(d, "edit21CeleJmeno"), QStringLiteral("Jan"));
        auto* m = Ov<QPlainTextEdit>(d, "memo21Poznamka");
        // Worked limit: 100 'a', then a break stored as a single LF byte, then the 300-character
        // paste cut to 154 's'. That gives 100 + 1 + 154 = 255 bytes.
        PisDo(m, QString(100, QLatin1Char('a')));
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::clipboard()->setText(dlouhy);
        QTest::keyClick(m, Qt::Key_V, Qt::ControlModifier);
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    TNMediaPujcky& p = Databaze().Pujcky;
    ASSERT_EQ(p.Pocet(), 1);
    EXPECT_EQ(p[0].Poznamka.Str(), std::string(100, 'a') + "\n" + std::string(154, 's'));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
}

TEST_F(VstupTest, AmountsKeepTheirHalereAndTellTheOneLimitWhereTheyAreTyped) {
    const int film = Pridej(TypKniha, "Babička");
    TNMediaPujcky& p = Databaze().Pujcky;
    const int l = p.Pridej();
    p[l].Nazev = B("Babička");
    p[l].CeleJmeno = B("Jan");
    // Amounts are kept in halere: 1205 shows as 12 Kč 05 h and 5 as 0 Kč 05 h, so both halere
    // boxes must read "05".
    p[l].Pujcovne = 1205;
    p[l].Splaceno = 5;
    p[l].PujcenoDne.Nastav(1, 3, 2026);
    p[l].MaVratitDne.Nastav(15, 3, 2026);
    QStringList videno;
    EXPECT_TRUE(VDialogu("Pujcka", p[l].Id, -1, [&](TfrmUnidlg* d) {
        for (const char* kc : {"edit21Pujcovne", "edit21Splaceno"}) {
            Ov<QLineEdit>(d, kc)->setFocus();
            // Tab from a crowns box must land on its halere box, whose name is the crowns box's
            // name with "Halere" appended.
            Tab(QApplication::focusWidget());
            QWidget* h = QApplication::focusWidget();
            ASSERT_EQ(h->objectName(), QString::fromLatin1(kc) + QStringLiteral("Halere"));
            // A letter typed into the halere box is refused, and leaving the box with Tab must not
            // reformat it, so all four recorded texts read "05".
            QTest::keyClick(h, Qt::Key_A);
            videno << static_cast<QLineEdit*>(h)->text();
            Tab(h);
            videno << static_cast<QLineEdit*>(h)->text();
        }
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    EXPECT_EQ(videno.join(QLatin1Char('|')), QStringLiteral("05|05|05|05"));
    EXPECT_EQ(p[l].Pujcovne, 1205);
    EXPECT_EQ(p[l].Splaceno, 5);
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];

    // One limit, told when the box is left: what the file keeps, 655,35 Kč.
    struct Pripad {
        // Each case opens a page (stranka, index, argument) and types korun into kc, and also
        // haleru into hal when it is set. zprava is the expected message, or nullptr for none, and
        // fokus is the box that must hold the focus afterwards.
        const char* stranka;
        int32_t index, argument;
        const char *kc, *hal, *korun, *haleru, *zprava, *fokus;
    };
    // Worked limits: 700 Kč and 656 Kč already exceed 655 Kč and are reported when the crowns box
    // is left. 655 Kč 36 h is 65536 halere and is reported from the halere box. 655 Kč 35 h is
    // 65535, the largest value, and passes without a message.
    const Pripad pripady[] = {
        {"ZaznamAudioVideoKniha", film, TypKniha, "edit15PorizovaciCena", "edit15PorizovaciCenaHalere", "700",
         nullptr, "Hodnota položky Pořizovací cena musí být mezi 0 a 655,35 Kč!", "edit15PorizovaciCena"},
        {"ZaznamAudioVideoKniha", film, TypKniha, "edit15Pujcovne", "edit15PujcovneHalere", "655", "36",
         "Hodnota položky Půjčovné musí být mezi 0 a 655,35 Kč!", "edit15PujcovneHalere"},
        {"Pujcka", p[l].Id, -1, "edit21Pujcovne", "edit21PujcovneHalere", "656", nullptr,
         "Hodnota položky Půjčovné musí být mezi 0 a 655,35 Kč!", "edit21Pujcovne"},
        {"Pujcka", p[l].Id, -1, "edit21Splaceno", "edit21SplacenoHalere", "655", "35", nullptr, nullptr},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.kc);
        rec.zpravy.clear();
        QString fokus, text;
        VDialogu(c.stranka, c.index, c.argument, [&](TfrmUnidlg* d) {
            // The record editor's price boxes are on its basic page, which must be current before
            // they are typed into.
            if (std::string_view(c.stranka) != "Pujcka") NaZalozku(d, "tab15Zakladni");
            auto* kc = Ov<QLineEdit>(d, c.kc);
            PrepisKlavesami(kc, QString::fromLatin1(c.korun));
            Tab(kc);
            if (c.haleru) {
                auto* h = Ov<QLineEdit>(d, c.hal);
                PrepisKlavesami(h, QString::fromLatin1(c.haleru));
                Tab(h);
            }
            // Read after leaving: the box named in fokus must hold the focus, and its text must
            // have been reset.
            fokus = QApplication::focusWidget()->objectName();
            if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) text = e->text();
        });
        if (!c.zprava) {
            EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
            continue;
        }
        EXPECT_EQ(Zpravy(), std::vector<std::string>{std::string(c.zprava) +
                                                     "\nHodnota bude automaticky nastavena na 0."});
        EXPECT_EQ(fokus, QString::fromLatin1(c.fokus));
        // The reset value may show as "0" or as "00", so either is accepted.
        EXPECT_TRUE(text == QStringLiteral("0") || text == QStringLiteral("00")) << text.toStdString();
    }
}

TEST_F(VstupTest, LeavingChecksRunOnlyWhenTheUserMovesOnWithinThePage) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypAudio, "Alfa");
    db.Zaznamy[j].Hodnoceni = 40;
    // "150" and Escape: the dialog closes, nothing is said, nothing changes.
    EXPECT_FALSE(Editor(j, TypAudio, [](TfrmUnidlg* d) {
        auto* e = Ov<QLineEdit>(d, "edit15Hodnoceni");
        PrepisKlavesami(e, QStringLiteral("150"));
        // Escape cancels the dialog: it closes, Editor returns false, the value left in the box
        // raises no message, and the stored rating 40 stays.
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    }));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
    EXPECT_EQ(db.Zaznamy[j].Hodnoceni, 40);
    // "150" and Tab: the check runs.
    Editor(j, TypAudio, [](TfrmUnidlg* d) {
        auto* e = Ov<QLineEdit>(d, "edit15Hodnoceni");
        PrepisKlavesami(e, QStringLiteral("150"));
        // Tab within the page runs the check: the focus stays in the rating box, and one message
        // states the 0 to 100 range and the reset to 0. The Editor result is not checked here.
        Tab(e);
        EXPECT_EQ(QApplication::focusWidget(), e);
    });
    EXPECT_EQ(
        Zpravy(),
        std::vector<std::string>{
            "Hodnota položky Hodnocení musí být mezi 0 a 100!\nHodnota bude automaticky nastavena na 0."});

    // A code-list entry or a contact group emptied and Enter pressed: refused, the list stays.
    db.Kategorie.Vymaz();
    // The lists are rebuilt so that index 0, which the pages below are opened with, is "Drama" for
    // categories and "Rodina" for groups.
    db.Kategorie.Pridej("Drama");
    TNKontakty& k = *G().Data().kontakty;
    k.Skupiny.NovaSkupina(0xFFFFFF, "", "Rodina");
    struct Pripad {
        const char *stranka, *edit, *zprava;
    };
    for (const Pripad& c : {Pripad{"Kategorie", "edit26Kategorie", "Kategorie musí být pojmenována!"},
                            Pripad{"SkupinyKontaktu", "edit8Nazev", "Skupina musí být pojmenována!"}}) {
        SCOPED_TRACE(c.stranka);
        rec.zpravy.clear();
        bool otevreno = false;
        // Enter on an emptied name is refused, so the dialog must still be visible. Only the
        // Escape after it closes the dialog, so VDialogu reports no save.
        EXPECT_FALSE(VDialogu(c.stranka, 0, 0, [&](TfrmUnidlg* d) {
            auto* e = Ov<QLineEdit>(d, c.edit);
            e->setFocus();
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Backspace);
            QTest::keyClick(e, Qt::Key_Return);
            otevreno = d->isVisible();
            QTest::keyClick(e, Qt::Key_Escape);
        }));
        EXPECT_TRUE(otevreno);
        EXPECT_EQ(Zpravy(), std::vector<std::string>{c.zprava});
    }
    // After both refusals and Escapes, the names at index 0 are unchanged.
    EXPECT_EQ(db.Kategorie[0].Nazev.Str(), "Drama");
    EXPECT_EQ(k.Skupiny[0].Nazev.Str(), "Rodina");
}

TEST_F(VstupTest, TypedDatesAreTakenWholeAndAnUnfinishedOneIsRefusedOnLeaving) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypAudio, "Alfa");
    // All three pages start from a stored 16.12.2026, so any other date read back comes from the
    // typing below.
    db.Zaznamy[j].DatumPorizeni.Nastav(16, 12, 2026);
    TNKontakty& k = *G().Data().kontakty;
    const int c = k.Pridej("Jana");
    k[c].DatumNarozeni.Nastav(16, 12, 2026);
    TNMediaPujcky& p = Databaze().Pujcky;
    const int l = p.Pridej();
    p[l].Nazev = B("Alfa");
    p[l].CeleJmeno = B("Jan");
    p[l].PujcenoDne.Nastav(16, 12, 2026);
    p[l].MaVratitDne.Nastav(31, 12, 2026);
    struct Stranka {
        const char* nazev;
        int32_t index, argument;
        const char* datum;
        std::function<QDate()> ulozene;
    };
    // Turns the stored day, month and year fields into a QDate for comparison.
    auto qd = [](const TNDatumCas& d) { return QDate(d.Rok, d.Mesic, d.Den); };
    // Each entry opens one page, and its ulozene reads back the date that the page's save stored.
    const Stranka stranky[] = {
        {"ZaznamAudioVideoKniha", j, TypAudio, "date15DatumPorizeni",
         [&] { return qd(db.Zaznamy[j].DatumPorizeni); }},
        {"NovyKontakt", c, 0, "date7DatumNarozeni", [&] { return qd(k[c].DatumNarozeni); }},
        {"Pujcka", p[l].Id, -1, "date21PujcenoDne", [&] { return qd(p[l].PujcenoDne); }},
    };
    for (const Stranka& s : stranky) {
        SCOPED_TRACE(s.nazev);
        rec.zpravy.clear();
        // Over the selected date, in the shown format.
        QDate po;
        EXPECT_TRUE(VDialogu(s.nazev, s.index, s.argument, [&](TfrmUnidlg* d) {
            auto* e = Ov<QDateEdit>(d, s.datum);
            if (std::string_view(s.nazev) == "ZaznamAudioVideoKniha") NaZalozku(d, "tab15Zakladni");
            // The whole date is typed in the box's own display format over the selected content,
            // so the step holds for any part order the format uses.
            PrepisKlavesami(e, QDate(2019, 3, 15).toString(e->displayFormat()));
            Tab(e);
            po = e->date();
            QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
        }));
        EXPECT_EQ(po, QDate(2019, 3, 15));
        EXPECT_EQ(s.ulozene(), QDate(2019, 3, 15));
        // Clicking into the field and typing the digits over the date shown.
        EXPECT_TRUE(VDialogu(s.nazev, s.index, s.argument, [&](TfrmUnidlg* d) {
            auto* e = Ov<QDateEdit>(d, s.datum);
            if (std::string_view(s.nazev) == "ZaznamAudioVideoKniha") NaZalozku(d, "tab15Zakladni");
            auto* text = e->findChild<QLineEdit*>();
            // Clicks at the left edge of the inner text, then types only the digits of the date in
            // display order; for a format "dd.MM.yyyy" that is "28112020".
            QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, text->height() / 2));
            // The keys go to whichever widget the click gave the focus.
            stranky::Pis(QApplication::focusWidget(),
                         QDate(2020, 11, 28)
                             .toString(e->displayFormat())
                             .remove(QRegularExpression(QStringLiteral("[^0-9]"))));
            QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
        }));
        EXPECT_EQ(s.ulozene(), QDate(2020, 11, 28));
        EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
        // A partial or impossible date: refused on leaving, the date stays, the focus too.
        for (const QString& spatne :
             {QDate(2019, 3, 15).toString(QStringLiteral("dd.MM.yy")), QStringLiteral("31.02.2019")}) {
            rec.zpravy.clear();
            QString fokus;
            QDate zustalo;
            VDialogu(s.nazev, s.index, s.argument, [&](TfrmUnidlg* d) {
                auto* e = Ov<QDateEdit>(d, s.datum);
                if (std::string_view(s.nazev) == "ZaznamAudioVideoKniha") NaZalozku(d, "tab15Zakladni");
                // Two bad entries: a two-digit year, which leaves the date unfinished, and 31
                // February, which does not exist.
                QString t = spatne;
                // For formats that do not start with the day, the dots become slashes; the order
                // of the parts stays as typed.
                if (!e->displayFormat().startsWith(QLatin1Char('d')))
                    t.replace(QLatin1Char('.'), QLatin1Char('/'));
                PrepisKlavesami(e, t);
                Tab(e);
                fokus = QApplication::focusWidget()->objectName();
                zustalo = e->date();
            });
            // Each bad entry must raise exactly one error, keep the focus in the date box, and
            // leave the date at 28.11.2020. That value comes from the save in the previous step,
            // so this check depends on running after it.
            ASSERT_EQ(rec.zpravy.size(), 1u) << spatne.toStdString();
            EXPECT_EQ(rec.zpravy[0].TitulekUtf8(), "Chyba");
            EXPECT_TRUE(rec.zpravy[0].TextUtf8().starts_with("Zadané datum není celé nebo neexistuje!"));
            EXPECT_EQ(fokus, QString::fromLatin1(s.datum));
            EXPECT_EQ(zustalo, QDate(2020, 11, 28));
        }
    }
}

TEST_F(VstupTest, LoanDueBeforeItWasLentIsRefused) {
    const int film = Pridej(TypKniha, "Babička");
    QString fokus;
    bool otevreno = false;
    EXPECT_FALSE(VDialogu("Pujcka", -1, film, [&](TfrmUnidlg* d) {
        PisDo(Ov<QLineEdit>(d, "edit21CeleJmeno"), QStringLiteral("Jan"));
        auto* pujceno = Ov<QDateEdit>(d, "date21PujcenoDne");
        auto* vratit = Ov<QDateEdit>(d, "date21MaVratitDne");
        // The due date, 14.3.2026, is one day before the lent date, 15.3.2026.
        PrepisKlavesami(pujceno, QDate(2026, 3, 15).toString(pujceno->displayFormat()));
        PrepisKlavesami(vratit, QDate(2026, 3, 14).toString(vratit->displayFormat()));
        // Uložit is refused: the dialog stays open, the focus goes to the due date, and one
        // message explains the required order of the dates.
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
        otevreno = d->isVisible();
        fokus = QApplication::focusWidget()->objectName();
    }));
    EXPECT_TRUE(otevreno);
    EXPECT_EQ(fokus, QStringLiteral("date21MaVratitDne"));
    ASSERT_EQ(rec.zpravy.size(), 1u);
    EXPECT_EQ(
        rec.zpravy[0].TextUtf8(),
        "Datum \"Má vrátit dne\" nemůže být dřívější než datum \"Půjčeno dne\"!\nOpravte datum, do kdy má "
        "být půjčka vrácena.");
    // No loan is created, and the book record is not marked as lent.
    EXPECT_EQ(Databaze().Pujcky.Pocet(), 0);
    EXPECT_FALSE(Databaze().Zaznamy[film].Pujceno);
}

TEST_F(VstupTest, LoanReturnedFromTheRecordEditorStaysReturnedAfterZavrit) {
    TNMediaList& db = Databaze();
    const int j = Pridej(TypVideo, "Pelíšky");
    const int l = db.Pujcky.Pridej();
    db.Pujcky[l].Nazev = B("Pelíšky");
    db.Pujcky[l].CeleJmeno = B("Jan");
    // The record is marked as lent under this loan's Id, so its editor's loan button opens this
    // loan.
    db.Zaznamy[j].Pujceno = true;
    db.Zaznamy[j].IdPujcky = db.Pujcky[l].Id;
    EXPECT_FALSE(Editor(j, TypVideo, [](TfrmUnidlg* d) {
        NaZalozku(d, "tab15Ostatni");
        // The callback is registered before the click that opens the loan dialog, the same order
        // VDialogu uses. It ticks the returned box and saves the loan.
        stranky::Potom([] {
            TfrmUnidlg* pujcka = Horni();
            ASSERT_NE(pujcka, nullptr);
            pujcka->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(pujcka, 2000));
            stranky::Klik("check21Vraceno");
            QTest::mouseClick(pujcka->btnUlozit, Qt::LeftButton);
        });
        QTest::mouseClick(Ov<QPushButton>(d, "btn15Pujcka"), Qt::LeftButton);
        // Back in the record editor, the lent box already reads "NE" once the loan has been
        // returned.
        EXPECT_EQ(Ov<QLineEdit>(d, "edit15Pujceno")->text(), QStringLiteral("NE"));
        // The record editor is closed with Zavřít rather than Uložit, and Editor returns false.
        // Even so, the loan must stay returned, the record must no longer be lent, and the
        // database must be marked as changed.
        QTest::mouseClick(d->btnZavrit, Qt::LeftButton);
    }));
    EXPECT_TRUE(db.Pujcky[l].Vraceno);
    EXPECT_FALSE(db.Zaznamy[j].Pujceno);
    EXPECT_TRUE(db.Upraveno);
}

TEST_F(VstupTest, RecordOfAnUnknownTypeOpensNothing) {
    TNMediaList& db = Databaze();
    // A record of type 5, put in the list and then selected by a click on the first row.
    const int j = db.Pridej(5);
    db.Zaznamy[j].Nazev = B("Neznámý");
    db.OznacZmenu(true, false);
    okno->ObnovSeznam();
    QTest::mouseClick(okno->Seznam()->viewport(), Qt::LeftButton, {},
                      QPoint(30, okno->Seznam()->VyskaRadku() / 2));
    bool otevreno = false;
    // If any dialog does open, the callback notes it and closes it, so the test does not stop
    // there.
    stranky::Potom([&] {
        if (TfrmUnidlg* d = Horni()) {
            otevreno = true;
            d->btnZavritClick();
        }
    });
    okno->findChild<QAction*>("mnuDBUpravit")->trigger();
    // A short wait lets queued events run before the result is read.
    QTest::qWait(10);
    EXPECT_FALSE(otevreno);
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
}

TEST_F(VstupTest, CoverAddedBeforeTheFirstSaveIsImportedAndKeptByTheSave) {
    // "Nová databáze": a catalogue without a file name, as at the first start.
    rec.setNextAnswer(seam::Odpoved::Ne);
    ASSERT_TRUE(G().NovaDatabazePrikaz());
    ASSERT_TRUE(Databaze().Soubor.empty());
    rec.zpravy.clear();
    const std::string foto = home.dir() / "foto.jpg";
    // A JPEG of 600 by 800 pixels is written as the picture to add.
    WriteFile(foto, Jpeg(600, 800));
    EXPECT_TRUE(Editor(-1, TypKniha, [&](TfrmUnidlg* d) {
        PisDo(Ov<QLineEdit>(d, "edit15Nazev"), QStringLiteral("S obalem"));
        NaZalozku(d, "tab15Obaly");
        QTest::mouseClick(Ov<QPushButton>(d, "btn15PridatObal"), Qt::LeftButton);
        // The file name is set just before the button that asks for one.
        rec.setNextFileName(foto);
        QTest::mouseClick(Ov<QPushButton>(d, "btn15VlozitObalZDisku"), Qt::LeftButton);
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    EXPECT_TRUE(rec.zpravy.empty()) << Zpravy()[0];
    TNMediaList& db = Databaze();
    ASSERT_EQ(db.Zaznamy.Pocet(), 1);
    const TNMediaObal& o = db.Zaznamy[0].Obaly[0];
    // The cover must have a stored file name and a thumbnail. The file under that name in
    // SlozkaObalu must have the same bytes as the source picture.
    ASSERT_FALSE(o.Soubor.Prazdny());
    EXPECT_FALSE(o.Nahled.Prazdny());
    EXPECT_EQ(ReadFile(G().SlozkaObalu() + o.Soubor.Str()), ReadFile(foto));
    // The first save takes the picture into the new file's covers folder.
    rec.setNextFileName(home.dir() / "prvni.dtb");
    ASSERT_TRUE(G().UlozDatabaziJakoPrikaz());
    EXPECT_EQ(ReadFile(home.dir() / ("obaly_prvni.dtb/" + o.Soubor.Str())), ReadFile(foto));
}

TEST_F(VstupTest, RecordsRemovedForGoodTakeTheirPicturesWithTheSave) {
    TNMediaList& db = Databaze();
    const std::string slozka = db.VratSlozkuObalu();
    // Writes a 40 by 30 JPEG into the covers folder and adds a cover to record j that names that
    // file, with a thumbnail.
    auto obal = [&](int j, const std::string& soubor) {
        WriteFile(slozka + soubor, Jpeg(40, 30));
        const int i = db.Zaznamy[j].Obaly.Pridej();
        db.Zaznamy[j].Obaly[i].Soubor = TNString(soubor);
        db.Zaznamy[j].Obaly[i].Nahled = TNString(Jpeg(40, 30));
    };
    const int a = Pridej(TypAudio, "A");
    obal(a, "a.jpg");
    const int b = Pridej(TypAudio, "B");
    // B and C share "spolecny.jpg", while "a.jpg" belongs to A alone.
    obal(b, "spolecny.jpg");
    const int c = Pridej(TypVideo, "C");
    obal(c, "spolecny.jpg");
    // A and B are marked as removed; page 2 of the main window must then list exactly these two.
    db.Zaznamy[a].Smazano = db.Zaznamy[b].Smazano = true;
    okno->ObnovSeznam();
    okno->ZobrazZalozku(2);
    ASSERT_EQ(Nazvy(), (std::vector<std::string>{"A", "B"}));
    TSeznam* s = okno->Seznam();
    s->setFocus();
    // Select all, then Delete, with the confirmation answered "Ano", removes both for good and
    // leaves C as the only record.
    okno->findChild<QAction*>("mnuVybratVse")->trigger();
    rec.setNextAnswer(seam::Odpoved::Ano);
    QTest::keyClick(s, Qt::Key_Delete);
    ASSERT_EQ(db.Zaznamy.Pocet(), 1);
    // Until the save the file on disk still names them.
    EXPECT_TRUE(fs::exists(slozka + "a.jpg"));
    // Only the save deletes pictures: "a.jpg" goes, while "spolecny.jpg" stays because C still
    // names it.
    ASSERT_TRUE(G().UlozDatabaziPrikaz());
    EXPECT_FALSE(fs::exists(slozka + "a.jpg"));
    EXPECT_TRUE(fs::exists(slozka + "spolecny.jpg")) << "C still uses it";
}

TEST_F(VstupTest, TextWindows1250CannotHoldIsRefusedWithOneMessageInEveryTextControl) {
    TNMediaList& db = Databaze();
    // One record of each type with one item in every sub-list, so that every memo is enabled.
    std::map<int, int> zaznamy;
    // Each record gets one cover plus, depending on type, one medium with one track or one
    // chapter, so the memos for those items are enabled.
    for (int typ : {TypAudio, TypVideo, TypKniha}) {
        const int j = Pridej(typ, "Záznam");
        TNMediaItem& z = db.Zaznamy[j];
        z.Obaly.Pridej();
        if (z.Audio) z.Audio->Media[z.Audio->Media.Pridej()].Stopy.Pridej();
        if (z.Video) z.Video->Media[z.Video->Media.Pridej()].Stopy.Pridej();
        if (z.Kniha) z.Kniha->Kapitoly.Pridej();
        zaznamy[typ] = j;
    }
    TNKontakty& k = *G().Data().kontakty;
    const int c = k.Pridej("Jana");
    TNMediaPujcky& p = db.Pujcky;
    const int l = p.Pridej();
    p[l].Nazev = B("Kniha");
    p[l].CeleJmeno = B("Jan");
    // The exact message expected once for each refused input.
    const std::string zprava =
        "Text obsahuje znaky, které databáze neumí uložit, a nebyl proto vložen!\nPoužít lze "
        "písmena české a středoevropské abecedy, číslice a běžné znaky (kódování "
        "windows-1250).";
    // Every way in: Ctrl+V, the pop-up menu's "Vložit", a typed character; Czech goes in.
    auto zkus = [&](TfrmUnidlg* d, const char* jmeno) {
        SCOPED_TRACE(jmeno);
        auto* w = Ov<QWidget>(d, jmeno);
        // Makes every tab page that holds w current, from the innermost outwards. A page's parent
        // is the tab widget's internal stack, so the tab widget itself is the page's grandparent.
        for (QWidget* p = w; p; p = p->parentWidget())
            if (auto* z = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget()
                                                                      : nullptr))
                if (z->indexOf(p) >= 0) z->setCurrentWidget(p);
        // Reads either kind of box, since the list mixes line edits and memos.
        auto text = [w] {
            auto* m = qobject_cast<QPlainTextEdit*>(w);
            return m ? m->toPlainText() : static_cast<QLineEdit*>(w)->text();
        };
        PrepisKlavesami(w, QStringLiteral("abc"));
        rec.zpravy.clear();
        // The paste contains characters windows-1250 cannot hold, so the whole paste is refused:
        // "abc" stays and one message is raised.
        QApplication::clipboard()->setText(QString::fromUtf8("España – Москва"));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(text(), QStringLiteral("abc"));
        EXPECT_EQ(Zpravy(), std::vector<std::string>{zprava});
        // The menu's paste command and a typed "ж" must be refused in the same way, each with its
        // own message, for three messages in all.
        ProvedTextovyPrikaz(w, TextovyPrikaz::Vlozit);
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString::fromUtf8("ж"), Qt::NoModifier);
        EXPECT_EQ(text(), QStringLiteral("abc"));
        EXPECT_EQ(rec.zpravy.size(), 3u);
        // Czech letters and the en dash go in, by paste and by typing, with no new message, giving
        // "abcŽluťoučký – kůňž".
        QApplication::clipboard()->setText(QString::fromUtf8("Žluťoučký – kůň"));
        QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
        stranky::Pis(w, QString::fromUtf8("ž"));
        EXPECT_EQ(text(), QString::fromUtf8("abcŽluťoučký – kůňž"));
        EXPECT_EQ(rec.zpravy.size(), 3u);
    };
    // The boxes to try for each record type; edit15Nazev is a line edit among the memos.
    const std::map<int, std::vector<const char*>> memoZaznamu = {
        {TypAudio,
         {"edit15Nazev", "memo15Poznamka", "memo15AudioPopis", "memo15AudioMediaObsah",
          "memo15AudioStopyPopis", "memo15ObalPoznamka"}},
        {TypVideo, {"memo15Popis", "memo15VideoMediumObsah", "memo15VideoStopyPopis"}},
        {TypKniha, {"memo15KnihaKapitolyPopis"}},
    };
    for (const auto& [typ, memo] : memoZaznamu)
        EXPECT_TRUE(Editor(zaznamy[typ], typ, [&, &memo = memo](TfrmUnidlg* d) {
            for (const char* m : memo)
                zkus(d, m);
            QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
        }));
    EXPECT_TRUE(VDialogu("NovyKontakt", c, 0, [&](TfrmUnidlg* d) {
        zkus(d, "memo7Poznamka");
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    EXPECT_TRUE(VDialogu("Pujcka", p[l].Id, -1, [&](TfrmUnidlg* d) {
        zkus(d, "memo21Poznamka");
        QTest::mouseClick(d->btnUlozit, Qt::LeftButton);
    }));
    // Nothing became "?".
    const std::string cesky = Cp("abcŽluťoučký – kůňž");
    const TNMediaItem& a = db.Zaznamy[zaznamy[TypAudio]];
    for (const TNString* t : std::initializer_list<const TNString*>{
             &a.Nazev, &a.Poznamka, &a.Popis, &a.Audio->Media[0].Obsah, &a.Audio->Media[0].Stopy[0].Popis,
             &a.Obaly[0].Poznamka, &db.Zaznamy[zaznamy[TypVideo]].Popis,
             &db.Zaznamy[zaznamy[TypVideo]].Video->Media[0].Obsah,
             &db.Zaznamy[zaznamy[TypVideo]].Video->Media[0].Stopy[0].Popis,
             &db.Zaznamy[zaznamy[TypKniha]].Kniha->Kapitoly[0].Popis, &k[c].Poznamka, &p[l].Poznamka})
        EXPECT_EQ(t->Str(), cesky);
}
