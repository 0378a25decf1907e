/*
 * Feeds an XML document to expat in pieces and turns it into start and end events for an
 * XmlUdalosti, each end carrying the element's own text. The callbacks below reach XmlCtenar's
 * Start, End, Data and EntityDecl through the user data set in the constructor. A stack of the
 * parents' unfinished texts lets a parent's text resume after a child closes. Every stop goes
 * through Zastav, which keeps the first reason and halts expat, so Cti then fails with that
 * reason.
 */
#include "import/Xml.h"

#include <expat.h>

namespace import {

namespace {
void XMLCALL OnStart(void* u, const XML_Char* jmeno, const XML_Char** atributy) {
    static_cast<XmlCtenar*>(u)->Start(jmeno, atributy);
}
void XMLCALL OnEnd(void* u, const XML_Char* jmeno) {
    static_cast<XmlCtenar*>(u)->End(jmeno);
}
void XMLCALL OnData(void* u, const XML_Char* s, int n) {
    static_cast<XmlCtenar*>(u)->Data(s, n);
}
void XMLCALL OnEntity(void* u, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*,
                      const XML_Char*, const XML_Char*) {
    static_cast<XmlCtenar*>(u)->EntityDecl();
}
} // namespace

XmlCtenar::XmlCtenar(XmlUdalosti& u, size_t maxText) : u_(u), maxText_(maxText) {
    XML_Parser p = XML_ParserCreate(nullptr);
    parser_ = p;
    XML_SetUserData(p, this);
    XML_SetElementHandler(p, OnStart, OnEnd);
    XML_SetCharacterDataHandler(p, OnData);
    XML_SetEntityDeclHandler(p, OnEntity);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlCtenar::~XmlCtenar() {
    XML_ParserFree(static_cast<XML_Parser>(parser_));
}

void XmlCtenar::Zastav(std::string duvod) {
    if (chyba_.empty()) chyba_ = std::move(duvod);
    XML_StopParser(static_cast<XML_Parser>(parser_), XML_FALSE);
}

void XmlCtenar::EntityDecl() {
    entita_ = true;
    Zastav("the document declares entities, which are not accepted");
}

void XmlCtenar::Start(const char* jmeno, const char** atributy) {
    if (hloubka_ >= kMaxHloubka) return Zastav("elements nested too deep");
    // The current text is parked in the parent's slot and the child starts empty; End swaps it
    // back, so each element gets only its direct text.
    textyRodicu_[hloubka_++].swap(text_);
    text_.clear();
    u_.Zacatek(jmeno, atributy);
    if (!u_.Pokracovat()) Zastav("stopped");
}

void XmlCtenar::End(const char* jmeno) {
    u_.Konec(jmeno, text_);
    if (hloubka_ > 0) text_.swap(textyRodicu_[--hloubka_]);
    textyRodicu_[hloubka_].clear();
    if (!u_.Pokracovat()) Zastav("stopped");
}

void XmlCtenar::Data(const char* s, int n) {
    // The limit counts the text held so far plus the new piece: with 100 bytes held, 30 new and a
    // maxText of 120, the reading stops.
    if (text_.size() + size_t(n) > maxText_) return Zastav("a text is too long");
    text_.append(s, size_t(n));
}

bool XmlCtenar::Cti(std::string_view data, bool posledni) {
    auto p = static_cast<XML_Parser>(parser_);
    if (!chyba_.empty()) return false;
    if (XML_Parse(p, data.data(), int(data.size()), posledni) == XML_STATUS_OK) return true;
    // A stop from Zastav also makes XML_Parse fail, but its reason is already kept, so only
    // expat's own errors get the line-numbered message.
    if (chyba_.empty())
        chyba_ = std::string("damaged XML at line ") + std::to_string(XML_GetCurrentLineNumber(p)) + ": " +
                 XML_ErrorString(XML_GetErrorCode(p));
    return false;
}

bool XmlCtenar::CtiProud(std::istream& f) {
    std::string buf(1 << 16, '\0');
    bool ok = true;
    while (ok && f) {
        f.read(buf.data(), std::streamsize(buf.size()));
        ok = Cti(std::string_view(buf.data(), size_t(f.gcount())), false);
    }
    return ok && Cti({}, true);
}

} // namespace import
