#pragma once
// The program's data objects as the windows reach them.

class TNSetup;

TNSetup& Nastaveni();
