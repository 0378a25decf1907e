// Printing from the main window: the list as shown, one record as the preview shows it, and the
// list as a PDF file.
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <array>

#include "core/media/TNMediaList.h"
#include "core/seam/Seam.h"
#include "core/setup/TNSetup.h"
#include "ui/Data.h"
#include "ui/Text.h"
#include "ui/Vzhled.h"
#include "ui/main/TfrmMain.h"
#include "ui/ovladace/KresleniSeznamu.h"
#include "ui/tisk/TiskSeznamu.h"

namespace {

ZahlaviTisku Zahlavi(const QString& nadpis) {
    ZahlaviTisku z{nadpis, DatumTisku(), {}};
    // One image per type: the PDF holds each picture once, however many rows show it.
    std::array<QImage, 4> ikony;
    const char* const jmena[4] = {"", "audio", "video", "kniha"};
    for (int t = 1; t <= 3; ++t)
        ikony[size_t(t)] = vzhled::Obrazek(jmena[t]).toImage();
    z.ikonaTypu = [ikony](int typ) { return typ >= 1 && typ <= 3 ? ikony[size_t(typ)] : QImage(); };
    return z;
}

// The preview at the size of the main window: a page must be readable without zooming.
void PripravNahledTisku(QPrintPreviewDialog& nahled, const QWidget& okno) {
    nahled.setObjectName(QStringLiteral("dlgNahledTisku"));
    nahled.setWindowTitle(U("Náhled tisku"));
    nahled.resize(std::max(okno.width(), 640), std::max(okno.height(), 600));
}

void NastavStranku(QPrinter& tiskarna, const QString& nazev) {
    tiskarna.setPageSize(QPageSize(QPageSize::A4));
    tiskarna.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    tiskarna.setDocName(nazev);
}

} // namespace

void TfrmMain::Tisk() {
    Databaze().PrestavFiltr();
    QPrinter tiskarna(QPrinter::HighResolution);
    NastavStranku(tiskarna, TitulekSeznamu());
    QPrintPreviewDialog nahled(&tiskarna, this);
    PripravNahledTisku(nahled, *this);
    const ZahlaviTisku z = Zahlavi(TitulekSeznamu());
    connect(&nahled, &QPrintPreviewDialog::paintRequested, this,
            [this, z](QPrinter* t) { TiskniSeznam(*t, Databaze(), kresleni_->Sloupce(), z); });
    nahled.exec();
}

void TfrmMain::TiskDetailu() {
    if (!AktualniZaznam()) {
        seam::Chyba(Cp("Není vybrán žádný záznam k tisku!"));
        return;
    }
    // The preview panel is what is printed; a hidden one is filled for the moment of printing.
    const bool skryty = Nastaveni().Cislo("ZobrazitNahled") == 0;
    if (skryty) {
        Nastaveni().NastavCislo("ZobrazitNahled", 1, TypFlag);
        AktualizujNahled();
    }
    QPrinter tiskarna(QPrinter::HighResolution);
    NastavStranku(tiskarna, Q(AktualniZaznam()->Nazev));
    QPrintPreviewDialog nahled(&tiskarna, this);
    PripravNahledTisku(nahled, *this);
    connect(&nahled, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* t) { TiskniNahled(*t); });
    nahled.exec();
    if (skryty) {
        Nastaveni().NastavCislo("ZobrazitNahled", 0, TypFlag);
        AktualizujNahled();
    }
}

int TfrmMain::TiskniNahled(QPagedPaintDevice& zarizeni) {
    QPainter p;
    if (!p.begin(&zarizeni)) return 0;
    // The panel at its width on screen, shrunk to the page when wider.
    const double zaklad = zarizeni.logicalDpiX() / 96.0;
    const double sirka = zarizeni.width() / zaklad;
    const double meritko = zaklad * std::min(1.0, sirka / std::max(1, p2Detail0->width()));
    p.scale(meritko, meritko);
    p2Detail0->render(&p, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    p.end();
    return 1;
}

void TfrmMain::ExportovatDoPdf() {
    seam::DialogSouboru d;
    d.ulozit = true;
    d.titulek = Cp("Exportovat do PDF");
    d.filtr = Cp("Dokument PDF (*.pdf)|*.pdf|Všechny soubory (*.*)|*.*");
    d.pripona = "pdf";
    const std::string nazev(Databaze().Nazev.View());
    d.navrh = (nazev.empty() ? Cp("seznam") : nazev) + ".pdf";
    const auto vybrany = seam::Okna().VyberSoubor(d);
    if (!vybrany) return;
    Databaze().PrestavFiltr();
    const ZahlaviTisku z = Zahlavi(TitulekSeznamu());
    seam::BusyCursor kurzor;
    if (!UlozSeznamDoPdf(vybrany->cesta, Databaze(), kresleni_->Sloupce(), z))
        seam::Chyba(
            Cp("Soubor PDF se nepodařilo uložit!\nZkontrolujte, zda je cílová složka přístupná pro zápis."));
}
