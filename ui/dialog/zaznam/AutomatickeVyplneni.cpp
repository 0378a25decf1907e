/*
 * Merges what automatic filling found into the working record and shows the server's message on a
 * read-only page. PrevezmiNalezene builds one TPrevzeti over the set of item names and passes each
 * field pair through it. A field is overwritten only when its item name is in the set and the
 * found value carries something. The Audio, Video and Kniha parts are merged only when both items
 * have that part. TStrankaAutomatickyZaznam only displays G().ZpravaAutomatickehoVyplneni and
 * never changes the record.
 */
#include "ui/dialog/zaznam/AutomatickeVyplneni.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/TNGlobal.h"
#include "core/media/TNMediaItem.h"
#include "ui/Data.h"
#include "ui/Text.h"

namespace {

// Holds only a reference to the name set, so it must not outlive the set it was built from;
// PrevezmiNalezene keeps it local for that reason.
class TPrevzeti {
  public:
    TPrevzeti(const std::set<std::string>& polozky) : p_(polozky) {}
    // The const char* is turned into a std::string for the lookup, so names must match exactly,
    // including case.
    bool Ma(const char* polozka) const { return p_.count(polozka) != 0; }
    void Text(const char* polozka, TNString& cil, const TNString& nalez) const {
        // An empty found text never clears a filled field: a found empty Nazev leaves the working
        // Nazev as it was.
        if (Ma(polozka) && !nalez.Prazdny()) cil = nalez;
    }
    void Cislo(const char* polozka, int32_t& cil, int32_t nalez) const {
        // Zero and negative found numbers are ignored: a found Hodnoceni of 0 leaves a working
        // value of 3 untouched.
        if (Ma(polozka) && nalez > 0) cil = nalez;
    }
    // A found flag can only switch a flag on.
    void Priznak(const char* polozka, bool& cil, bool nalez) const {
        if (Ma(polozka) && nalez) cil = true;
    }
    // Each part is looked up as prefix plus "Den", "Mesic" or "Rok" and merged on its own; a found
    // date with day 0 and month 5 changes only the month.
    void Datum(const std::string& predpona, TNDatumCas& cil, const TNDatumCas& nalez) const {
        if (Ma((predpona + "Den").c_str()) && nalez.Den) cil.Den = nalez.Den;
        if (Ma((predpona + "Mesic").c_str()) && nalez.Mesic) cil.Mesic = nalez.Mesic;
        if (Ma((predpona + "Rok").c_str()) && nalez.Rok) cil.Rok = nalez.Rok;
    }
    void Seznam(const char* polozka, std::vector<int32_t>& cil, const std::vector<int32_t>& nalez) const {
        // The whole list is replaced, not joined: a found {4, 7} turns a working {1} into {4, 7}.
        if (Ma(polozka) && !nalez.empty()) cil = nalez;
    }

  private:
    const std::set<std::string>& p_;
};

} // namespace

// `z` is the working record and `n` the found one; only fields of `z` are written.
void PrevezmiNalezene(TNMediaItem& z, const TNMediaItem& n, const std::set<std::string>& polozky) {
    const TPrevzeti p(polozky);
    p.Text("Nazev", z.Nazev, n.Nazev);
    p.Text("PuvodniNazev", z.PuvodniNazev, n.PuvodniNazev);
    p.Text("Interpret", z.Interpret, n.Interpret);
    p.Datum("DatumVydani", z.DatumVydani, n.DatumVydani);
    p.Text("Jazyk", z.Jazyk, n.Jazyk);
    p.Text("ZemePuvodu", z.ZemePuvodu, n.ZemePuvodu);
    p.Text("Poznamka", z.Poznamka, n.Poznamka);
    p.Text("Popis", z.Popis, n.Popis);
    p.Cislo("Hodnoceni", z.Hodnoceni, n.Hodnoceni);
    p.Text("Homepage", z.Homepage, n.Homepage);
    p.Text("FanClubHomepage", z.FanClubHomepage, n.FanClubHomepage);
    // When the found item is of another type its Audio part is null, so none of these fields are
    // merged.
    if (z.Audio && n.Audio) {
        p.Text("Vydavatel", z.Audio->Vydavatel, n.Audio->Vydavatel);
        p.Text("WwwStrankyVydavatele", z.Audio->WwwStrankyVydavatele, n.Audio->WwwStrankyVydavatele);
        // The item name "OSA" is shared with the Video part, so one name in the set covers
        // whichever part the record has.
        p.Text("OSA", z.Audio->OSA, n.Audio->OSA);
    }
    if (z.Video && n.Video) {
        TNMediaVideo& v = *z.Video;
        const TNMediaVideo& f = *n.Video;
        p.Text("Distributor", v.Distributor, f.Distributor);
        p.Text("WwwStrankyDistributora", v.WwwStrankyDistributora, f.WwwStrankyDistributora);
        p.Text("Producent", v.Producent, f.Producent);
        p.Text("Namet", v.Namet, f.Namet);
        p.Text("Scenar", v.Scenar, f.Scenar);
        p.Text("Kamera", v.Kamera, f.Kamera);
        p.Text("Hudba", v.Hudba, f.Hudba);
        p.Text("Zvuk", v.Zvuk, f.Zvuk);
        p.Text("OSA", v.OSA, f.OSA);
        p.Text("WwwStrankyIMDB", v.WwwStrankyIMDB, f.WwwStrankyIMDB);
        p.Cislo("Delka", v.Delka, f.Delka);
        p.Priznak("Barevny", v.Barevny, f.Barevny);
    }
    if (z.Kniha && n.Kniha) {
        TNMediaKniha& k = *z.Kniha;
        const TNMediaKniha& f = *n.Kniha;
        p.Cislo("TypKnihy", k.TypKnihy, f.TypKnihy);
        p.Text("WwwStrankyAutora", k.WwwStrankyAutora, f.WwwStrankyAutora);
        p.Text("NarodnostAutora", k.NarodnostAutora, f.NarodnostAutora);
        p.Datum("DatumNarozeniAutora", k.DatumNarozeniAutora, f.DatumNarozeniAutora);
        p.Text("UdajeOAutorovi", k.UdajeOAutorovi, f.UdajeOAutorovi);
        // Here the item names differ from the field names: "JmenoPrekladatele" fills Prekladatel
        // and "JmenoIlustratora" fills Ilustrator.
        p.Text("JmenoPrekladatele", k.Prekladatel, f.Prekladatel);
        p.Text("JmenoIlustratora", k.Ilustrator, f.Ilustrator);
        p.Text("Nakladatelstvi", k.Nakladatelstvi, f.Nakladatelstvi);
        p.Text("WwwStrankyNakladatelstvi", k.WwwStrankyNakladatelstvi, f.WwwStrankyNakladatelstvi);
        p.Text("ISBN", k.ISBN, f.ISBN);
        p.Cislo("CisloVydani", k.CisloVydani, f.CisloVydani);
        p.Datum("DatumVydaniOriginalu", k.DatumVydaniOriginalu, f.DatumVydaniOriginalu);
        p.Text("FormatKnihy", k.FormatKnihy, f.FormatKnihy);
        p.Cislo("PocetStran", k.PocetStran, f.PocetStran);
        p.Cislo("Desky", k.Desky, f.Desky);
        p.Cislo("Vazba", k.Vazba, f.Vazba);
        p.Cislo("Papir", k.Papir, f.Papir);
        p.Priznak("PapirovaObalka", k.PapirovaObalka, f.PapirovaObalka);
        p.Priznak("Zalozka", k.Zalozka, f.Zalozka);
        p.Priznak("ViceSvazkovaKniha", k.VicesvazkovaKniha, f.VicesvazkovaKniha);
        p.Cislo("PocetSvazku", k.PocetSvazku, f.PocetSvazku);
        p.Cislo("ObsahujeObrazky", k.Obrazky, f.Obrazky);
        p.Priznak("KnihaJeBarevna", k.Barevna, f.Barevna);
    }
    // The lists are merged for every type, outside the type checks.
    p.Seznam("Kategorie", z.Kategorie, n.Kategorie);
    p.Seznam("Keywords", z.Keywords, n.Keywords);
}

// The page holds a single memo that fills the layout, with small margins.
TStrankaAutomatickyZaznam::TStrankaAutomatickyZaznam(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 6, 8, 6);
    memo22Text = new QPlainTextEdit(this);
    memo22Text->setObjectName(QStringLiteral("memo22Text"));
    memo22Text->setReadOnly(true);
    memo22Text->setAccessibleName(U("Nalezený záznam"));
    v->addWidget(memo22Text);
}

void TStrankaAutomatickyZaznam::Nacti() {
    QString t = Q(G().ZpravaAutomatickehoVyplneni);
    // Windows line ends are turned into single newlines before the text reaches the memo.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo22Text->setPlainText(t);
}

// The read-only memo takes the focus so the found text can be scrolled and read from the keyboard.
QWidget* TStrankaAutomatickyZaznam::Fokus() {
    return memo22Text;
}
