#pragma once
// The program's data objects as the windows reach them.

class TNSetup;
class TNMediaList;

TNSetup& Nastaveni();
TNMediaList& Databaze();
class TNGlobal;
// The application object.
TNGlobal& G();
