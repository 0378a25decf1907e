/*
 * The header is both a QHeaderView and the IHlavicka interface. The code that fills it from the
 * column set calls the overridden methods, and the list reads titles, clickability and the total
 * width. Changes made between ZacatekUprav and KonecUprav take effect in KonecUprav.
 */
#pragma once
// The column header of the catalogue list: sections filled from the column set.

#include <QHeaderView>
#include <functional>

#include "core/media/TNSloupce.h"

class THlavickaSeznamu : public QHeaderView, public IHlavicka {
  public:
    explicit THlavickaSeznamu(QWidget* rodic = nullptr);
    ~THlavickaSeznamu() override;

    void ZacatekUprav() override;
    void KonecUprav() override;
    void VymazSekce() override;
    int32_t PridejSekci(const TNString& titulek) override;
    void NastavSirku(int32_t sekce, int32_t sirka) override;
    void NastavKlikaci(int32_t sekce, bool klikaci) override;
    void NastavMezeSirky(int32_t sekce, int32_t min, int32_t max) override;
    int32_t PocetSekci() const override;
    int32_t Sirka(int32_t sekce) const override;

    QString Titulek(int sekce) const;
    bool Klikaci(int sekce) const;
    int CelkovaSirka() const;

    std::function<void(int sekce)> PriKliknuti;
    std::function<void()> PriZmeneSirkySekce;
    std::function<void()> PriZmeneVelikosti;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    class Model;
    Model* model_;
    // True between ZacatekUprav and KonecUprav; while it is set, widths are only stored and
    // resizes are not reported.
    bool plnim_ = false;
};
