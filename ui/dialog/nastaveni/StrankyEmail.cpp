/*
 * Three settings pages for sending mail: the mail account, the SMTP login and recommending the
 * program to a friend. Each page loads its boxes from named settings and writes them back. A
 * password is stored only when its remember box is ticked; otherwise an empty string is saved in
 * its place. The account page can open the SMTP login page on top of itself, keeping its typed
 * values through rozpracovano_. It can also send a test message built from its own boxes and the
 * stored SMTP login. The recommend page checks both addresses and the text length, saves them, and
 * sends the recommendation. It reports success only when the send returns 1.
 */
#include "ui/dialog/nastaveni/StrankyEmail.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <cstdio>

#include "app/Konstanty.h"
#include "app/TNCommon.h"
#include "app/TNGlobal.h"
#include "core/users/TNUzivatele.h"
#include "online/Pozadavky.h"
#include "online/TNEmail.h"
#include "ui/dialog/TfrmUnidlg.h"
#include "ui/ovladace/OvladaceNastaveni.h"

using namespace ovladace;

namespace {
// Length limit for every one-line text box on these pages.
constexpr int kDelkaTextu = 255;
// Length limit for the recommendation text memo.
constexpr int kDelkaDoporuceni = 2048;

// The memos keep Windows line ends in the settings; the controls show plain line feeds.
QString ZeSouboru(const QString& t) {
    // The argument is copied because remove changes the string in place.
    QString s = t;
    return s.remove(QLatin1Char('\r'));
}
std::string DoSouboru(const QString& t) {
    QString s = t;
    // Each LF becomes CR LF, so "a\nb" is stored as "a\r\nb". ZeSouboru turns it back.
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return W(s);
}

// One Explain button: its object name, the message text and the message title.
struct Vysvetleni {
    const char* jmeno;
    const char* text;
    const char* titulek;
};
// The entries are picked by index 0 to 6, one for each field row of the account page. Reordering
// them mismatches the buttons.
constexpr Vysvetleni kVysvetleni[] = {
    {"btn31VysvetlitJmeno", "Jméno, které se zobrazuje příjemci Vámi odeslaného e-mailu.",
     "Zobrazované jméno"},
    {"btn31VysvetlitEmail", "Vaše již existující e-mailová schránka, ze které odesíláte e-maily.",
     "E-mailová adresa"},
    {"btn31VysvetlitUsername",
     "Jméno, pod kterým se přihlašujete k e-mailové schránce uvedené v poli \"E-mailová adresa.\"",
     "Uživatelské jméno"},
    {"btn31VysvetlitHeslo",
     "Heslo, které zadáváte při přihlášení k e-mailové schránce uvedené v poli \"E-mailová adresa.\"",
     "Heslo"},
    {"btn31VysvetlitSMTP",
     "SMTP server slouží k odeslání e-mailových zpráv a jeho adresu Vám přiděluje poskytovatel internetového "
     "připojení.\nPort SMTP serveru: Standardní hodnota = 25\n\nPro toto téma doporučujeme číst nápovědu.",
     "Server odchozí pošty (SMTP) a Port"},
    {"btn31VysvetlitOrganizace",
     "Název společnosti, organizace nebo skupiny, který se zobrazí příjemci e-mailu", "Organizace"},
    {"btn31VysvetlitOdpoved",
     "Pokud chcete, aby Vám příjemci e-mailu odpovídali na jinou adresu než ze kterého píšete, nastavte "
     "E-mailovou adresu pro odpověď.",
     "E-mailová adresa pro odpověď"},
};

// The lambda captures the entry by value. Its pointers refer to string literals in the table,
// which exist for the whole run.
QPushButton* TlacitkoVysvetlit(const Vysvetleni& v, QWidget* rodic) {
    auto* b = Tlacitko(v.jmeno, "Vysvětlit", rodic);
    QObject::connect(b, &QPushButton::clicked, rodic,
                     [v] { Zprava(v.text, v.titulek, seam::Ikona::Informace); });
    return b;
}
} // namespace

// ---- "EmailovyUcet" ----

TStrankaEmailovyUcet::TStrankaEmailovyUcet(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 8, 12, 8);
    g->setVerticalSpacing(4);
    edit31Jmeno_ = Edit("edit31Jmeno", kDelkaTextu, this);
    edit31Email_ = Edit("edit31Email", kDelkaTextu, this);
    edit31Username_ = Edit("edit31Username", kDelkaTextu, this);
    edit31Heslo_ = Edit("edit31Heslo", kDelkaTextu, this, true);
    check31PamatovatHeslo_ = Check("check31PamatovatHeslo", "Pamatovat heslo", this);
    edit31SMTP_ = Edit("edit31SMTP", kDelkaTextu, this);
    edit31Port_ = Edit("edit31Port", kDelkaTextu, this);
    edit31Port_->setMaximumWidth(60);
    edit31Organizace_ = Edit("edit31Organizace", kDelkaTextu, this);
    edit31EmailProOdpoved_ = Edit("edit31EmailProOdpoved", kDelkaTextu, this);
    int r = 0;
    // Puts a label, the control and its Explain button on row r, then advances r. vysvetleni is an
    // index into kVysvetleni.
    auto radek = [&](const char* popisek, QWidget* w, int vysvetleni) {
        g->addWidget(Popisek(popisek, this), r, 0);
        g->addWidget(w, r, 1);
        g->addWidget(TlacitkoVysvetlit(kVysvetleni[vysvetleni], this), r, 2);
        ++r;
    };
    radek("Zobrazované jméno:", edit31Jmeno_, 0);
    radek("E-mailová adresa:", edit31Email_, 1);
    radek("Uživatelské jméno:", edit31Username_, 2);
    // The password box and the remember check share one container, so together they fill the
    // single control cell of the row.
    auto* heslo = new QWidget(this);
    auto* hh = new QHBoxLayout(heslo);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(edit31Heslo_, 1);
    hh->addWidget(check31PamatovatHeslo_);
    radek("Heslo:", heslo, 3);
    // Same arrangement for the server box and the port box with its label. The port box is capped
    // at 60 pixels wide.
    auto* smtp = new QWidget(this);
    auto* sh = new QHBoxLayout(smtp);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->addWidget(edit31SMTP_, 1);
    sh->addWidget(Popisek("Port:", smtp));
    sh->addWidget(edit31Port_);
    radek("Server pro odchozí poštu (SMTP):", smtp, 4);
    radek("Organizace:", edit31Organizace_, 5);
    radek("E-mailová adresa pro odpověď:", edit31EmailProOdpoved_, 6);
    auto* tlacitka = new QHBoxLayout;
    auto* test = Tlacitko("btn31Test", "Test nastavení účtu", this);
    test->setToolTip(U("Oveří, zda jste správně zadali položky \"E-mailová adresa\", \"Uživatelské jméno\", "
                       "\"Heslo\", \"SMTP\" a \"Port\""));
    auto* smtpAuth = Tlacitko("btn31SMTPAuth", "Nastavit SMTP ověřování", this);
    tlacitka->addWidget(test);
    tlacitka->addStretch(1);
    tlacitka->addWidget(smtpAuth);
    // The buttons span all three columns on the row after the last field. The empty row below them
    // takes the spare height.
    g->addLayout(tlacitka, r++, 0, 1, 3);
    g->setRowStretch(r, 1);
    g->setColumnStretch(1, 1);
    connect(test, &QPushButton::clicked, this, [this] { btn31TestClick(); });
    connect(smtpAuth, &QPushButton::clicked, this, [this] { btn31SMTPAuthClick(); });
}

QWidget* TStrankaEmailovyUcet::Fokus() {
    return edit31Jmeno_;
}

// When returning from the SMTP page, the boxes are left untouched. The flag is cleared so the next
// load reads the settings.
void TStrankaEmailovyUcet::NactiEmailovyUcet() {
    if (rozpracovano_) {
        rozpracovano_ = false;
        return;
    }
    // If no mail address has been saved yet, the display name is taken from SmsUcet_Jmeno instead.
    // Once an address is saved, EmailovyUcet_Jmeno is used.
    edit31Jmeno_->setText(TextNastaveni(
        Nastaveni().Text("EmailovyUcet_Email").Prazdny() ? "SmsUcet_Jmeno" : "EmailovyUcet_Jmeno"));
    edit31Email_->setText(TextNastaveni("EmailovyUcet_Email"));
    edit31Username_->setText(TextNastaveni("EmailovyUcet_Username"));
    // This is empty if the remember box was off at the last save, because UlozEmailovyUcet then
    // writes an empty password.
    edit31Heslo_->setText(TextNastaveni("EmailovyUcet_Pass"));
    check31PamatovatHeslo_->setChecked(Zapnuto("EmailovyUcet_PamatovatHeslo"));
    edit31SMTP_->setText(TextNastaveni("EmailovyUcet_SMTP"));
    edit31Port_->setText(TextNastaveni("EmailovyUcet_SMTP_Port"));
    edit31Organizace_->setText(TextNastaveni("EmailovyUcet_Organizace"));
    edit31EmailProOdpoved_->setText(TextNastaveni("EmailovyUcet_EmailProOdpoved"));
}

// The SMTP login page opens on top: what was typed here stays.
void TStrankaEmailovyUcet::UlozRozpracovane() {
    rozpracovano_ = true;
}

// Always returns true. With remember off, the stored password is emptied, so the typed one lasts
// only while the page is open.
bool TStrankaEmailovyUcet::UlozEmailovyUcet() {
    UlozText("EmailovyUcet_Jmeno", edit31Jmeno_->text());
    UlozText("EmailovyUcet_Email", edit31Email_->text());
    UlozText("EmailovyUcet_Username", edit31Username_->text());
    const bool pamatovat = check31PamatovatHeslo_->isChecked();
    UlozText("EmailovyUcet_Pass", pamatovat ? edit31Heslo_->text() : QString());
    UlozZapnuto("EmailovyUcet_PamatovatHeslo", pamatovat);
    UlozText("EmailovyUcet_SMTP", edit31SMTP_->text());
    UlozText("EmailovyUcet_SMTP_Port", edit31Port_->text());
    UlozText("EmailovyUcet_Organizace", edit31Organizace_->text());
    UlozText("EmailovyUcet_EmailProOdpoved", edit31EmailProOdpoved_->text());
    return true;
}

// Enables or disables every child widget of the page, plus the dialog's Save and Close buttons.
// While disabled, nothing on the page can be pressed during the test send.
void TStrankaEmailovyUcet::Enable31(bool povolit) {
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(povolit);
    dlg_.btnUlozit->setEnabled(povolit);
    dlg_.btnZavrit->setEnabled(povolit);
}

// The boxes as typed; the SMTP login name from its page only (an empty one logs in as nobody). A
// login password that was not remembered is empty in the settings: the password typed here stands
// in for it.
void TStrankaEmailovyUcet::btn31TestClick() {
    const std::string uzivatel = Nastaveni().Text("EmailovyUcet_SMTP_UzivatelskeJmeno").Str();
    std::string heslo = Nastaveni().Text("EmailovyUcet_SMTP_Pass").Str();
    if (heslo.empty()) heslo = W(edit31Heslo_->text());
    TNEmail email;
    // Reported after the controls are enabled again.
    bool ok;
    Enable31(false);
    {
        // The busy cursor is scoped to the send, so it is gone before the result message appears.
        seam::BusyCursor busy;
        ok = email.OdesliTestovaciEmail(W(edit31Jmeno_->text()), uzivatel, W(edit31EmailProOdpoved_->text()),
                                        W(edit31Organizace_->text()), Zapnuto("EmailovyUcet_SMTP_Overeni"),
                                        true, W(edit31Port_->text()), W(edit31SMTP_->text()),
                                        W(edit31Email_->text()), heslo);
    }
    Enable31(true);
    if (ok)
        Zprava("Přihlášení k serveru pro odesílání pošty a odeslání testovací e-mailové zprávy proběhlo "
               "úspěšně.\nNa zadanou e-mailovou adresu byla zaslána testovací zpráva.\nNyní můžete uložit "
               "nastavení a pokračovat v práci.",
               "Dokončeno", seam::Ikona::Informace);
    else
        seam::Okna().Zprava(Cp("Při ověřování správnosti nastavení SMTP účtu došlo k následující chybě:\n") +
                                email.TextChyby,
                            "Chyba", seam::Ikona::Chyba, seam::Tlacitka::Ok);
}

// Opens the SMTP login page on top of this one. UlozRozpracovane keeps this page's typed values.
void TStrankaEmailovyUcet::btn31SMTPAuthClick() {
    dlg_.UniDialog("SMTPAuth", 0, 0);
}

// ---- "SMTPAuth" ----

TStrankaSMTPAuth::TStrankaSMTPAuth(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* g = new QGridLayout(this);
    g->setContentsMargins(12, 8, 12, 8);
    check32SMTPAuth_ = Check("check32SMTPAuth", "SMTP server vyžaduje přihlášení uživatele", this);
    g->addWidget(check32SMTPAuth_, 0, 0, 1, 2);
    label32Username_ = Popisek("Uživatelské jméno:", this, "label32Username");
    edit32Username_ = Edit("edit32Username", kDelkaTextu, this);
    label32Heslo_ = Popisek("Heslo:", this, "label32Heslo");
    edit32Heslo_ = Edit("edit32Heslo", kDelkaTextu, this, true);
    check32PamatovatHeslo_ = Check("check32PamatovatHeslo", "Pamatovat heslo", this);
    g->addWidget(label32Username_, 1, 0);
    g->addWidget(edit32Username_, 1, 1);
    g->addWidget(label32Heslo_, 2, 0);
    g->addWidget(edit32Heslo_, 2, 1);
    g->addWidget(check32PamatovatHeslo_, 3, 1);
    g->setRowStretch(4, 1);
    g->setColumnStretch(1, 1);
    connect(check32SMTPAuth_, &QCheckBox::toggled, this, [this] { check32SMTPAuthClick(); });
}

QWidget* TStrankaSMTPAuth::Fokus() {
    return check32SMTPAuth_;
}

// The blocker covers only the first setChecked. The call at the end then sets the login controls
// once, according to the loaded state.
void TStrankaSMTPAuth::NactiSMTPAuth() {
    {
        const QSignalBlocker b(check32SMTPAuth_);
        check32SMTPAuth_->setChecked(Zapnuto("EmailovyUcet_SMTP_Overeni"));
    }
    edit32Username_->setText(TextNastaveni("EmailovyUcet_SMTP_UzivatelskeJmeno"));
    check32PamatovatHeslo_->setChecked(Zapnuto("EmailovyUcet_SMTP_PamatovatHeslo"));
    // The password box is filled only when remember is on; otherwise it starts empty.
    edit32Heslo_->setText(check32PamatovatHeslo_->isChecked() ? TextNastaveni("EmailovyUcet_SMTP_Pass")
                                                              : QString());
    check32SMTPAuthClick();
}

// All five login controls follow the check and are enabled only while it is ticked.
void TStrankaSMTPAuth::check32SMTPAuthClick() {
    const bool z = check32SMTPAuth_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{label32Username_, edit32Username_, label32Heslo_,
                                                      edit32Heslo_, check32PamatovatHeslo_})
        w->setEnabled(z);
}

// The login name is saved even when authentication is off. Always returns true.
bool TStrankaSMTPAuth::UlozSMTPAuth() {
    UlozZapnuto("EmailovyUcet_SMTP_Overeni", check32SMTPAuth_->isChecked());
    UlozText("EmailovyUcet_SMTP_UzivatelskeJmeno", edit32Username_->text());
    const bool pamatovat = check32PamatovatHeslo_->isChecked();
    UlozText("EmailovyUcet_SMTP_Pass", pamatovat ? edit32Heslo_->text() : QString());
    UlozZapnuto("EmailovyUcet_SMTP_PamatovatHeslo", pamatovat);
    return true;
}

// ---- "DoporucitProgram" ----

QString VychoziTextDoporuceni() {
    // The Homepage setting is inserted between the two fixed parts of the default recommendation
    // text.
    return U("Ahoj,\nvyzkoušel jsem nový program na organizování filmů, hudby, knih a dalších médií. Jmenuje "
             "se "
             "Katalix a rád bych Ti ho doporučil.\nJe ke stažení na adrese ") +
           TextNastaveni("Homepage") + U("\n\nPřeji Ti hezký den...");
}

TStrankaDoporucitProgram::TStrankaDoporucitProgram(TfrmUnidlg& dlg) : TStranka(dlg) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 8, 12, 8);
    auto* vite =
        Popisek("Víte, že...\r\n...instalační soubor Katalix můžete bezplatně šířit bez jakýchkoli "
                "omezení? Můžete jej zasílat e-mailem, umísťovat na www stránky či CD a DVD nebo šířit "
                "jinou metodou.",
                this, "label13Vite");
    // The label text is written with CR LF. Removing the CRs leaves plain LF line breaks.
    vite->setText(vite->text().remove(QLatin1Char('\r')));
    vite->setWordWrap(true);
    vite->setMargin(6);
    // Colours are set through a style sheet: a red background with bold white text.
    vite->setStyleSheet(QStringLiteral("background: rgb(245, 27, 32); color: white; font-weight: bold;"));
    v->addWidget(vite);
    auto* g = new QGridLayout;
    edit13EmailDoporucujiciho_ = Edit("edit13EmailDoporucujiciho", kDelkaTextu, this);
    edit13EmailZnameho_ = Edit("edit13EmailZnameho", kDelkaTextu, this);
    g->addWidget(Popisek("Váš e-mail:", this), 0, 0);
    g->addWidget(edit13EmailDoporucujiciho_, 0, 1);
    g->addWidget(Popisek("E-mail známého:", this), 1, 0);
    g->addWidget(edit13EmailZnameho_, 1, 1);
    v->addLayout(g);
    v->addWidget(Popisek("Text zprávy:", this));
    memo13Text_ = new QPlainTextEdit(this);
    memo13Text_->setObjectName(QStringLiteral("memo13Text"));
    memo13Text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo13Text_->setTabChangesFocus(true);
    OmezDelku(memo13Text_, kDelkaDoporuceni);
    v->addWidget(memo13Text_, 1);
    auto* vychozi = Tlacitko("btn13VychoziText", "Vložit výchozí text doporučení", this);
    v->addWidget(vychozi, 0, Qt::AlignLeft);
    connect(vychozi, &QPushButton::clicked, this, [this] { btn13VychoziTextClick(); });
}

QWidget* TStrankaDoporucitProgram::Fokus() {
    return edit13EmailDoporucujiciho_;
}

void TStrankaDoporucitProgram::NactiDoporucitProgram() {
    edit13EmailDoporucujiciho_->setText(TextNastaveni("EmailDoporucujiciho"));
    edit13EmailZnameho_->setText(TextNastaveni("EmailZnameho"));
    // The stored text keeps CR LF. ZeSouboru strips the CRs for the memo.
    memo13Text_->setPlainText(ZeSouboru(TextNastaveni("TextDoporuceni")));
}

void TStrankaDoporucitProgram::btn13VychoziTextClick() {
    // Replaces whatever is typed in the memo with the default text.
    memo13Text_->setPlainText(VychoziTextDoporuceni());
}

// Validates the sender, then the recipient; each check gets its box's name. Next, the text must be
// at least 20 long after each LF becomes CR LF, so every line break counts as two. For example, 17
// plain characters and one line break measure 19 and are refused, while one more character makes
// 20 and passes.
bool TStrankaDoporucitProgram::OdesliDoporucujiciEmail() {
    const TNString od = T(edit13EmailDoporucujiciho_->text());
    const TNString komu = T(edit13EmailZnameho_->text());
    if (!TNCommon::ZkontrolujEmailPole(od, "edit13EmailDoporucujiciho")) return false;
    if (!TNCommon::ZkontrolujEmailPole(komu, "edit13EmailZnameho")) return false;
    const std::string text = DoSouboru(memo13Text_->toPlainText());
    if (text.size() < 20) {
        Zprava("Text zprávy musí být nejméně 20 znaků dlouhý.", "Chyba", seam::Ikona::Chyba, "memo13Text");
        return false;
    }
    // All three values are saved before sending, so they remain even if the send fails.
    Nastaveni().NastavText("EmailDoporucujiciho", od.View(), TypText8);
    Nastaveni().NastavText("EmailZnameho", komu.View(), TypText8);
    Nastaveni().NastavText("TextDoporuceni", text, TypText16);
    // The sent copy has its diacritics removed; the saved text keeps them.
    TNString bezDiakritiky(text);
    bezDiakritiky.OdstranDiakritiku();
    // The server's answer is shown by the request itself; only "sent" closes the page.
    return OdesliDoporuceni(G(), od.View(), komu.View(), bezDiakritiky.View()) == 1;
}
