#pragma once
// The day rows of the sheets of the extra dose times 5 to 8 (the supplements
// of the models by number and of the table models): the days that have
// extra-time text, four compartments each with the day, the patient, the
// room and the entries with their hours; the days of the second page of
// slots start a page of their own, under the header of their slots. Each
// supplement adds its page header.

#include "print/weekly/feuillesemaine.h"

#include <array>

class FeuilleSupplement : public FeuilleSemaine {
public:
    FeuilleSupplement(const ContexteFeuille &c, bool partiel);

protected:
    bool ligneImprimee() override;
    void preparation() override;

private:
    std::array<report::Picture *, 4> m_images{}, m_pilers{};
    std::array<report::Barcode *, 4> m_codes{};
    std::array<report::Label *, 4> m_noms{};
    bool m_piler = false;
    bool m_secondeMoitie = false;
};
