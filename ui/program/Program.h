#pragma once
// The run of katalix107 once the application object exists: one instance per user, the main window
// through its own start-up, the message loop and the shut-down. The random-use test runs the same.

#include <QStringList>

int SpustProgram(const QStringList& argumenty);
