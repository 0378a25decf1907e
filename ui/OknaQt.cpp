/*
 * Puts the program's window interface onto Qt widgets and sets the application up for Czech. A
 * TOknaQt registers itself with seam::NastavOkna when constructed and keeps the registration it
 * replaced. On destruction it pops any busy cursors it still holds and restores that earlier
 * registration. Message boxes and file and folder dialogs are parented to HorniOkno and run
 * modally. The busy cursor is a count kept in kurzor_ alongside Qt's override-cursor stack, and
 * Zprava reads that count to show an arrow over its box.
 */
#include "ui/OknaQt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTranslator>

#include "ui/Text.h"
#include "ui/TextovePrikazy.h"
#include "ui/Vzhled.h"
#include "ui/dialog/TZasobnikDialogu.h"

void NastavAplikaci() {
    QApplication::setApplicationName(QStringLiteral("Katalix"));
    // Set, even empty: an unset display name falls back to the application name.
    QApplication::setApplicationDisplayName(QString());
    // Czech dates, numbers, month and day names whatever the system's locale.
    QLocale::setDefault(QLocale(QStringLiteral("cs_CZ")));
    // The program speaks Czech whatever the system's language: the file dialogs and the standard
    // buttons too. Without the translations installed they stay English; nothing else changes.
    auto* preklad = new QTranslator(qApp);
    // If loading fails, the translator is deleted at once; if it loads, qApp owns it as its
    // parent.
    if (preklad->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(preklad);
    else
        delete preklad;
    vzhled::NastavStyl();
    HlidejVkladani();
}

TOknaQt::TOknaQt() {
    // Keeps whatever implementation was registered before, so the destructor can put it back.
    predchozi_ = seam::NastavOkna(this);
}

TOknaQt::~TOknaQt() {
    // Each pending busy call pushed one override cursor, so popping them all leaves Qt's cursor
    // stack as it was before this object.
    while (kurzor_ > 0)
        Zaneprazdneno(false);
    seam::NastavOkna(predchozi_);
}

QWidget* HorniOkno() {
    // Without an active window, for example while the application is in the background, the
    // visible main window named frmMain is used; if there is none, the result is null and the box
    // or dialog has no parent.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    if (QWidget* w = QApplication::activeWindow()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String("frmMain")) return w;
    return nullptr;
}

seam::Odpoved TOknaQt::Zprava(std::string_view text, std::string_view titulek, seam::Ikona ikona,
                              seam::Tlacitka tlacitka) {
    QMessageBox box(HorniOkno());
    box.setWindowTitle(Q(titulek));
    box.setText(Q(text));
    switch (ikona) {
    case seam::Ikona::Informace:
        box.setIcon(QMessageBox::Information);
        break;
    case seam::Ikona::Varovani:
        box.setIcon(QMessageBox::Warning);
        break;
    case seam::Ikona::Chyba:
        box.setIcon(QMessageBox::Critical);
        break;
    case seam::Ikona::Otazka:
        box.setIcon(QMessageBox::Question);
        break;
    case seam::Ikona::Zadna:
        break;
    }
    QPushButton* ok = nullptr;
    QPushButton* ano = nullptr;
    QPushButton* ne = nullptr;
    QPushButton* zrusit = nullptr;
    switch (tlacitka) {
    // The accelerators answer a plain letter in a message box (A, N, S), as the user expects.
    case seam::Tlacitka::Ok:
        ok = box.addButton(U("OK"), QMessageBox::AcceptRole);
        break;
    case seam::Tlacitka::OkZrusit:
        ok = box.addButton(U("OK"), QMessageBox::AcceptRole);
        zrusit = box.addButton(U("&Storno"), QMessageBox::RejectRole);
        break;
    case seam::Tlacitka::AnoNe:
        ano = box.addButton(U("&Ano"), QMessageBox::YesRole);
        ne = box.addButton(U("&Ne"), QMessageBox::NoRole);
        break;
    case seam::Tlacitka::AnoNeZrusit:
        ano = box.addButton(U("&Ano"), QMessageBox::YesRole);
        ne = box.addButton(U("&Ne"), QMessageBox::NoRole);
        zrusit = box.addButton(U("&Storno"), QMessageBox::RejectRole);
        break;
    }
    // Escape picks the most cancelling button present: Storno, else Ne, else OK.
    if (zrusit)
        box.setEscapeButton(zrusit);
    else if (ne)
        box.setEscapeButton(ne);
    else
        box.setEscapeButton(ok);
    // A message box never counts as the busy part of a long operation.
    const bool kurzor = kurzor_ > 0;
    // An arrow is pushed only over an existing wait cursor and popped right after the box closes,
    // so the stack counted by kurzor_ is left unchanged.
    if (kurzor) QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (kurzor) QApplication::restoreOverrideCursor();
    const auto* b = box.clickedButton();
    if (b && b == ano) return seam::Odpoved::Ano;
    if (b && b == ne) return seam::Odpoved::Ne;
    if (b && b == ok) return seam::Odpoved::Ok;
    // When no recognised button was clicked, the answer falls back in the same order as Escape:
    // Zrusit if offered, else Ne, else Ok.
    if (zrusit) return seam::Odpoved::Zrusit;
    return ne ? seam::Odpoved::Ne : seam::Odpoved::Ok;
}

void TOknaQt::Zamer(std::string_view ovladac) {
    QWidget* okno = HorniOkno();
    if (!okno) return;
    // The control name is read as Latin-1 and matched against Qt object names; without a window or
    // a match, the focus stays where it is.
    const QString jmeno = QString::fromLatin1(ovladac.data(), qsizetype(ovladac.size()));
    if (auto* w = okno->findChild<QWidget*>(jmeno)) w->setFocus(Qt::OtherFocusReason);
}

// Calls nest: each call to turn it on pushes one wait cursor and raises the count, and each call
// to turn it off pops one. A call to turn it off at zero is ignored, so the count never goes below
// zero.
void TOknaQt::Zaneprazdneno(bool zapnout) {
    if (zapnout) {
        ++kurzor_;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (kurzor_ > 0) {
        --kurzor_;
        QApplication::restoreOverrideCursor();
    }
}

namespace {
// "Popis|*.ext|Popis|*.*" as Qt's "Popis (*.ext);;Popis (*)". A caption that already names its
// patterns in brackets ("Obrázky (*.jpg;*.jpeg)") keeps only Qt's list of them.
QStringList FiltryQt(const QString& filtr) {
    // Example: "Obrázky (*.jpg;*.jpeg)|*.jpg;*.jpeg|Vše|*.*" gives "Obrázky (*.jpg *.jpeg)" and
    // "Vše (*)". A last caption without a pattern is dropped by the loop bound, and an empty
    // filter gives an empty list.
    const QStringList casti = filtr.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < casti.size(); i += 2) {
        QString popis = casti[i];
        const qsizetype z = popis.lastIndexOf(QStringLiteral(" ("));
        if (z >= 0 && popis.endsWith(QLatin1Char(')')) && popis.indexOf(QLatin1Char('*'), z) >= 0)
            popis.truncate(z);
        QString maska = casti[i + 1];
        // "*.*" becomes "*" before the semicolons turn into spaces, so "*.txt;*.*" gives "*.txt
        // *".
        maska.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        out << popis + QStringLiteral(" (") + maska.replace(QLatin1Char(';'), QLatin1Char(' ')) +
                   QStringLiteral(")");
    }
    return out;
}

// Qt's own dialog names the kinds of entries in English ("Folder"); ours in Czech.
class TCeskeTypy : public QFileIconProvider {
  public:
    // Files whose MIME type is invalid, is the generic default or has no comment are all named
    // "Soubor"; otherwise the MIME comment is shown.
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return U("Složka");
        const QMimeType m = mime_.mimeTypeForFile(info);
        if (!m.isValid() || m.isDefault() || m.comment().isEmpty()) return U("Soubor");
        return m.comment();
    }

  private:
    QMimeDatabase mime_;
};
} // namespace

std::optional<seam::VybranySoubor> TOknaQt::VyberSoubor(const seam::DialogSouboru& d) {
    // Declared before dlg, the provider outlives the dialog, which only holds a pointer to it.
    TCeskeTypy typy;
    QFileDialog dlg(HorniOkno(), Q(d.titulek));
    dlg.setAcceptMode(d.ulozit ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(d.ulozit ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The icon provider applies only to Qt's own dialog, so the native one is switched off.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setIconProvider(&typy);
    const QStringList filtry = FiltryQt(Q(d.filtr));
    dlg.setNameFilters(filtry);
    // In a save dialog, the suffix is appended when the typed name has none.
    if (!d.pripona.empty()) dlg.setDefaultSuffix(QString::fromStdString(d.pripona));
    // Never the current folder (the program folder, read-only when installed).
    dlg.setDirectory(d.slozka.empty() ? QDir::homePath() : QString::fromStdString(d.slozka));
    if (!d.navrh.empty()) dlg.selectFile(QString::fromStdString(d.navrh));
    // A refused path reopens the same dialog with its folder and filter kept, until the user picks
    // a name that can be stored or cancels.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
        const QString cesta = dlg.selectedFiles().first();
        // The program keeps its paths in windows-1250: a name it cannot hold is refused here.
        if (!JdeDoCp1250(cesta)) {
            Zprava(Cp("Název souboru nebo složky obsahuje znaky, které program neumí uložit.\nZvolte prosím "
                      "jiný název."),
                   "Chyba", seam::Ikona::Chyba, seam::Tlacitka::Ok);
            continue;
        }
        seam::VybranySoubor v;
        v.cesta = cesta.toStdString();
        // The chosen filter's position is returned counting from 1: the second filter gives 2, and
        // a filter not found (-1) gives 0, which is raised to 1.
        v.indexFiltru = std::max(1, int(filtry.indexOf(dlg.selectedNameFilter())) + 1);
        return v;
    }
}

std::optional<std::string> TOknaQt::VyberSlozku(std::string_view titulek, const std::string& slozka) {
    TCeskeTypy typy;
    QFileDialog dlg(HorniOkno(), Q(titulek));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dlg.setIconProvider(&typy);
    dlg.setDirectory(slozka.empty() ? QDir::homePath() : QString::fromStdString(slozka));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    const QString s = dlg.selectedFiles().first();
    if (s.isEmpty()) return std::nullopt;
    // Unlike the file choice, a folder name that cannot be stored is refused once and ends the
    // choice with nothing, without reopening the dialog.
    if (!JdeDoCp1250(s)) {
        Zprava(Cp("Název složky obsahuje znaky, které program neumí uložit.\nZvolte prosím jinou složku."),
               "Chyba", seam::Ikona::Chyba, seam::Tlacitka::Ok);
        return std::nullopt;
    }
    return s.toStdString();
}

bool TOknaQt::OtevriStranku(std::string_view stranka, int32_t index, int32_t argument) {
    // Hands the request to the process-wide dialog stack and returns its answer unchanged.
    return TZasobnikDialogu::Globalni().UniDialog(stranka, index, argument);
}
