#pragma once
// Accessible names for a screen reader: every control that has no text of its own is tied to the
// label that describes it on the screen (its buddy), or takes its tooltip.

class QWidget;
class QString;

namespace pristupnost {

// Names every unnamed interactive control under koren: the label left of it or above it in its
// layout becomes its buddy and its name; a control without such a label takes its tooltip.
// Names given this way follow the label's text when it runs again (a label that changes with the
// record type); names set by hand stay.
void Pojmenuj(QWidget* koren);

// A label's text as a name: without the accelerator mark, the colon and the padding.
QString JmenoZPopisku(const QString& text);

} // namespace pristupnost
