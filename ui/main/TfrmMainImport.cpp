// "Soubor" > "Importovat..." and "Exportovat...": records from and to other programs' files.
#include <filesystem>

#include "core/io/Soubor.h"
#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "import/Csv.h"
#include "import/Import.h"
#include "import/Tellico.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/main/TfrmMain.h"

namespace fs = std::filesystem;

namespace {

// Maps each import failure to the Czech reason that goes on the second line of the error message.
// Zadna, like any value not listed, falls through to an empty string, so the message then ends
// after its first line.
const char* Duvod(import::Chyba c) {
    switch (c) {
    case import::Chyba::NelzeCist:
        return "Soubor nelze přečíst.";
    case import::Chyba::PrilisVelky:
        return "Soubor je příliš velký.";
    case import::Chyba::NeniFormat:
        return "Soubor není sbírkou programu Tellico (video, hudba, knihy), GCstar ani souborem CSV.";
    case import::Chyba::Poskozeny:
        return "Soubor je poškozený.";
    case import::Chyba::Bomba:
        return "Soubor obsahuje data, která se rozbalují do nepřiměřené velikosti.";
    case import::Chyba::Entity:
        return "Soubor obsahuje deklarace entit, které nejsou z bezpečnostních důvodů povoleny.";
    case import::Chyba::Binarni:
        return "Soubor obsahuje binární data, nejde o text CSV.";
    case import::Chyba::Prazdny:
        return "Soubor neobsahuje žádné záznamy.";
    case import::Chyba::Zadna:
        break;
    }
    return "";
}

// Turns a field key counted by the export into a Czech label for the summary. The lookup is a
// linear search comparing string contents. A key not in the table is shown as it stands:
// "Video.Kamera" becomes "Kamera", while an unknown "Foo" stays "Foo".
QString PoleCesky(const std::string& klic) {
    static const std::pair<const char*, const char*> popisky[] = {
        {"Kod", "Označení"},
        {"EAN", "EAN"},
        {"Umisteni", "Umístění"},
        {"Homepage", "Web"},
        {"FanClubHomepage", "Web fanklubu"},
        {"NaSeznamuPrani", "Na seznamu přání"},
        {"ZemePuvodu", "Země původu"},
        {"Video.WwwStrankyIMDB", "Stránka IMDB"},
        {"Video.Namet", "Námět"},
        {"Video.Kamera", "Kamera"},
        {"Video.Zvuk", "Zvuk"},
        {"Kniha.Ilustrator", "Ilustrátor"},
        {"Obaly (more than one)", "Další obaly (Tellico má u záznamu jeden)"},
    };
    for (const auto& [k, p] : popisky)
        if (klic == k) return U(p);
    return QString::fromStdString(klic);
}

// Reads the chosen file into the waiting import; false with the reason.
bool Nacti(import::CekajiciImport& c, import::Chyba& chyba) {
    import::Davka& d = c.davka;
    // The Tellico and GCstar readers fill the batch themselves and leave their reason in d.zprava.
    // Any other detected format is read as CSV.
    bool ok = false;
    if (c.format == import::Format::Tellico)
        ok = import::NactiTellico(c.cesta, d);
    else if (c.format == import::Format::GCstar)
        ok = import::NactiGCstar(c.cesta, d);
    else {
        std::error_code ec;
        // The size is queried separately so that a failed read can be told apart. For example, a
        // file of kMaxCsv + 1 bytes with no size error gives PrilisVelky, while any other failure,
        // including a failing size query, gives NelzeCist.
        const uint64_t velikost = fs::file_size(c.cesta, ec);
        if (ec || NactiCelySoubor(c.cesta, c.data, import::kMaxCsv) != VysledekCteni::Ok) {
            chyba = ec || velikost <= import::kMaxCsv ? import::Chyba::NelzeCist : import::Chyba::PrilisVelky;
            return false;
        }
        import::CsvTabulka t;
        // A table of a single row is not accepted. It is reported as Prazdny unless the parser
        // already set its own reason. On success the parsed table is dropped, and only the raw
        // text stays in c.data of the waiting import.
        ok = import::RozlozCsv(c.data, t, d.zprava) && t.radky.size() > 1;
        if (ok) return true;
        if (d.zprava.chyba == import::Chyba::Zadna) d.zprava.chyba = import::Chyba::Prazdny;
    }
    // For Tellico and GCstar the reason is copied from the batch whether the read succeeded or
    // not.
    chyba = d.zprava.chyba;
    return ok;
}

} // namespace

void TfrmMain::Importovat() {
    seam::DialogSouboru d;
    d.titulek = Cp("Importovat záznamy z jiného programu");
    d.filtr = Cp("Tellico, GCstar a CSV (*.tc, *.xml, *.gcs, *.csv)|*.tc;*.xml;*.gcs;*.csv;*.txt|"
                 "Všechny soubory (*.*)|*.*");
    const auto vybrany = seam::Okna().VyberSoubor(d);
    if (!vybrany) return;
    import::CekajiciImport& c = import::Cekajici();
    // The waiting import is one shared object. Resetting it first drops whatever an earlier import
    // left before the new path and format go in.
    c = import::CekajiciImport();
    c.cesta = vybrany->cesta;
    c.format = import::ZjistiFormat(c.cesta);
    import::Chyba chyba = import::Chyba::Zadna;
    // The busy state covers only the read and is cleared again right after it, before any message
    // is shown.
    seam::Okna().Zaneprazdneno(true);
    const bool ok = Nacti(c, chyba);
    seam::Okna().Zaneprazdneno(false);
    if (!ok) {
        c = import::CekajiciImport();
        seam::Chyba(Cp(std::string("Soubor nelze importovat, nic nebylo přidáno!\n") + Duvod(chyba)));
        return;
    }
    // The Import page of the dialog works from the waiting import filled above. Its return value
    // is not used: the waiting import is cleared and the list redrawn whatever the dialog did.
    UniDialog("Import", 0, 0);
    c = import::CekajiciImport();
    ObnovSeznam();
    ZapisStavovyRadek();
}

void TfrmMain::Exportovat() {
    TNMediaList& db = Databaze();
    // An empty list of record types means the catalogue has nothing to export, and the user is
    // told so before any file dialog opens.
    const std::vector<int32_t> typy = import::TypyKatalogu(db);
    if (typy.empty()) {
        seam::Informace(Cp("Databáze neobsahuje žádné záznamy k exportu."), Cp("Exportovat"));
        return;
    }
    seam::DialogSouboru d;
    d.ulozit = true;
    d.titulek = Cp("Exportovat záznamy pro program Tellico");
    d.filtr = Cp("Soubory Tellico (*.tc)|*.tc");
    d.pripona = "tc";
    // The suggested name reuses the catalogue file's stem: "sbirka.xyz" gives "sbirka.tc". A
    // catalogue with no file gives "katalix.tc".
    d.navrh = db.Soubor.empty() ? std::string("katalix.tc") : fs::path(db.Soubor).stem().string() + ".tc";
    const auto vybrany = seam::Okna().VyberSoubor(d);
    if (!vybrany) return;
    // Indexed by record type 1 to 3, with entry 0 unused, to build one file name per type.
    static const char* const pripony[] = {"", "-audio", "-video", "-kniha"};
    QString t;
    std::map<std::string, int32_t> bezMista;
    seam::Okna().Zaneprazdneno(true);
    for (int32_t typ : typy) {
        std::string cil = vybrany->cesta;
        // Tellico keeps one kind of collection in a file.
        if (typy.size() > 1) {
            const fs::path p(cil);
            // For example, "out/sbirka.tc" with types 1 and 2 becomes "out/sbirka-audio.tc" and
            // "out/sbirka-video.tc". With a single type the chosen name is used unchanged.
            cil = (p.parent_path() / (p.stem().string() + pripony[typ] + ".tc")).string();
        }
        import::Zprava z;
        std::string chyba;
        if (!import::ZapisTellico(db, typ, cil, z, chyba)) {
            // The first failed write ends the export after clearing the busy state; files already
            // written for earlier types stay on disk.
            seam::Okna().Zaneprazdneno(false);
            seam::Chyba(Cp("Soubor se nepodařilo zapsat!\n") + W(QString::fromStdString(cil)));
            return;
        }
        t += U("%1: záznamů %2, obalů %3, půjček %4\n")
                 .arg(QString::fromStdString(fs::path(cil).filename().string()))
                 .arg(z.pocet[typ])
                 .arg(z.obalu)
                 .arg(z.pujcek);
        // Counts of fields with no place are summed per key over all written files. The std::map
        // lists them sorted by key in the summary.
        for (const auto& [pole, n] : z.bezMista)
            bezMista[pole] += n;
    }
    seam::Okna().Zaneprazdneno(false);
    if (!bezMista.empty()) {
        t += U("\nPole, pro která Tellico nemá místo (počet záznamů):");
        for (const auto& [pole, n] : bezMista)
            t += U("\n   %1: %2").arg(PoleCesky(pole)).arg(n);
    }
    seam::Informace(W(t), Cp("Export dokončen"));
}
