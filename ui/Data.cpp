/*
 * Reaches the setup and the media list through the global application object's data.
 */
#include "ui/Data.h"

#include "app/TNGlobal.h"

TNSetup& Nastaveni() {
    return *TNGlobal::Globalni().Data().setup;
}
TNMediaList& Databaze() {
    return *TNGlobal::Globalni().Data().media;
}
TNGlobal& G() {
    return TNGlobal::Globalni();
}
