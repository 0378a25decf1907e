#pragma once
// The text commands shared by the main window and the dialog (undo, copy, cut, paste, delete,
// select all, copy all, search the web) and the pop-up menu "popupText" of the text controls.

#include <functional>
#include <string>
#include <string_view>

class QString;
class QWidget;
class QMenu;
class QMimeData;

enum class TextovyPrikaz { Zpet, Kopirovat, Vyjmout, Vlozit, Odstranit, VybratVse, KopirovatVse };

// A list that can select every row (the catalogue list and the lists of the pages).
class IVybratVse {
  public:
    virtual ~IVybratVse() = default;
    virtual void VybratVse() = 0;
};

// Runs the command on the control (the active control of the window it was chosen in).
void ProvedTextovyPrikaz(QWidget* ovladac, TextovyPrikaz prikaz);
// "Vyhledat Googlem...": the selected text, or the whole text, searched on the web.
void VyhledatGooglem(QWidget* ovladac);
// The web search address of the text: UTF-8 percent-encoded, space as "+".
std::string AdresaHledani(const QString& text);
// Whether the control is one of the text controls that get the text pop-up menu.
bool JeTextovyOvladac(const QWidget* w);
// Gives every text control of the window the pop-up menu "popupText" (created once per window),
// lets its edit boxes take only what windows-1250 holds (what the user sees is what is stored),
// and keeps typing out of the date boxes' calendars.
QMenu* NastavTextovePopupMenu(QWidget* okno);

// Whether pasted or dropped data holds plain text, the only thing a text control takes from it
// (an image, HTML alone, a file list or nothing at all is ignored).
bool MaTextKVlozeni(const QMimeData* data);
// Whether windows-1250 holds the text about to be put into a text control; otherwise the user is
// told (once for the whole text) and nothing of it is put in.
bool LzeVlozitText(const QString& text);
void ZpravaMimoCp1250();
// Keeps every way of pasting into the application's text controls (Ctrl+V, Shift+Insert, the
// middle button, dropping, "Vložit") away from data without plain text. Qt 6.4's multi-line boxes
// read past an empty format list and end the program: that is what the X11 clipboard holds when
// nobody owns it. Part of the application's start (NastavAplikaci).
void HlidejVkladani();

// Opens a web address; replaced by tests. By default TNCommon's opener (http:, https:; an address
// without a scheme is taken as http:).
using OtevriAdresuFn = std::function<bool(const std::string& adresa, bool referent)>;
OtevriAdresuFn& OtevriAdresuHook();
inline bool OtevriAdresu(const std::string& adresa, bool referent) {
    return OtevriAdresuHook()(adresa, referent);
}
// Addresses that come from data or from the server (news, home page, record links): opened only
// when they are web addresses by the platform's rule ("www.example.cz" is one); false otherwise.
bool JeWebovaAdresa(std::string_view adresa);
bool OtevriWebovouAdresu(const std::string& adresa, bool referent);
