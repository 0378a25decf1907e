#include "core/media/TNMediaItem.h"

// ---- sub-list items ----

bool TNMediaAudioStopa::Nacti(ByteReader& r) {
    r.Num8(Typ), r.Num16(Cislo), r.Num8(RezervaCislo), r.Num8(DelkaMinuty), r.Num8(DelkaSekundy);
    r.Text8(Nazev), r.Text8(Interpret), r.Text8(Text), r.Text8(Hudba), r.Text16(Popis);
    r.Num32(DatovyTok), r.Num32(VelikostSouboru), r.Text8(Komprese);
    return r.Ok();
}
void TNMediaAudioStopa::Zapis(ByteWriter& w) const {
    w.Num8(Typ), w.Num16(Cislo), w.Num8(RezervaCislo), w.Num8(DelkaMinuty), w.Num8(DelkaSekundy);
    w.Text8(Nazev), w.Text8(Interpret), w.Text8(Text), w.Text8(Hudba), w.Text16(Popis);
    w.Num32(DatovyTok), w.Num32(VelikostSouboru), w.Text8(Komprese);
}

bool TNMediaAudioMedium::Nacti(ByteReader& r) {
    r.Num8(Typ), r.Num8(RezervaCislo1), r.Num8(RezervaCislo2), r.Num8(RezervaCislo3);
    r.Text8(Oznaceni), r.Text8(Nazev), r.Text8(Obsah), r.Text16(RezervaText);
    return r.Ok() && Stopy.Nacti(r);
}
void TNMediaAudioMedium::Zapis(ByteWriter& w) const {
    w.Num8(Typ), w.Num8(RezervaCislo1), w.Num8(RezervaCislo2), w.Num8(RezervaCislo3);
    w.Text8(Oznaceni), w.Text8(Nazev), w.Text8(Obsah), w.Text16(RezervaText);
    Stopy.Zapis(w);
}

bool TNMediaVideoStopa::Nacti(ByteReader& r) {
    r.Num8(Typ), r.Num8(Delka), r.Text8(Nazev), r.Text16(Popis), r.Text8(Komprese), r.Num32(DatovyTok);
    r.Text8(KompreseZvuku), r.Num32(DatovyTokZvuku), r.Num32(VelikostSouboru), r.Num8(FormatObrazu);
    r.Text8(Rozliseni);
    return r.Ok();
}
void TNMediaVideoStopa::Zapis(ByteWriter& w) const {
    w.Num8(Typ), w.Num8(Delka), w.Text8(Nazev), w.Text16(Popis), w.Text8(Komprese), w.Num32(DatovyTok);
    w.Text8(KompreseZvuku), w.Num32(DatovyTokZvuku), w.Num32(VelikostSouboru), w.Num8(FormatObrazu);
    w.Text8(Rozliseni);
}

bool TNMediaVideoMedium::Nacti(ByteReader& r) {
    r.Num8(Typ), r.Num8(RezervaCislo1), r.Num8(RezervaCislo2), r.Num8(RezervaCislo3);
    r.Text8(Oznaceni), r.Text8(Nazev), r.Text8(Obsah);
    return r.Ok() && Stopy.Nacti(r);
}
void TNMediaVideoMedium::Zapis(ByteWriter& w) const {
    w.Num8(Typ), w.Num8(RezervaCislo1), w.Num8(RezervaCislo2), w.Num8(RezervaCislo3);
    w.Text8(Oznaceni), w.Text8(Nazev), w.Text8(Obsah);
    Stopy.Zapis(w);
}

bool TNMediaVideoPostava::Nacti(ByteReader& r) {
    r.Flag(HlavniRole), r.Text8(Herec), r.Text8(Postava), r.Num8(TypPostavy);
    return r.Ok();
}
void TNMediaVideoPostava::Zapis(ByteWriter& w) const {
    w.Flag(HlavniRole), w.Text8(Herec), w.Text8(Postava), w.Num8(TypPostavy);
}

bool TNMediaKnihaKapitola::Nacti(ByteReader& r) {
    r.Num16(Cislo), r.Num16(OdStranky), r.Num16(PocetStran), r.Text8(Nazev), r.Text32(Popis);
    return r.Ok();
}
void TNMediaKnihaKapitola::Zapis(ByteWriter& w) const {
    w.Num16(Cislo), w.Num16(OdStranky), w.Num16(PocetStran), w.Text8(Nazev), w.Text32(Popis);
}

bool TNMediaObal::Nacti(ByteReader& r) {
    r.Text16(Soubor), r.Raw32(Nahled), r.Text16(Nazev), r.Text16(Poznamka);
    return r.Ok();
}
void TNMediaObal::Zapis(ByteWriter& w) const {
    w.Text16(Soubor), w.Raw32(Nahled), w.Text16(Nazev), w.Text16(Poznamka);
}

// ---- type parts ----

bool TNMediaAudio::Nacti(ByteReader& r) {
    r.Text8(Vydavatel), r.Text8(WwwStrankyVydavatele), r.Text8(OSA), r.Flag(OchranaProtiKopirovani);
    r.Text8(RezervaText1), r.Text8(RezervaText2);
    return r.Ok() && Media.Nacti(r);
}
void TNMediaAudio::Zapis(ByteWriter& w) const {
    w.Text8(Vydavatel), w.Text8(WwwStrankyVydavatele), w.Text8(OSA), w.Flag(OchranaProtiKopirovani);
    w.Text8(RezervaText1), w.Text8(RezervaText2);
    Media.Zapis(w);
}

bool TNMediaVideo::Nacti(ByteReader& r) {
    for (TNString* t : {&Distributor, &WwwStrankyDistributora, &Producent, &Namet, &Scenar, &Kamera, &Hudba,
                        &Zvuk, &OSA, &WwwStrankyIMDB})
        r.Text8(*t);
    r.Flag(OchranaProtiKopirovani), r.Num32(Delka), r.Flag(Barevny), r.Flag(ObsahujeMenu);
    r.Num8(NormaObrazu), r.Num8(FormatObrazu), r.Num8(KvalitaObrazu);
    r.IdList(Regiony), r.IdList(Zvuky), r.IdList(Titulky);
    return r.Ok() && Postavy.Nacti(r) && Media.Nacti(r);
}
void TNMediaVideo::Zapis(ByteWriter& w) const {
    for (const TNString* t : {&Distributor, &WwwStrankyDistributora, &Producent, &Namet, &Scenar, &Kamera,
                              &Hudba, &Zvuk, &OSA, &WwwStrankyIMDB})
        w.Text8(*t);
    w.Flag(OchranaProtiKopirovani), w.Num32(Delka), w.Flag(Barevny), w.Flag(ObsahujeMenu);
    w.Num8(NormaObrazu), w.Num8(FormatObrazu), w.Num8(KvalitaObrazu);
    w.IdList(Regiony), w.IdList(Zvuky), w.IdList(Titulky);
    Postavy.Zapis(w);
    Media.Zapis(w);
}

bool TNMediaKniha::Nacti(ByteReader& r) {
    r.Num8(TypKnihy), r.Text8(WwwStrankyAutora), r.Text8(NarodnostAutora), r.Datum(DatumNarozeniAutora);
    r.Text8(MistoNarozeniAutora), r.Text16(UdajeOAutorovi), r.Text8(Prekladatel), r.Text8(Ilustrator);
    r.Text8(Nakladatelstvi), r.Text16(WwwStrankyNakladatelstvi), r.Text8(ISBN), r.Num16(CisloVydani);
    r.Datum(DatumVydaniOriginalu), r.Text8(FormatKnihy), r.Num16(PocetStran);
    r.Num8(Desky), r.Num8(Vazba), r.Num8(Papir);
    r.Flag(PapirovaObalka), r.Flag(Zalozka), r.Flag(VicesvazkovaKniha);
    r.Num16(PocetSvazku), r.Num8(Obrazky), r.Flag(Barevna), r.Num8(StavKnihy);
    return r.Ok() && Kapitoly.Nacti(r);
}
void TNMediaKniha::Zapis(ByteWriter& w) const {
    w.Num8(TypKnihy), w.Text8(WwwStrankyAutora), w.Text8(NarodnostAutora), w.Datum(DatumNarozeniAutora);
    w.Text8(MistoNarozeniAutora), w.Text16(UdajeOAutorovi), w.Text8(Prekladatel), w.Text8(Ilustrator);
    w.Text8(Nakladatelstvi), w.Text16(WwwStrankyNakladatelstvi), w.Text8(ISBN), w.Num16(CisloVydani);
    w.Datum(DatumVydaniOriginalu), w.Text8(FormatKnihy), w.Num16(PocetStran);
    w.Num8(Desky), w.Num8(Vazba), w.Num8(Papir);
    w.Flag(PapirovaObalka), w.Flag(Zalozka), w.Flag(VicesvazkovaKniha);
    w.Num16(PocetSvazku), w.Num8(Obrazky), w.Flag(Barevna), w.Num8(StavKnihy);
    Kapitoly.Zapis(w);
}

// ---- the record ----

void TNMediaItem::Vycisti() {
    Id = 0;
    KOdstraneni = Smazano = NaSeznamuPrani = false;
    Nalezeno.store(false, std::memory_order_relaxed);
    Vytvoreno.NastavTed();
    Zmeneno.Reset();
    Typ = TypNenastaven;
    MamShlednuto = false;
    Kod.Vymaz();
    Barva.Nastav(255, 255, 255);
    for (TNString* t : {&Nazev, &PuvodniNazev, &Interpret, &Jazyk, &ZemePuvodu, &Poznamka, &Popis, &EAN,
                        &Homepage, &FanClubHomepage, &Umisteni})
        t->Vymaz();
    DatumPorizeni.Reset();
    DatumPorizeni.NastavDnes();
    PorizovaciCena = 0;
    DatumVydani.Reset();
    DatumVydani.Rok = 0;
    Original = 0;
    RezervaFlag = false;
    PovolitOdeslaniNaInternet = true;
    Hodnoceni = 0;
    RezervaCislo1 = 0;
    IDZaznamu = -1;
    OdeslanoCas = 1;
    RezervaCislo2 = 0;
    Kategorie.clear();
    Keywords.clear();
    Pujceno = false;
    IdPujcky = -1;
    Pujcovne = 0;
    Obaly.Vymaz();
    Audio.reset();
    Video.reset();
    Kniha.reset();
}

void TNMediaItem::NastavTyp(int32_t typ) {
    Audio.reset();
    Video.reset();
    Kniha.reset();
    if (typ == TypAudio)
        Audio = std::make_unique<TNMediaAudio>();
    else if (typ == TypVideo)
        Video = std::make_unique<TNMediaVideo>();
    else if (typ == TypKniha)
        Kniha = std::make_unique<TNMediaKniha>();
    Typ = typ;
}

void TNMediaItem::Prevezmi(const TNMediaItem& o, bool withIdentity) {
    if (this == &o) return;
    const int32_t id = Id, idPujcky = IdPujcky;
    KOdstraneni = o.KOdstraneni;
    Smazano = o.Smazano;
    Nalezeno.store(o.Nalezeno.load(std::memory_order_relaxed), std::memory_order_relaxed);
    NaSeznamuPrani = o.NaSeznamuPrani;
    Vytvoreno = o.Vytvoreno;
    Zmeneno = o.Zmeneno;
    MamShlednuto = o.MamShlednuto;
    Kod = o.Kod;
    Barva = o.Barva;
    Nazev = o.Nazev;
    PuvodniNazev = o.PuvodniNazev;
    Interpret = o.Interpret;
    DatumPorizeni = o.DatumPorizeni;
    PorizovaciCena = o.PorizovaciCena;
    DatumVydani = o.DatumVydani;
    Jazyk = o.Jazyk;
    ZemePuvodu = o.ZemePuvodu;
    Poznamka = o.Poznamka;
    Popis = o.Popis;
    EAN = o.EAN;
    Original = o.Original;
    RezervaFlag = o.RezervaFlag;
    PovolitOdeslaniNaInternet = o.PovolitOdeslaniNaInternet;
    Hodnoceni = o.Hodnoceni;
    RezervaCislo1 = o.RezervaCislo1;
    IDZaznamu = o.IDZaznamu;
    OdeslanoCas = o.OdeslanoCas;
    RezervaCislo2 = o.RezervaCislo2;
    Kategorie = o.Kategorie;
    Keywords = o.Keywords;
    Pujceno = o.Pujceno;
    Pujcovne = o.Pujcovne;
    Obaly = o.Obaly;
    Homepage = o.Homepage;
    FanClubHomepage = o.FanClubHomepage;
    Umisteni = o.Umisteni;
    NastavTyp(o.Typ);
    if (o.Audio) *Audio = *o.Audio;
    if (o.Video) *Video = *o.Video;
    if (o.Kniha) *Kniha = *o.Kniha;
    Id = withIdentity ? o.Id : id;
    IdPujcky = withIdentity ? o.IdPujcky : idPujcky;
}

bool TNMediaItem::Nacti(ByteReader& r, int verze) {
    if (verze != 1 && verze != 2) {
        r.Selhani();
        return false;
    }
    const bool v2 = verze == 2;
    Vycisti();
    int32_t typ = 0;
    r.Num32(Id), r.Flag(Smazano), r.Flag(NaSeznamuPrani), r.DatumCas(Vytvoreno), r.DatumCas(Zmeneno);
    r.Num16(typ);
    if (v2) r.Flag(MamShlednuto);
    r.Text8(Kod), r.Barva(Barva), r.Text8(Nazev), r.Text8(PuvodniNazev), r.Text8(Interpret);
    r.Datum(DatumPorizeni);
    if (v2) r.Num16(PorizovaciCena);
    r.Datum(DatumVydani), r.Text8(Jazyk), r.Text8(ZemePuvodu), r.Text16(Poznamka);
    if (v2) r.Text16(Popis);
    r.Text8(EAN), r.Num8(Original), r.Flag(RezervaFlag), r.Flag(PovolitOdeslaniNaInternet);
    r.Num8(Hodnoceni), r.Num8(RezervaCislo1), r.Num32(IDZaznamu);
    if (v2) r.Num32(OdeslanoCas), r.Num32(RezervaCislo2);
    r.IdList(Kategorie), r.IdList(Keywords), r.Flag(Pujceno);
    if (Pujceno) r.Num32(IdPujcky);
    r.Num16(Pujcovne);
    if (v2 && r.Ok() && !Obaly.Nacti(r)) return false;
    r.Text8(Homepage), r.Text8(FanClubHomepage);
    if (v2) r.Text8(Umisteni);
    if (!r.Ok()) return false;

    NastavTyp(typ);
    if (typ < TypAudio || typ > TypKniha) return true;
    int32_t pritomno = 0;
    if (!r.Num8(pritomno)) return false;
    if (!v2 || pritomno == 0) return true;
    if (Audio) return Audio->Nacti(r);
    if (Video) return Video->Nacti(r);
    return Kniha->Nacti(r);
}

void TNMediaItem::Zapis(ByteWriter& w, int verze) const {
    (void)verze; // only the newest version is written
    w.Num32(Id), w.Flag(Smazano), w.Flag(NaSeznamuPrani), w.DatumCas(Vytvoreno), w.DatumCas(Zmeneno);
    w.Num16(Typ), w.Flag(MamShlednuto);
    w.Text8(Kod), w.Barva(Barva), w.Text8(Nazev), w.Text8(PuvodniNazev), w.Text8(Interpret);
    w.Datum(DatumPorizeni), w.Num16(PorizovaciCena);
    w.Datum(DatumVydani), w.Text8(Jazyk), w.Text8(ZemePuvodu), w.Text16(Poznamka), w.Text16(Popis);
    w.Text8(EAN), w.Num8(Original), w.Flag(RezervaFlag), w.Flag(PovolitOdeslaniNaInternet);
    w.Num8(Hodnoceni), w.Num8(RezervaCislo1), w.Num32(IDZaznamu), w.Num32(OdeslanoCas),
        w.Num32(RezervaCislo2);
    w.IdList(Kategorie), w.IdList(Keywords), w.Flag(Pujceno);
    if (Pujceno) w.Num32(IdPujcky);
    w.Num16(Pujcovne);
    Obaly.Zapis(w);
    w.Text8(Homepage), w.Text8(FanClubHomepage), w.Text8(Umisteni);
    if (Typ < TypAudio || Typ > TypKniha) return;
    w.Num8(1);
    // A type set without NastavTyp still gets a readable part with its defaults.
    if (Typ == TypAudio)
        (Audio ? *Audio : TNMediaAudio{}).Zapis(w);
    else if (Typ == TypVideo)
        (Video ? *Video : TNMediaVideo{}).Zapis(w);
    else
        (Kniha ? *Kniha : TNMediaKniha{}).Zapis(w);
}

bool TNMediaItem::StejnaData(const TNMediaItem& o) const {
    ByteWriter a, b;
    Zapis(a);
    o.Zapis(b);
    return a.Data() == b.Data();
}
